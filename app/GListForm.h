// The tool window "Список функций": the plotted objects of the graph with their check boxes and
// colours; adds, deletes, renames and colours them.
#pragma once

#include "app/ToolLinks.h"
#include "app/model/ColorSequence.h"
#include "graph/model/Color.h"
#include "widgets/ToolWindow.h"

class IDialogs;
class IErrorSink;
class QLineEdit;
class QToolButton;
class TGraph;
class TGraphList;

class TGListForm : public TToolWindow, public IFunctionSelection {
    Q_OBJECT

public:
    // Owner is the main window; the list is bound to Graph at once and shows its series.
    TGListForm(QWidget* Owner, TGraph& Graph, IErrorSink& Errors, IDialogs& Dialogs);
    ~TGListForm() override;

    int SelectedIndex() const override;
    void SelectIndex(int Index) override;
    TColor NextColor() override;

    TGraphList& GList() const { return *FGList; }
    QLineEdit& FuncEdit() const { return *FFuncEdit; }
    QWidget& FuncColor() const { return *FFuncColor; }
    QToolButton& AddFunc() const { return *FAddFunc; }
    QToolButton& DelFunc() const { return *FDelFunc; }
    QToolButton& AddParamFunc() const { return *FAddParamFunc; }
    // The colour the swatch shows.
    TColor FuncColorValue() const { return FFuncColorValue; }

    // Shows the selected object in the edit box and the swatch and emits FunctionShown; does
    // nothing without a selection.
    void GListClick();
    // Selects nothing and empties the edit box, as after a list was loaded; emits NothingShown.
    void ShowNoFunction();
    // Adds an object (parametric or not) in the next colour of the sequence, selects it, shows
    // it and puts the caret into the edit box.
    void AddFuncClick(bool Parametric);
    // Deletes the selected object and selects the line at its place, or the one above.
    void DelFuncClick();
    // Enter in the edit box: the text becomes the selected object's formula, or its caption
    // when it is parametric. Without a selection the error "Неправильный индекс!" is shown.
    void FuncEditKeyPress();
    // Colours the selected object with a colour picked in the colour dialog, which opens at the
    // object's colour.
    void FuncColorMouseDown();

signals:
    // A line was shown (GListClick): whether its object is parametric.
    void FunctionShown(bool Parametric);
    // No line is shown (ShowNoFunction).
    void NothingShown();

protected:
    // Paints the swatch and takes the presses on it.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TGraph& Graph;
    IErrorSink& Errors;
    IDialogs& Dialogs;
    TColorSequence Colors;
    TColor FFuncColorValue = clRed;

    TGraphList* FGList;
    QLineEdit* FFuncEdit;
    QWidget* FFuncColor;
    QToolButton* FAddFunc;
    QToolButton* FDelFunc;
    QToolButton* FAddParamFunc;
};
