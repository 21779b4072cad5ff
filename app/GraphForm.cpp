/*
 * Builds the main window: the graph widget with a column of tool buttons on its right and a
 * one-line hint label beneath, both on panels that draw grey edge lines. Each tool button is
 * driven by a QAction made in AddToolButton, kept by its TToolButton index in Actions and Buttons
 * and given an application-wide shortcut. The graph button opens a menu only after SetGraphMenu
 * has given it one. HotKey turns an id into recalling or storing a view bookmark in a slot, or
 * into a request to toggle the tool windows.
 */
#include "app/GraphForm.h"

#include "app/model/HintTables.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Color.h"
#include "graph/model/Parameters.h"
#include "platform/qt/Font.h"
#include "platform/qt/SystemColors.h"
#include "widgets/HintText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A panel that draws one-pixel lines along some of its edges, in the grey of the frames.
class TLinedPanel : public QWidget {
public:
    // Bit flags, combined with OR: eLeft | eRight | eBottom is 13 and draws every edge but the
    // top.
    enum TEdge { eLeft = 1, eTop = 2, eRight = 4, eBottom = 8 };
    TLinedPanel(int Edges, QWidget* Parent) : QWidget(Parent), Edges(Edges) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(CanvasRgb(clGray)));
        const QRect r = rect();
        // rect()'s right and bottom are width - 1 and height - 1, so each line lies on the panel's
        // last pixel inside.
        if (Edges & eLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (Edges & eTop) painter.drawLine(r.topLeft(), r.topRight());
        if (Edges & eRight) painter.drawLine(r.topRight(), r.bottomRight());
        if (Edges & eBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    }

private:
    int Edges;
};

const char* const MainCaption = "Curvana  [Команда Curvana: curvana@example.org]";

} // namespace

// The graph is created in the initializer list as a child of this window, so it exists before the
// constructor body uses it.
TGraphForm::TGraphForm(QWidget* Parent) : QWidget(Parent), FGraph(new TGraph(this)) {
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QString::fromUtf8(MainCaption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/curvana.svg")));
    // Tooltips show also while another program's window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The design outer rectangle, frame included: the window's placement takes the frame off
    // once the window manager has drawn it.
    resize(722, 507);
    move(3, 3);
    // The hint line and the tool bar stand on the form's colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(CanvasRgb(clFormBg)));
    setPalette(palette);
    setAutoFillBackground(true);

    FGraph->setObjectName(QStringLiteral("Graph"));
    ApplyMainGraphSettings(*FGraph);
    FParameters = std::make_unique<TParameterList>(*FGraph);

    // The graph's own frame draws the line above the hint line and left of the tool bar.
    auto* pnlBottom =
        new TLinedPanel(TLinedPanel::eLeft | TLinedPanel::eRight | TLinedPanel::eBottom, this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    // The hint row is 17 pixels high; the label fills it with 1-pixel margins above and below.
    pnlBottom->setFixedHeight(17);
    lblHint = new QLabel(pnlBottom);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setFont(TFont{QStringLiteral("Verdana"), 11}.QtFont());
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(4, 1, 2, 1);
    bottomLayout->addWidget(lblHint);

    pnlRight =
        new TLinedPanel(TLinedPanel::eRight | TLinedPanel::eTop | TLinedPanel::eBottom, this);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    // 24 pixels hold the 22-pixel buttons plus the layout's 1-pixel margin on each side.
    pnlRight->setFixedWidth(24);
    auto* toolLayout = new QVBoxLayout(pnlRight);
    toolLayout->setContentsMargins(1, 1, 1, 1);
    toolLayout->setSpacing(0);

    // Every button has a key, named in its tooltip.
    AddToolButton(tbGList, QStringLiteral("glist"), InitialToolButtonHint(1), true, Qt::Key_F2);
    AddToolButton(tbParametr, QStringLiteral("parametr"), InitialToolButtonHint(2), true,
                  Qt::Key_F3);
    AddToolButton(tbFuncInfo, QStringLiteral("funcinfo"), InitialToolButtonHint(3), true,
                  Qt::Key_F4);
    AddToolButton(tbLoadFuncs, QStringLiteral("load"),
                  QStringLiteral("Загрузить|Загрузить список функций"), false,
                  Qt::CTRL | Qt::Key_L);
    AddToolButton(tbSaveFuncs, QStringLiteral("save"),
                  QStringLiteral("Сохранить|Сохранить список функций"), false,
                  Qt::CTRL | Qt::Key_S);
    AddToolButton(tbGraph, QStringLiteral("graph"),
                  QStringLiteral("График функций|Настройки отображения графика функции"), false,
                  Qt::Key_F10);
    AddToolButton(tbHelp, QStringLiteral("help"), QStringLiteral("Помощь"), false, Qt::Key_F1);
    // Triggering the graph action pops up the button's menu; before SetGraphMenu the button has
    // none and nothing opens.
    connect(Actions[tbGraph], &QAction::triggered, this, [this] { Buttons[tbGraph]->showMenu(); });
    for (QToolButton* button : Buttons)
        toolLayout->addWidget(button);
    // The stretch after the buttons keeps them packed at the top of the column.
    toolLayout->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(FGraph, 1);
    top->addWidget(pnlRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(pnlBottom);
}

TGraphForm::~TGraphForm() = default;

QToolButton* TGraphForm::AddToolButton(TToolButton Button, const QString& Icon, const QString& Hint,
                                       bool Checkable, const QKeySequence& Key) {
    auto* action = new QAction(this);
    // The action's object name carries the button's enum value, e.g. "act3".
    action->setObjectName(QStringLiteral("act%1").arg(int(Button)));
    action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(Icon)));
    action->setCheckable(Checkable);
    action->setChecked(Checkable);
    action->setShortcut(Key);
    // The shortcut fires while any window of the application is active, tool windows included.
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
    ApplyHint(*action, Hint);
    auto* button = new QToolButton(pnlRight);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::TabFocus); // reachable by Tab, not taken by a click
    // Both tables are indexed by the enum, so SetGraphMenu and the graph action can find the graph
    // button later.
    Actions[Button] = action;
    Buttons[Button] = button;
    return button;
}

void TGraphForm::SetGraphMenu(QMenu* Menu) {
    QToolButton& button = *Buttons[tbGraph];
    button.setMenu(Menu);
    // A click opens the menu at once instead of first triggering the button's action.
    button.setPopupMode(QToolButton::InstantPopup);
    button.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&button, &QWidget::customContextMenuRequested, this,
            [this, Menu](const QPoint& At) { Menu->popup(Buttons[tbGraph]->mapToGlobal(At)); });
}

void TGraphForm::ShowLongHint(const QString& Text) {
    lblHint->setText(Text);
}

void TGraphForm::HotKey(int Id) {
    const auto key = DecodeHotKey(Id);
    // An id that does not decode to a known hot key is ignored.
    if (!key) return;
    switch (key->Kind) {
    case hkkRecall:
        // Recall sets the graph's view from the slot; Store saves the current view into it.
        FGraph->SetView(FBookmarks.Recall(key->Slot));
        break;
    case hkkStore:
        FBookmarks.Store(key->Slot, FGraph->View());
        break;
    case hkkToggleTools:
        emit ToolsToggleRequested();
        break;
    }
}
