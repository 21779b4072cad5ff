// Construction, properties, the series and the parameters of the graph control.
#include "graph/Graph.h"

#include "expr/TreeParser.h"
#include "graph/CurveSampler.h"
#include "graph/GraphListBinding.h"
#include "graph/SamplePool.h"
#include "graph/WarningMarkHint.h"
#include "graph/model/Series.h"
#include "platform/qt/Resources.h"

TGraph::TGraph(QWidget* Parent)
    : QWidget(Parent), FParser(std::make_unique<TTreeParser>()),
      FParserY(std::make_unique<TTreeParser>()), WarningBitmap(WarningPicture()),
      FSeries(std::make_unique<TSeries>()), FSamplePool(std::make_unique<TSamplePool>()),
      FCurveSampler(std::make_unique<TCurveSampler>(*FSamplePool)) {
    FSeries->OnChange = [this](TSeries&) { SeriesChanged(); };
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the keyboard pans and zooms too
    resize(60, 40);
    new TWarningMarkHint(*this); // owned by the graph
}

TGraph::~TGraph() {
    if (FGraphList) FGraphList->GraphDestroyed(*this);
    FSeries->OnChange = nullptr;
}

template <class T> void TGraph::SetNotifying(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    FNeedsRender = true;
    NotifyChange();
    update();
}

void TGraph::NotifyChange() {
    if (OnChange) OnChange(*this);
    emit Changed();
}

void TGraph::NotifyViewChange() {
    if (OnVisChange) OnVisChange(*this);
    emit ViewChanged();
}

void TGraph::SetAspectRatio(long double Value) {
    if (Value != 0) SetNotifying(FAspectRatio, Value);
}

void TGraph::SetBorderStyle(TBorderStyle Value) {
    SetNotifying(Look.BorderStyle, Value);
}
void TGraph::SetColorAxis(TColor Value) {
    SetNotifying(Look.ColorAxis, Value);
}
void TGraph::SetColorBg(TColor Value) {
    SetNotifying(Look.ColorBg, Value);
}
void TGraph::SetColorBorder(TColor Value) {
    SetNotifying(Look.ColorBorder, Value);
}
void TGraph::SetColorGrid(TColor Value) {
    SetNotifying(Look.ColorGrid, Value);
}
void TGraph::SetFontNumb(const TFont& Value) {
    SetNotifying(Look.FontNumb, Value);
}
void TGraph::SetGraphBorder(TBorderStyle Value) {
    SetNotifying(Look.GraphBorder, Value);
}
void TGraph::SetGridStyle(TGridStyles Value) {
    SetNotifying(Look.GridStyle, Value);
}
void TGraph::SetShowCoords(bool Value) {
    SetNotifying(Look.ShowCoords, Value);
}
void TGraph::SetNumbHoriz(bool Value) {
    SetNotifying(Look.NumbHoriz, Value);
}
void TGraph::SetNumbVert(bool Value) {
    SetNotifying(Look.NumbVert, Value);
}

void TGraph::SeriesChanged() {
    DropStaleArea();
    FNeedsRender = true;
    if (FGraphList) FGraphList->RebuildItems();
    NotifyChange();
    update();
}

long double* TGraph::SetParameter(int Which, const std::string& Name, long double Value) {
    long double* cell = (Which == 0 ? FParser : FParserY)->SetVariable(Name, Value);
    DropStaleArea();
    FNeedsRender = true;
    update();
    return cell;
}

void TGraph::RemoveParameter(const std::string& Name) {
    FParser->RemoveVariable(Name);
    FParserY->RemoveVariable(Name);
}

void TGraph::Redraw() {
    DropStaleArea(); // parameter values change in their cells, then ask for this
    FNeedsRender = true;
    Paint();
}
