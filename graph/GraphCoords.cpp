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
    const TFunction& F = FModel.Series->GetItem(Index);
    if (F.Parametric() || F.Prepared().empty() || F.DropsTypedCharacters()) return std::nullopt;
    try {
        // The prepared text goes in as painting hands it over; cleaning it a second time would
        // turn the argument commas of LOG(2,X) into points under a comma locale.
        if (!FModel.Parser->SetText(F.Prepared())) return std::nullopt;
        FModel.Parser->X = FModel.View.XMin + (Column - FPlotRect.Left) * UnitsPerPixelX();
        FModel.Parser->Error = false;
        const long double y = FModel.Parser->Evaluate();
        if (FModel.Parser->Error) return std::nullopt;
        const long double row = FPlotRect.Bottom - (FPlotRect.Bottom - FPlotRect.Top) /
                                                       (FModel.View.YMax - FModel.View.YMin) *
                                                       (y - FModel.View.YMin);
        return static_cast<int>(RoundLimited(row, INT_MAX));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int TGraph::FuncUnderCursor() {
    return FindObjectAt(
        FModel.Series->Count(), [this](int i) { return FModel.Series->GetItem(i).Visible(); },
        [this](int i, int column) { return FuncRowAt(i, column); }, MousePos.x(), MousePos.y());
}

bool TGraph::ReadStrip(TCoordsStrip& Strip) {
    // Nothing to measure before the first render has laid out the plot area.
    if (FPlotRect.Right <= FPlotRect.Left || FPlotRect.Bottom <= FPlotRect.Top) return false;
    const long double x = PixelToWorldX(Strip.Pixel.x());
    const long double y = PixelToWorldY(Strip.Pixel.y());
    // Left of or below the plot area nothing is shown.
    if (x < FModel.View.XMin || y < FModel.View.YMin) return false;
    Strip.Coords = QString::fromStdString(CoordsText(x, y, DecimalSeparator()));
    Strip.Background = FModel.Settings.ColorBg;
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
        const TFunction& F = FModel.Series->GetItem(found);
        Strip.HasFunction = true;
        Strip.Name = QString::fromStdString(StripName(F.Formula()));
        Strip.Color = F.Color();
    } else if (const auto area = AreaTextAt(Strip.Pixel)) {
        // Over the shading, the area's value stands in the name's place.
        Strip.HasFunction = true;
        Strip.Name = QString::fromStdString(*area);
        Strip.Color = FModel.Series->GetItem(Area()->Function).Color();
    }
    return true;
}

bool TGraph::RenewStrip(TCoordsStrip& Strip) {
    if (!FModel.Settings.ShowCoords) return false;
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
        const TFunction& F = FModel.Series->GetItem(found);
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
