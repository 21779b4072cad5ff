/*
 * Checks what ApplyFlatStyle does to a running application, so every test here sees the flat look.
 * The tests cover the CSS colour text, fonts without a font rule in the sheet, grey frames on
 * controls, menu and tooltip colours, and Qt's silence about the sheet. Each widget is grabbed as
 * an image and single pixels are compared with the palette colours through Rgb. The suite installs
 * the message handler and style once before its tests and removes both afterwards.
 */
#include "widgets/FlatStyle.h"

#include "platform/qt/Font.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Collects warnings across the whole suite; tests that draw expect it to be empty.
QStringList Warnings;

void RecordWarning(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
    // The offscreen platform complains of what it cannot do with windows; that is no fault.
    if (Type != QtDebugMsg && Type != QtInfoMsg && !Message.startsWith("This plugin"))
        Warnings << Message;
}

// The application carries the flat look for every test of this file; Qt's complaints about the
// sheet or its images are collected.
class FlatStyle : public testing::Test {
protected:
    // The handler goes in before the style, so complaints raised while the sheet is parsed are
    // recorded too.
    static void SetUpTestSuite() {
        qInstallMessageHandler(RecordWarning);
        ApplyFlatStyle(*qApp);
    }
    static void TearDownTestSuite() {
        // Clearing the sheet and the handler keeps later suites in the same process free of this
        // look.
        qApp->setStyleSheet(QString());
        qInstallMessageHandler(nullptr);
    }
    // The widget as painted; saved under CURVANA_SHOTS when that folder is set.
    static QImage Shot(QWidget& Widget, const char* Name) {
        // grab paints the widget offscreen, so the shot works without a real screen.
        const QImage image = Widget.grab().toImage();
        const QByteArray folder = qgetenv("CURVANA_SHOTS");
        if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + "/" + Name + ".png");
        return image;
    }
};

// Converts a palette colour into the QRgb form that QImage::pixel returns, for direct comparison.
QRgb Rgb(TColor Color) {
    return qRgb(ColorRed(Color), ColorGreen(Color), ColorBlue(Color));
}

TEST(CssColor, WritesRedGreenBlue) {
    // The low byte is red: 14739688 is 0xE0E8E8, which gives red e8, green e8, blue e0, written as
    // "#e8e8e0".
    EXPECT_EQ(CssColor(14739688), QStringLiteral("#e8e8e0"));
    EXPECT_EQ(CssColor(13162455), QStringLiteral("#d7d7c8"));
    EXPECT_EQ(CssColor(13612943), QStringLiteral("#8fb7cf"));
    EXPECT_EQ(CssColor(0x0000FF), QStringLiteral("#ff0000"));
}

TEST_F(FlatStyle, SheetNamesNoFontAndTooltipsAndMenusUseVerdana) {
    const QString sheet = FlatStyleSheet();
    EXPECT_FALSE(sheet.contains(QStringLiteral("font"), Qt::CaseInsensitive));
    const QFont verdana = TFont{QStringLiteral("Verdana"), 11}.QtFont();
    EXPECT_EQ(QToolTip::font().pixelSize(), 11);
    EXPECT_EQ(QToolTip::font().family(), verdana.family());
    QMenu menu;
    // Polishing applies the style's font to the menu before it is read, without showing it.
    menu.ensurePolished();
    EXPECT_EQ(menu.font().pixelSize(), 11);
    EXPECT_EQ(menu.font().family(), verdana.family());
}

TEST_F(FlatStyle, ControlsAreDrawnWithGreyBordersAndNoComplaint) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(QStringLiteral("x^2"), &form);
    auto* spin = new QSpinBox(&form);
    auto* combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* check = new QCheckBox(QStringLiteral("Упростить"), &form);
    check->setChecked(true);
    auto* group = new QGroupBox(QStringLiteral("Группа"), &form);
    new QVBoxLayout(group);
    group->layout()->addWidget(new QCheckBox(QStringLiteral("внутри"), group));
    for (QWidget* w : std::initializer_list<QWidget*>{edit, spin, combo, check, group})
        layout->addWidget(w);
    form.show();
    // Waiting for exposure makes the grabs show the styled painting.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Shot(form, "controls");

    const QRgb gray = Rgb(clGray);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, spin, combo}) {
        const QImage image = Shot(*w, w->metaObject()->className());
        SCOPED_TRACE(w->metaObject()->className());
        // Left edge, right edge, top near the right end, top middle and bottom middle must all be
        // the frame grey, so the frame closes round the arrow area.
        EXPECT_EQ(image.pixel(0, image.height() / 2), gray);
        // The frame runs round the arrows too.
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2), gray);
        EXPECT_EQ(image.pixel(image.width() - 4, 0), gray);
        EXPECT_EQ(image.pixel(image.width() / 2, 0), gray);
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 1), gray);
    }
    // Three pixels in from the left, past the frame, the edit's background is white.
    EXPECT_EQ(Shot(*edit, "edit").pixel(3, edit->height() / 2), Rgb(clWhite));
    // The spin box's arrows and the combo box's drop-down show a grey edge beside the text.
    const QImage spinImage = Shot(*spin, "spin");
    int grayColumns = 0;
    // Scanning the right half at a quarter of the height finds the grey edge between the text and
    // the arrows.
    for (int x = spinImage.width() / 2; x < spinImage.width() - 1; ++x)
        if (spinImage.pixel(x, spinImage.height() / 4) == gray) ++grayColumns;
    EXPECT_GE(grayColumns, 1);
    const QImage groupImage = Shot(*group, "group");
    // The group box's frame also starts grey at its left edge.
    EXPECT_EQ(groupImage.pixel(0, groupImage.height() / 2), gray);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FlatStyle, MenuShowsFormColourSilverColumnAndSelection) {
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Показать оси"));
    QAction* second = menu.addAction(QStringLiteral("Показать сетку"));
    second->setCheckable(true);
    second->setChecked(true);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Сохранить как..."));
    // The first item is made the active one, so it is drawn with the selection colour.
    menu.setActiveAction(first);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = Shot(menu, "menu");
    const QRect firstRect = menu.actionGeometry(first);
    const QRect secondRect = menu.actionGeometry(second);
    // Selection colour across the highlighted item; silver column and form colour on the others.
    EXPECT_EQ(image.pixel(firstRect.right() - 3, firstRect.center().y()), Rgb(clMenuSelection));
    // Three pixels in from both ends of the first item show the selection colour across its full
    // width.
    EXPECT_EQ(image.pixel(firstRect.left() + 3, firstRect.center().y()), Rgb(clMenuSelection));
    // Near the left of the unselected item lies the silver column, and near its right lies the
    // form colour.
    EXPECT_EQ(image.pixel(secondRect.left() + 2, secondRect.top() + 1), Rgb(clSilver));
    EXPECT_EQ(image.pixel(secondRect.right() - 3, secondRect.top() + 1), Rgb(clFormBg));
    // The menu's outer left edge is the grey frame.
    EXPECT_EQ(image.pixel(0, image.height() / 2), Rgb(clGray));
    menu.hide();
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FlatStyle, TooltipTakesTheFlatHintBackground) {
    QWidget owner;
    owner.resize(100, 50);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), QStringLiteral("Подсказка"), &owner);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    const QImage image = Shot(*tip, "tooltip");
    // The corner pixel is the grey frame, and two pixels in lies the hint background.
    EXPECT_EQ(image.pixel(0, 0), Rgb(clGray));
    EXPECT_EQ(image.pixel(2, image.height() / 2), Rgb(clFlatHintBg));
    EXPECT_EQ(tip->font().pixelSize(), 11);
    QToolTip::hideText();
}

} // namespace
