/*
 * Draws two things over the graph's own painting: a rubber-band frame and a strip of coordinate
 * texts along the bottom. It is a child widget that covers the graph. The Show and Hide calls
 * store the state in FFrame, FStrip and the two flags, then ask Qt to repaint only the rectangle
 * they touch. paintEvent later draws from that stored state. The event filter installed in the
 * constructor keeps the overlay the same size as the graph. Before a shown strip is painted, the
 * Renew callback may rewrite FStrip or hide it.
 */
#include "graph/GraphOverlay.h"

#include "platform/qt/Canvas.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace {

// The strip's texts: "Verdana" of the control's ordinary font size, in black.
TFont StripFont() {
    TFont font;
    font.Name = QStringLiteral("Verdana");
    font.PixelHeight = 11;
    font.Color = clBlack;
    return font;
}

// The band of the control that the strip's texts occupy, frame excluded.
QRect StripArea(int W, int H) {
    return QRect(0, H - 19, W, 19);
}

} // namespace

TGraphOverlay::TGraphOverlay(QWidget& Graph, TStripRenew Renew)
    : QWidget(&Graph), Renew(std::move(Renew)) {
    // Clicks and moves pass through to the graph underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is filled, so wherever nothing is painted the graph's picture shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(Graph.rect());
    Graph.installEventFilter(this);
}

bool TGraphOverlay::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parent() && Event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(parent())->rect());
    // Returning false leaves every event, the resize included, to the graph as well.
    return false;
}

void TGraphOverlay::UpdateFrame() {
    // Does nothing while no frame is shown, so the flag must still be true when the old frame is
    // to be erased.
    if (FSelectionShown) update(QRect(FFrame.Left, FFrame.Top, FFrame.Width(), FFrame.Height()));
}

void TGraphOverlay::UpdateStrip() {
    update(StripArea(width(), height()));
}

void TGraphOverlay::ShowSelection(int X1, int Y1, int X2, int Y2) {
    // Example: corners (5, 3) and (2, 7) give Left 2, Top 3, Right 6, Bottom 8, so the frame is 4
    // by 5 pixels.
    const TRect frame =
        MakeRect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1);
    // An unchanged frame asks for no repaint.
    if (FSelectionShown && frame == FFrame) return;
    // The old area is invalidated before FFrame changes and the new one after, so the old dotted
    // frame is erased where the new one does not cover it.
    UpdateFrame();
    FFrame = frame;
    FSelectionShown = true;
    UpdateFrame();
}

void TGraphOverlay::HideSelection() {
    // Must come before the flag is cleared, because UpdateFrame ignores a hidden frame.
    UpdateFrame();
    FSelectionShown = false;
}

void TGraphOverlay::ShowStrip(const TCoordsStrip& Strip) {
    // No comparison with the previous strip is made, so every call repaints the strip's band.
    FStrip = Strip;
    FStripShown = true;
    UpdateStrip();
}

void TGraphOverlay::HideStrip() {
    // Hiding an already hidden strip asks for no repaint.
    if (!FStripShown) return;
    FStripShown = false;
    UpdateStrip();
}

void TGraphOverlay::paintEvent(QPaintEvent*) {
    // A strip whose picture went away is read again or blanked; no further paint is asked
    // for, as this one shows the result.
    if (FStripShown && Renew && !Renew(FStrip)) FStripShown = false;
    // Read after Renew, which may have just cleared the flag.
    const bool strip = FStripShown;
    // With nothing to show, no painter is opened and the overlay stays fully transparent.
    if (!strip && !FSelectionShown) return;
    QPainter painter(this);
    const int W = width(), H = height();
    TCanvas canvas(painter, W, H);
    if (strip) {
        canvas.SetPenStyle(psSolid);
        canvas.SetPenMode(pmCopy);
        canvas.SetPenColor(clBlack);
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(FStrip.Background);
        canvas.SetFont(StripFont());
        canvas.FillRect(MakeRect(17, H - 17, W - 2, H - 2));
        // Texts stand right-aligned in their boxes, centred in the strip's height.
        const int textTop = H - 17 + (15 - canvas.TextHeight(FStrip.Coords)) / 2;
        // The vertical centring uses the height of Coords even when Mark is the text drawn.
        if (!FStrip.Mark.isEmpty()) {
            // A marked point's text takes both boxes.
            canvas.TextRect(MakeRect(W - 483, H - 17, W - 2, H - 2),
                            W - 2 - canvas.TextWidth(FStrip.Mark), textTop, FStrip.Mark);
        } else {
            DrawCoordsAndName(canvas, W, H, textTop);
        }
    }
    // Drawn after the strip, so a frame reaching into the band inverts the strip's texts too.
    if (FSelectionShown) {
        canvas.SetPenColor(clBlack);
        canvas.SetPenStyle(psDot);
        canvas.SetPenMode(pmNot);
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(FFrame);
    }
}

// The name is right-aligned against the separator, and its swatch sits left of the name's measured
// width n, so the swatch moves with the name's length.
void TGraphOverlay::DrawCoordsAndName(TCanvas& canvas, int W, int H, int textTop) {
    canvas.TextRect(MakeRect(W - 252, H - 17, W - 2, H - 2),
                    W - 2 - canvas.TextWidth(FStrip.Coords), textTop, FStrip.Coords);
    canvas.MoveTo(W - 251, H - 17);
    canvas.LineTo(W - 251, H - 2);
    if (FStrip.HasFunction) {
        const int n = canvas.TextWidth(FStrip.Name);
        canvas.TextRect(MakeRect(W - 483, H - 17, W - 253, H - 2), W - 253 - n, textTop,
                        FStrip.Name);
        // The brush is changed only after the texts are drawn, so they keep the strip's
        // background.
        canvas.SetBrushColor(FStrip.Color);
        canvas.Rectangle(MakeRect(W - 267 - n, H - 15, W - 256 - n, H - 4));
    }
}
