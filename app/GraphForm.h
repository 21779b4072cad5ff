// The main window: the graph, the vertical tool bar at the right, the hint line at the bottom,
// the view bookmarks of the hot keys.
#pragma once

#include "app/model/ViewBookmarks.h"
#include "widgets/HintSink.h"

#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TGraph;
class TParameterList;

class TGraphForm : public QWidget, public IHintSink {
    Q_OBJECT

public:
    // The tool bar buttons, top to bottom.
    enum TToolButton { tbGList, tbParametr, tbFuncInfo, tbLoadFuncs, tbSaveFuncs, tbGraph, tbHelp };

    explicit TGraphForm(QWidget* Parent = nullptr);
    ~TGraphForm() override;

    TGraph& Graph() const { return *FGraph; }
    TParameterList& Parameters() const { return *FParameters; }
    // The action behind a tool bar button; the three window buttons are checkable.
    QAction& ToolAction(TToolButton Button) const { return *Actions[Button]; }
    QToolButton& ToolButton(TToolButton Button) const { return *Buttons[Button]; }
    // The picture menu, opened from tbGraph's arrow and as its context menu.
    void SetGraphMenu(QMenu* Menu);
    const QLabel& HintLine() const { return *lblHint; }
    const TViewBookmarks& Bookmarks() const { return FBookmarks; }

    // The long part of a hint, shown in the hint line.
    void ShowLongHint(const QString& Text) override;

public slots:
    // A hot key by its identifier (THotKeyCommand): recalls or stores a bookmark, or asks for
    // the tool windows to be hidden or restored.
    void HotKey(int Id);

signals:
    // Ctrl+Tab.
    void ToolsToggleRequested();

private:
    QToolButton* AddToolButton(TToolButton Button, const QString& Icon, const QString& Hint,
                               bool Checkable, const QKeySequence& Key);

    TGraph* FGraph;
    std::unique_ptr<TParameterList> FParameters;
    TViewBookmarks FBookmarks;
    QLabel* lblHint = nullptr;
    QWidget* pnlRight = nullptr;
    std::array<QAction*, 7> Actions{};
    std::array<QToolButton*, 7> Buttons{};
};
