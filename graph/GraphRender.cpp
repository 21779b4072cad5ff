// Painting of the graph control: the off-screen picture drawn by DrawGraphPicture and its copy
// to the screen.
#include "graph/Graph.h"

#include "graph/PictureRender.h"
#include "platform/qt/Canvas.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

// The Area lambda captures this, and Sampler is a raw pointer into FCurveSampler, so the extras
// must not outlive the graph.
TPictureExtras TGraph::PictureExtras() {
    TPictureExtras extras;
    extras.Area = [this](TCanvas& Canvas, const TRect& Plot, const TViewRect& View) {
        DrawShownArea(Canvas, Plot, View);
    };
    extras.Marks = MarkPainter();
    extras.Sampler = FCurveSampler.get();
    return extras;
}

int TGraph::ScreenDepth() const {
    const QScreen* s = screen();
    // Without a screen, a depth of 32 is assumed.
    return s ? s->depth() : 32;
}

QSize TGraph::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    // At ratio 1 the logical size is returned exactly; otherwise, for example, 300 by 200 at 1.5
    // gives 450 by 300.
    return ratio == 1 ? size() : (QSizeF(size()) * ratio).toSize();
}

bool TGraph::BufferStale() const {
    // Any one of these forces a new picture: an explicit request, a size change, a ratio change or
    // a depth change, as when the control moves to another screen.
    return FNeedsRender || FBuffer.size() != DeviceSize() ||
           FBuffer.devicePixelRatio() != devicePixelRatioF() || ScreenDepth() != FBufferDepth;
}

void TGraph::Paint() {
    // repaint paints at once instead of queueing a paint as update would.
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
        // The event's rectangle is in logical pixels and is scaled into the buffer's device
        // pixels; for example, (10, 10, 100, 50) at ratio 2 reads (20, 20, 200, 100).
        const QRectF r = Event->rect();
        painter.drawImage(
            r, FBuffer,
            QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
    }
    // FRenderTime records milliseconds only for paints that rebuilt the picture, the copy to the
    // screen included.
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
    // A zero-size control gives a null image, and then nothing is drawn.
    if (FBuffer.isNull()) return;
    TCanvas canvas(FBuffer);
    DrawPicture(canvas);
}

void TGraph::DrawPicture(TCanvas& Canvas) {
    const TPictureLayout layout =
        DrawGraphPicture(Canvas, FModel, FModel.View, WarningBitmap, PictureExtras());
    // View mapping and AdjustView read these layout results, so they reflect the picture drawn
    // last.
    FPlotRect = layout.PlotRect;
    FShownFracPartLen = layout.ShownFracPartLen;
    FFormulaError = layout.FormulaError;
    FFormulaFaults = layout.FormulaFaults;
}
