// Painting of the graph: the off-screen picture, its layout, and the copy to the screen.
#include "graph/Graph.h"

#include "expr/TreeParser.h"
#include "graph/Borders.h"
#include "graph/CurvePainter.h"
#include "graph/GridPainter.h"
#include "graph/GridSteps.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/qt/Canvas.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <exception>

namespace {

// Height of the coordinates strip at the bottom of the control, frame included.
constexpr int StripHeight = 19;
// Left column of the separator between the strip's function name and its coordinates, from
// the right edge.
constexpr int StripSeparatorFromRight = 251;

// Hands an object's formulas to the evaluators; false when one of them cannot be read.
bool SetFormulas(const TFunction& F, TTreeParser& Parser, TTreeParser& ParserY) {
    try {
        if (!Parser.SetText(F.Prepared())) return false;
        return !F.Parametric() || ParserY.SetText(F.PreparedY());
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int TGraph::ScreenDepth() const {
    const QScreen* s = screen();
    return s ? s->depth() : 32;
}

bool TGraph::BufferStale() const {
    return FNeedsRender || FBuffer.size() != size() || ScreenDepth() != FBufferDepth;
}

void TGraph::Paint() {
    repaint();
}

void TGraph::paintEvent(QPaintEvent* Event) {
    QElapsedTimer timer;
    const bool rendering = BufferStale();
    if (rendering) {
        timer.start();
        Render();
    }
    QPainter painter(this);
    painter.drawImage(Event->rect(), FBuffer, Event->rect());
    if (rendering) FRenderTime = static_cast<int>(timer.elapsed());
}

void TGraph::Render() {
    const int depth = ScreenDepth();
    if (depth != FBufferDepth || FBuffer.size() != size()) {
        FBuffer = QImage(); // the old picture is freed before the new one is allocated
        FBuffer = QImage(size(), QImage::Format_RGB32);
        FBufferDepth = depth;
    }
    FNeedsRender = false;
    if (FBuffer.isNull()) return;
    TCanvas canvas(FBuffer);
    DrawPicture(canvas);
}

void TGraph::DrawPicture(TCanvas& Canvas) {
    const int W = Canvas.Width(), H = Canvas.Height();
    Canvas.SetFont(Look.FontNumb);
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetBrushStyle(bsSolid);
    Canvas.SetBrushColor(Look.ColorBg);
    Canvas.FillRect(MakeRect(0, 0, W, H));

    // The working rectangle, all four edges inside.
    TRect R = MakeRect(0, 0, W - 1, H - 1);
    if (Look.ShowCoords) {
        // The strip's texts are written onto the screen by the mouse code, never into the picture.
        Canvas.SetPenColor(Look.ColorBorder);
        Canvas.Rectangle(MakeRect(0, H - StripHeight, W, H));
        Canvas.MoveTo(W - StripSeparatorFromRight, H - StripHeight + 1);
        Canvas.LineTo(W - StripSeparatorFromRight, H - 1);
        R.Bottom = H - StripHeight + 1;
    }
    // A single outer frame is a rectangle whose inside the background brush paints again;
    // of what is drawn so far only the strip's top line lies inside, so only that row is
    // painted again instead of the whole picture.
    Canvas.SetBrushStyle(bsClear);
    const TRect frameInside = MakeRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
    DrawBorder(Canvas, Look.BorderStyle, Look.ColorBorder, R);
    Canvas.SetBrushStyle(bsSolid);
    if (Look.BorderStyle == bstSingle && Look.ShowCoords)
        Canvas.FillRect(
            Intersect(frameInside, MakeRect(0, H - StripHeight, W, H - StripHeight + 1)));
    // The plot-area frame shares the outer frame's top and right lines.
    R.Top -= 1;
    R.Right += 1;
    const TRect work = R;
    TRect plot = R;
    if (Look.NumbHoriz) plot.Bottom -= Canvas.TextHeight(QStringLiteral("Xy")) + 4;
    if (Look.NumbVert)
        plot.Left += Canvas.TextWidth(QString::fromStdString(SampleLabel(Look.FracPartLen))) + 4;
    if (Look.GraphBorder != bstNone)
        plot = MakeRect(plot.Left + 1, plot.Top + 1, plot.Right - 1, plot.Bottom - 1);
    FPlotRect = plot;
    AdjustView(FView);

    DrawGrid(Canvas, Look, plot, work, FView, DecimalSeparator());

    FFormulaError = false;
    const bool extents = plot.Right > plot.Left && plot.Bottom > plot.Top &&
                         FView.XMax > FView.XMin && FView.YMax > FView.YMin;
    for (int i = 0; i < FSeries->Count(); ++i) {
        const TFunction& F = FSeries->GetItem(i);
        if (!F.Visible() || F.Prepared().empty() || (F.Parametric() && F.PreparedY().empty()))
            continue;
        if (!SetFormulas(F, *FParser, *FParserY)) {
            FFormulaError = true;
            continue;
        }
        if (!extents) continue;
        if (F.Parametric())
            DrawParametricCurve(Canvas, plot, FView, *FParser, *FParserY, F.ParamFunc, F.Color());
        else
            DrawFunctionLine(Canvas, plot, FView, *FParser, F.Color());
    }

    if (FFormulaError && Look.ShowCoords) Canvas.Draw(4, H - 16, WarningBitmap, clWhite);
}
