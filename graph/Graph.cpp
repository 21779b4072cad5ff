// Construction, properties, the series and the parameters of the graph control.
#include "graph/Graph.h"

#include "expr/TreeParser.h"
#include "graph/AreaWorker.h"
#include "graph/CurveSampler.h"
#include "graph/GraphListBinding.h"
#include "graph/SamplePool.h"
#include "graph/WarningMarkHint.h"
#include "graph/model/Series.h"
#include "platform/qt/Resources.h"

// Members are built in their declaration order, so FSamplePool already exists when FCurveSampler
// takes its reference to it.
TGraph::TGraph(QWidget* Parent)
    : QWidget(Parent), WarningBitmap(WarningPicture()),
      FSamplePool(std::make_unique<TSamplePool>()),
      FCurveSampler(std::make_unique<TCurveSampler>(*FSamplePool)) {
    // The lambda captures this, which is why the destructor resets OnChange.
    FModel.Series->OnChange = [this](TSeries&) { SeriesChanged(); };
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // the keyboard pans and zooms too
    resize(60, 40);
    new TWarningMarkHint(*this); // owned by the graph
}

TGraph::~TGraph() {
    // The bound list is told before the graph's members go, so it can drop its reference to this
    // graph.
    if (FGraphList) FGraphList->GraphDestroyed(*this);
    FModel.Series->OnChange = nullptr;
}

void TGraph::SetSettings(const TPictureSettings& Value) {
    // Comparing first means an unchanged value neither emits Changed nor marks the picture stale.
    if (FModel.Settings == Value) return;
    FModel.Settings = Value;
    if (!FModel.Settings.ShowSpecialPoints) FMarks.reset(); // stops a search under way
    FNeedsRender = true;
    emit Changed();
    update();
}

// Copies the whole settings and changes one field, so every single setter shares SetSettings'
// equality check and notification.
template <class T> void TGraph::SetSetting(T TPictureSettings::*Field, const T& Value) {
    TPictureSettings settings = FModel.Settings;
    settings.*Field = Value;
    SetSettings(settings);
}

void TGraph::SetAspectRatio(long double Value) {
    // Zero and the stored value both return without notifying.
    if (Value == 0 || Value == FModel.AspectRatio) return;
    FModel.AspectRatio = Value;
    FNeedsRender = true;
    emit Changed();
    update();
}

void TGraph::SetFracPartLen(uint8_t Value) {
    SetSetting(&TPictureSettings::FracPartLen, Value);
}
void TGraph::SetBorderStyle(TBorderStyle Value) {
    SetSetting(&TPictureSettings::BorderStyle, Value);
}
void TGraph::SetColorAxis(TColor Value) {
    SetSetting(&TPictureSettings::ColorAxis, Value);
}
void TGraph::SetColorBg(TColor Value) {
    SetSetting(&TPictureSettings::ColorBg, Value);
}
void TGraph::SetColorBorder(TColor Value) {
    SetSetting(&TPictureSettings::ColorBorder, Value);
}
void TGraph::SetColorGrid(TColor Value) {
    SetSetting(&TPictureSettings::ColorGrid, Value);
}
void TGraph::SetFontNumb(const TFont& Value) {
    SetSetting(&TPictureSettings::FontNumb, Value);
}
void TGraph::SetGraphBorder(TBorderStyle Value) {
    SetSetting(&TPictureSettings::GraphBorder, Value);
}
void TGraph::SetGridStyle(TGridStyles Value) {
    SetSetting(&TPictureSettings::GridStyle, Value);
}
void TGraph::SetShowCoords(bool Value) {
    SetSetting(&TPictureSettings::ShowCoords, Value);
}
void TGraph::SetNumbHoriz(bool Value) {
    SetSetting(&TPictureSettings::NumbHoriz, Value);
}
void TGraph::SetNumbVert(bool Value) {
    SetSetting(&TPictureSettings::NumbVert, Value);
}
void TGraph::SetShowBreaks(bool Value) {
    SetSetting(&TPictureSettings::ShowBreaks, Value);
}
void TGraph::SetShowSpecialPoints(bool Value) {
    SetSetting(&TPictureSettings::ShowSpecialPoints, Value);
}
void TGraph::SetAntialiasing(bool Value) {
    SetSetting(&TPictureSettings::Antialiasing, Value);
}
void TGraph::SetAutoFracPart(bool Value) {
    SetSetting(&TPictureSettings::AutoFracPart, Value);
}

void TGraph::SeriesChanged() {
    // The shaded area is checked against the changed series before the repaint, so a stale area is
    // never drawn.
    DropStaleArea();
    FNeedsRender = true;
    if (FGraphList) FGraphList->RebuildItems();
    emit Changed();
    update();
}

// Which 0 selects Parser and any other value selects ParserY. The returned cell lets the caller
// write values later and then call NotifyParametersChanged; this method emits no ParametersChanged
// itself.
long double* TGraph::SetParameter(int Which, const std::string& Name, long double Value) {
    long double* cell = (Which == 0 ? FModel.Parser : FModel.ParserY)->SetVariable(Name, Value);
    DropStaleArea();
    FNeedsRender = true;
    update();
    return cell;
}

void TGraph::RemoveParameter(const std::string& Name) {
    // The name is removed from both evaluators because it may be registered in either one.
    FModel.Parser->RemoveVariable(Name);
    FModel.ParserY->RemoveVariable(Name);
    FNeedsRender = true;
    update();
}

// With Redraw false, only the signal is emitted; the picture is not marked stale and not
// repainted.
void TGraph::NotifyParametersChanged(bool Redraw) {
    DropStaleArea(); // the values changed in their cells
    if (Redraw) FNeedsRender = true;
    emit ParametersChanged();
    if (Redraw) Paint();
}

void TGraph::Redraw() {
    DropStaleArea();
    FNeedsRender = true;
    // Paint repaints at once, where update only schedules a repaint.
    Paint();
}
