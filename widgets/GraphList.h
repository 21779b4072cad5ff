// The list of a graph's plotted objects: one line per object with a check box for its
// visibility, a swatch of its colour and its formula (or the caption of a parametric curve).
#pragma once

#include "graph/Graph.h"
#include "graph/GraphListBinding.h"
#include "widgets/ListBox2.h"

#include <QPointer>

class IErrorSink;

class TGraphList : public TCustomListBox2, public TGraphListBinding {
    Q_OBJECT

public:
    // Errors receives what a rebuild or a check box click could not do.
    TGraphList(QWidget* Parent, IErrorSink& Errors);
    // Unbinds the graph when it is bound to this list.
    ~TGraphList() override;

    TGraph* Graph() const { return FGraph.data(); }
    // Binds the list to G (none: unbinds) and fills it. A graph bound to another list is taken
    // over; that list lets the graph go and empties itself at once.
    void SetGraph(TGraph* G);

    bool CheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    TCanvasColor ColorCheck() const { return FColorCheck; }
    void SetColorCheck(TCanvasColor Value);
    TCanvasColor ColorCheckBorder() const { return FColorCheckBorder; }
    void SetColorCheckBorder(TCanvasColor Value);

    // Fills the items from the graph's series in one update bracket (texts cut to 4000
    // characters, values ItemValueOf(colour, visible)); then emits Changed and, when the number
    // of items is the same as before, selects the former item again and emits ItemClick.
    // A call made while a rebuild runs (from a handler of those signals) rebuilds again when
    // the running one ends. Never throws: failures go to the error sink.
    void RebuildItems() override;
    void GraphDestroyed(TGraph& G) override;

    // Why the formula of the object on line Index does not build, as the graph's warning mark
    // names it (FaultText), built now with the graph's evaluators; "" when it builds, is empty,
    // or there is no such line. Shown as the line's tooltip.
    QString ItemFault(int Index) const;

signals:
    // The items were rebuilt, or a check box was toggled.
    void Changed();

protected:
    // A tooltip over a line whose formula does not build says why.
    bool event(QEvent* Event) override;
    void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected) override;
    void DrawCheckBox(TCanvas& Canvas, const TRect& Box, int Index);
    // A left press on an item's hit square toggles its check box (and the object's
    // visibility) before the press selects the item. The second press of a double click
    // arrives as a double click and toggles nothing.
    void mousePressEvent(QMouseEvent* Event) override;
    // Space toggles the selected item's check box.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Fill();
    void ToggleCheck(int Index);

    IErrorSink& Errors;
    QPointer<TGraph> FGraph;
    bool FCheckBoxes = true;
    TCanvasColor FColorCheck = clBlack;
    TCanvasColor FColorCheckBorder = clBlack;
    bool FRebuilding = false;
    bool FRebuildAgain = false;
};

// Display texts are cut to this many characters; the objects keep their whole texts.
inline constexpr int MaxItemTextLength = 4000;

// The text of a line: the first MaxItemTextLength characters of a UTF-8 text.
QString ItemDisplayText(const std::string& Text);
