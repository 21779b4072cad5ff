// The cursor's world coordinates and the function under it: the coordinates strip at the bottom
// of the graph and the floating function hint.
#include "graph/Graph.h"

#include "expr/TreeParser.h"
#include "graph/CoordsText.h"
#include "graph/CursorDepth.h"
#include "graph/GraphOverlay.h"
#include "graph/GridSteps.h"
#include "graph/HintForm.h"
#include "graph/MouseGeometry.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"

#include <climits>
#include <exception>

std::optional<int> TGraph::FuncRowAt(int Index, int Column) {
    const TFunction& F = FSeries->GetItem(Index);
    if (F.Parametric() || F.Prepared().empty()) return std::nullopt;
    try {
        // The prepared text goes in as painting hands it over; cleaning it a second time would
        // turn the argument commas of LOG(2,X) into points under a comma locale.
        if (!FParser->SetText(F.Prepared())) return std::nullopt;
        FParser->X = FView.XMin + (Column - FPlotRect.Left) * UnitsPerPixelX();
        FParser->Error = false;
        const long double y = FParser->Evaluate();
        if (FParser->Error) return std::nullopt;
        const long double row = FPlotRect.Bottom - (FPlotRect.Bottom - FPlotRect.Top) /
                                                       (FView.YMax - FView.YMin) * (y - FView.YMin);
        return static_cast<int>(RoundLimited(row, INT_MAX));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int TGraph::FuncUnderCursor() {
    return FindObjectAt(
        FSeries->Count(), [this](int i) { return FSeries->GetItem(i).Visible(); },
        [this](int i, int column) { return FuncRowAt(i, column); }, MousePos.x(), MousePos.y());
}

bool TGraph::ReadStrip(TCoordsStrip& Strip) {
    // Nothing to measure before the first render has laid out the plot area.
    if (FPlotRect.Right <= FPlotRect.Left || FPlotRect.Bottom <= FPlotRect.Top) return false;
    const long double x = PixelToWorldX(Strip.Pixel.x());
    const long double y = PixelToWorldY(Strip.Pixel.y());
    // Left of or below the plot area nothing is shown.
    if (x < FView.XMin || y < FView.YMin) return false;
    Strip.Coords = QString::fromStdString(CoordsText(x, y, DecimalSeparator()));
    Strip.Background = FSettings.ColorBg;
    Strip.Picture = FBuffer.cacheKey();
    Strip.HasFunction = false;
    Strip.Name.clear();
    Strip.Mark.clear();
    if (const auto mark = MarkTextAt(Strip.Pixel)) Strip.Mark = QString::fromStdString(*mark);
    const QPoint mouse = MousePos;
    MousePos = Strip.Pixel;
    const int found = FuncUnderCursor();
    MousePos = mouse;
    if (found >= 0) {
        const TFunction& F = FSeries->GetItem(found);
        Strip.HasFunction = true;
        Strip.Name = QString::fromStdString(StripName(F.Formula()));
        Strip.Color = F.Color();
    }
    return true;
}

bool TGraph::RenewStrip(TCoordsStrip& Strip) {
    if (!FSettings.ShowCoords) return false;
    return Strip.Picture == FBuffer.cacheKey() || ReadStrip(Strip);
}

void TGraph::DrawCoords() {
    TCoordsStrip strip;
    strip.Pixel = MousePos;
    if (ReadStrip(strip))
        Overlay->ShowStrip(strip);
    else
        ClearCoords();
}

void TGraph::ClearCoords() {
    // The picture's own strip is blank, with its separator and the warning mark.
    Overlay->HideStrip();
}

void TGraph::UpdateHint() {
    if (FPlotRect.Right <= FPlotRect.Left || FPlotRect.Bottom <= FPlotRect.Top) return;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const char separator = DecimalSeparator();
    HintForm->XText =
        QString::fromStdString(HintNumberText(PixelToWorldX(MousePos.x()), separator));
    HintForm->YText =
        QString::fromStdString(HintNumberText(PixelToWorldY(MousePos.y()), separator));
    HintForm->ShowFunc = false;
    const int found = FuncUnderCursor();
    if (found >= 0) {
        const TFunction& F = FSeries->GetItem(found);
        HintForm->FuncColor = F.Color();
        HintForm->FuncText = QString::fromStdString(F.Formula());
        HintForm->ShowFunc = true;
    }
    HintForm->RenderHint();
    HintForm->update();
    // Five pixels below the visible part of the cursor.
    HintForm->move(MousePos.x() + origin.x(),
                   MousePos.y() + origin.y() + CursorDepth(cursor()) + 5);
}
