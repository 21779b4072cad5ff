// The picture menu of the main window: background, axes, grid, axis numbers, decimals, and the
// picture saved to a file or copied to the clipboard.
#pragma once

#include "app/model/PictureMenuState.h"

#include <QMenu>
#include <utility>
#include <vector>

class QAction;
class TGraph;
class IDialogs;
class IErrorSink;
class IFunctionSelection;
class IHintSink;

// Items (object names): miSaveGraph, miCopyClipBrd, a separator, miWhiteBg, miAxis, miGrid,
// miNumbVert, miNumbHoriz, miFracPart, then the drawing options; each carries its tag in the
// property "Tag" and its hint in its tooltip and status tip (the long part). A click writes the
// graph's picture settings; the check marks and hints follow the graph's Changed notification,
// whoever changed the settings. Errors go to Errors.
class TGraphMenu : public QMenu {
    Q_OBJECT

public:
    TGraphMenu(QWidget* Parent, TGraph& Graph, IErrorSink& Errors, IDialogs& Dialogs);

    // Puts the undo and redo actions at the end of the menu.
    void AddUndoActions(QAction* Undo, QAction* Redo);
    // The item miArea ("Площадь…") works on the function selected in Selection and writes the
    // area's value to StatusLine; without these links it says that no function is selected.
    void SetAreaLinks(IFunctionSelection& Selection, IHintSink& StatusLine);
    // The check mark of miSystemWideKeys ("Клавиши во всей системе"): whether the program's keys
    // (Ctrl+0…9, Ctrl+Shift+0…9, Ctrl+Tab) act whatever program has the focus or only in this
    // program's windows. Sets the mark without emitting SystemWideKeysToggled.
    void SetSystemWideKeys(bool Checked);

signals:
    // The user ticked or cleared miSystemWideKeys.
    void SystemWideKeysToggled(bool SystemWide);

public:
    static const char* const FracPartCaption;
    static const char* const FracPartPrompt;
    static const char* const AreaCaption;
    static const char* const AreaPrompt;

private:
    QAction* AddItem(const char* Name, int Tag, const char* Caption, bool Checkable, bool Checked,
                     const QString& Hint);
    // The window the dialogs stand over.
    QWidget& Owner();

    void miSaveGraphClick();
    void miCopyClipBrdClick();
    void miFracPartClick();
    // Without a shaded area: asks for the ends and shades the area under the selected ordinary
    // function; with one: clears it.
    void miAreaClick();
    // The check mark and hint of miArea from whether the graph shades an area.
    void RefreshAreaItem();
    // The shaded area's sentence in the status line: its integral, or that it is being computed.
    void ShowAreaStatus();
    // The check marks and hints of the graph's settings.
    void ShowSettings();

    TGraph& Graph;
    IErrorSink& Errors;
    IDialogs& Dialogs;
    QAction* WhiteBgItem = nullptr;
    std::vector<std::pair<QAction*, int>> TagItems; // the items with tags 4 to 7
    // The drawing options: an item for each switch of the settings.
    std::vector<std::pair<QAction*, bool TPictureSettings::*>> OptionItems;
    QAction* AreaItem = nullptr;
    QAction* KeysItem = nullptr;
    IFunctionSelection* Selection = nullptr;
    IHintSink* StatusLine = nullptr;
};
