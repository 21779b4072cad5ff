#include "widgets/FlatStyle.h"

#include "platform/qt/Font.h"

#include <QApplication>
#include <QMenu>
#include <QToolTip>

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitFlatStyleResources() {
    Q_INIT_RESOURCE(FlatStyle);
}

namespace {

// Gives every menu the menu font as it is polished. Under an application style sheet a menu
// takes neither the class font set with QApplication::setFont nor its parent's; a font set
// before the style sheet's polish is kept.
class TMenuFont : public QObject {
public:
    TMenuFont(QApplication& App, const QFont& Font) : QObject(&App), FFont(Font) {
        setObjectName(QStringLiteral("curvanaMenuFont"));
        App.installEventFilter(this);
    }
    void SetFont(const QFont& Font) { FFont = Font; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Polish)
            if (auto* menu = qobject_cast<QMenu*>(Watched)) menu->setFont(FFont);
        return false;
    }

private:
    QFont FFont;
};

} // namespace

QString CssColor(TColor Color) {
    return QStringLiteral("#%1%2%3")
        .arg(ColorRed(Color), 2, 16, QLatin1Char('0'))
        .arg(ColorGreen(Color), 2, 16, QLatin1Char('0'))
        .arg(ColorBlue(Color), 2, 16, QLatin1Char('0'));
}

QString FlatStyleSheet() {
    // %1 form, %2 borders, %3 shadow (pressed buttons, the menus' icon column), %4 hint
    // background, %5 menu selection, %6 the white of edits. The speed buttons of the tool windows
    // are framed; those of the main window's tool bar are not. Spin arrows and drop-downs stand in
    // the padding box, and Qt keeps the text clear of them by itself: a right padding for them
    // would take their width from the text a second time.
    static const char* const sheet = R"(
QDialog, QMainWindow, TToolWindow { background-color: %1; }

QToolTip { background-color: %4; color: black; border: 1px solid %2; padding: 1px; }

QMenu { background-color: %1; border: 1px solid %2; padding: 0; }
QMenu::item { background-color: transparent; color: black; padding: 3px 20px 3px 6px;
    border-left: 22px solid %3; }
QMenu::item:selected { background-color: %5; border-left: 22px solid %5; }
QMenu::item:disabled { color: %2; }
QMenu::icon { padding-left: 3px; }
QMenu::indicator { width: 13px; height: 13px; left: -20px; }
QMenu::indicator:checked { image: url(:/curvana/flat/check.xpm); }
QMenu::separator { height: 3px; border-left: 22px solid %3; background-clip: padding;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 0.33 %1,
        stop: 0.34 %2, stop: 0.66 %2, stop: 0.67 %1, stop: 1 %1); }

QLineEdit, QAbstractSpinBox, QComboBox { background-color: %6; color: black;
    border: 1px solid %2; padding: 1px 2px; selection-background-color: %5;
    selection-color: black; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { background-color: %1;
    color: %2; }

QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: padding;
    width: 14px; background-color: %1; border-left: 1px solid %2; }
QAbstractSpinBox::up-button { subcontrol-position: top right; border-bottom: 1px solid %2; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QAbstractSpinBox::up-button:pressed, QAbstractSpinBox::down-button:pressed {
    background-color: %3; }
QAbstractSpinBox::up-arrow { image: url(:/curvana/flat/up.xpm); width: 7px; height: 4px; }
QAbstractSpinBox::down-arrow { image: url(:/curvana/flat/down.xpm); width: 7px; height: 4px; }

QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 14px;
    background-color: %1; border-left: 1px solid %2; }
QComboBox::drop-down:on { background-color: %3; }
QComboBox::down-arrow { image: url(:/curvana/flat/down.xpm); width: 7px; height: 4px; }
QComboBox QAbstractItemView { background-color: %6; border: 1px solid %2;
    selection-background-color: %5; selection-color: black; }

QCheckBox { spacing: 4px; }
QCheckBox::indicator { width: 11px; height: 11px; background-color: %6; border: 1px solid %2; }
QCheckBox::indicator:disabled { background-color: %1; }
QCheckBox::indicator:checked { image: url(:/curvana/flat/check.xpm); }

QGroupBox { border: 1px solid %2; margin-top: 7px; padding-top: 3px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;
    padding: 0 2px; }

TToolWindow QToolButton { background-color: %1; color: black; border: 1px solid %2;
    padding: 0; }
TToolWindow QToolButton:pressed { background-color: %3; }
TToolWindow QToolButton:disabled { color: %2; }

QPushButton { background-color: %1; color: black; border: 1px solid %2; padding: 1px 6px; }
QPushButton:pressed, QPushButton:checked { background-color: %3; }
QPushButton:disabled { color: %2; }
)";
    return QString::fromLatin1(sheet).arg(CssColor(clFormBg), CssColor(clGray), CssColor(clSilver),
                                          CssColor(clFlatHintBg), CssColor(clMenuSelection),
                                          CssColor(clWhite));
}

void ApplyFlatStyle(QApplication& App) {
    InitFlatStyleResources();
    App.setStyleSheet(FlatStyleSheet());
    const QFont font = TFont{QStringLiteral("Verdana"), 11}.QtFont();
    QToolTip::setFont(font);
    QApplication::setFont(font, "QMenu");
    if (auto* menuFont = App.findChild<TMenuFont*>(QStringLiteral("curvanaMenuFont"),
                                                   Qt::FindDirectChildrenOnly))
        menuFont->SetFont(font);
    else
        new TMenuFont(App, font);
}
