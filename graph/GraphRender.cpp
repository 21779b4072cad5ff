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

QSize TGraph::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return ratio == 1 ? size() : (QSizeF(size()) * ratio).toSize();
}

bool TGraph::BufferStale() const {
    return FNeedsRender || FBuffer.size() != DeviceSize() ||
           FBuffer.devicePixelRatio() != devicePixelRatioF() || ScreenDepth() != FBufferDepth;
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
    const qreal ratio = FBuffer.devicePixelRatio();
    if (ratio == 1) {
        painter.drawImage(Event->rect(), FBuffer, Event->rect());
    } else {
        const QRectF r = Event->rect();
        painter.drawImage(
            r, FBuffer,
            QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    }
    if (rendering) FRenderTime = static_cast<int>(timer.elapsed());
}

void TGraph::Render() {
    const int depth = ScreenDepth();
    const qreal ratio = devicePixelRatioF();
    if (depth != FBufferDepth || FBuffer.size() != DeviceSize() ||
        FBuffer.devicePixelRatio() != ratio) {
        // On a high-density screen the picture has the screen's pixels; its layout stays in
        // the control's logical pixels. The old picture is freed before the new one is made.
        FBuffer = QImage();
        FBuffer = QImage(DeviceSize(), QImage::Format_RGB32);
        FBuffer.setDevicePixelRatio(ratio);
        FBufferDepth = depth;
    }
    FNeedsRender = false;
    if (FBuffer.isNull()) return;
    TCanvas canvas(FBuffer);
    DrawPicture(canvas);
}

void TGraph::DrawPicture(TCanvas& Canvas) {
    const int W = Canvas.Width(), H = Canvas.Height();
    Canvas.SetFont(FSettings.FontNumb);
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetBrushStyle(bsSolid);
    Canvas.SetBrushColor(FSettings.ColorBg);
    Canvas.FillRect(MakeRect(0, 0, W, H));

    // The working rectangle, all four edges inside.
    TRect R = MakeRect(0, 0, W - 1, H - 1);
    if (FSettings.ShowCoords) {
        // The strip's texts are written onto the screen by the mouse code, never into the picture.
        Canvas.SetPenColor(FSettings.ColorBorder);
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
    DrawBorder(Canvas, FSettings.BorderStyle, FSettings.ColorBorder, R);
    Canvas.SetBrushStyle(bsSolid);
    if (FSettings.BorderStyle == bstSingle && FSettings.ShowCoords)
        Canvas.FillRect(
            Intersect(frameInside, MakeRect(0, H - StripHeight, W, H - StripHeight + 1)));
    // The plot-area frame shares the outer frame's top and right lines.
    R.Top -= 1;
    R.Right += 1;
    const TRect work = R;
    // The plot area for axis numbers of FracPartLen + 1 decimals.
    const auto layout = [&](int FracPartLen) {
        TRect plot = work;
        if (FSettings.NumbHoriz) plot.Bottom -= Canvas.TextHeight(QStringLiteral("Xy")) + 4;
        if (FSettings.NumbVert)
            plot.Left += Canvas.TextWidth(QString::fromStdString(SampleLabel(FracPartLen))) + 4;
        if (FSettings.GraphBorder != bstNone)
            plot = MakeRect(plot.Left + 1, plot.Top + 1, plot.Right - 1, plot.Bottom - 1);
        return plot;
    };
    TPictureSettings look = FSettings;
    if (FSettings.AutoFracPart) {
        // More decimals widen the margin and the spacing of the numbers below, which can only
        // make the steps coarser: the fewest decimals that suffice for their own layout win.
        for (int f = 0; f <= MaxFracPartLen; ++f) {
            look.FracPartLen = static_cast<uint8_t>(f);
            FPlotRect = layout(f);
            TViewRect view = FView;
            AdjustView(view);
            if (NeededFracPartLen(Canvas, look, FPlotRect, view) <= f) break;
        }
    }
    FShownFracPartLen = look.FracPartLen;
    const TRect plot = layout(look.FracPartLen);
    FPlotRect = plot;
    AdjustView(FView);

    DrawGrid(Canvas, look, plot, work, FView, DecimalSeparator());

    FFormulaError = false;
    Canvas.SetSmoothLines(FSettings.Antialiasing);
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
            DrawParametricCurve(Canvas, plot, FView, *FParser, *FParserY, F.ParamFunc(), F.Color(),
                                FSettings.ShowBreaks);
        else
            DrawFunctionLine(Canvas, plot, FView, *FParser, F.Color(), FSettings.ShowBreaks);
    }
    Canvas.SetSmoothLines(false);
    if (FSettings.ShowSpecialPoints && extents) DrawSpecialMarks(Canvas, plot);

    if (FFormulaError && FSettings.ShowCoords) Canvas.Draw(4, H - 16, WarningBitmap, clWhite);
}
