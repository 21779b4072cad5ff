// The graph's mouse: zoom by click or selection, zoom out by click, panning, the wheel, the
// function hint's capture, and the animated zoom that every zoom goes through.
#include "graph/Graph.h"

#include "graph/GraphOverlay.h"
#include "graph/HintForm.h"
#include "graph/MouseGeometry.h"
#include "graph/QueuedPost.h"
#include "platform/qt/Resources.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

// MouseState flags.
constexpr uint8_t msZoomOutPending = 1;
constexpr uint8_t msPanning = 2;
constexpr uint8_t msSelecting = 4;
constexpr uint8_t msFuncHint = 8;

// Moves after a press from which on a drag pans and a release is no zoom-out click.
constexpr int DragMoves = 3;

// One notch of an ordinary mouse wheel.
constexpr int WheelStep = 120;

// Whether a press of Button with Keys held starts what Action stands for.
bool Matches(TMouseAction Action, Qt::MouseButton Button, Qt::KeyboardModifiers Keys) {
    switch (Action) {
    case maRight:
        return Button == Qt::RightButton;
    case maShift:
        return Button == Qt::LeftButton && Keys.testFlag(Qt::ShiftModifier);
    case maCtrl:
        return Button == Qt::LeftButton && Keys.testFlag(Qt::ControlModifier);
    case maAlt:
        return Button == Qt::LeftButton && Keys.testFlag(Qt::AltModifier);
    case maNone:
        break;
    }
    return false;
}

} // namespace

TGHintForm* TGraph::MakeHintForm() {
    return new TGHintForm(this);
}

TGraphOverlay* TGraph::MakeOverlay() {
    // The coordinates strip follows the mouse also when no button is held.
    setMouseTracking(true);
    return new TGraphOverlay(*this, [this](TCoordsStrip& Strip) { return RenewStrip(Strip); });
}

void TGraph::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (HintCaptured) {
        EndHint();
        return;
    }
    const QPoint p = Event->position().toPoint();
    if (MouseState != 0) return;
    MoveCount = 0;
    if (ZoomThread) return;
    if (!FPlotRect.Contains(p.x(), p.y())) return;
    const Qt::MouseButton button = Event->button();
    const Qt::KeyboardModifiers keys = Event->modifiers();
    if (Matches(FMouseFuncHint, button, keys)) {
        MouseState = msFuncHint;
        MousePos = p;
        // Placed and drawn before it shows, so it never flashes at its old place.
        UpdateHint();
        HintForm->show();
        HintCaptured = true;
        grabMouse();
        return;
    }
    if (Matches(FMouseZoom, button, keys)) MouseState = msZoomOutPending;
    if (Matches(FMousePan, button, keys)) {
        MouseState += msPanning;
        MousePos = p;
    }
    if (button == Qt::LeftButton && MouseState == 0 && FMouseZoom != maNone) {
        MouseState = msSelecting;
        Selection = MakeRect(p.x(), p.y(), p.x(), p.y());
    }
}

void TGraph::mouseMoveEvent(QMouseEvent* Event) {
    Event->accept();
    const QPoint p = Event->position().toPoint();
    if (HintCaptured) {
        HintCaptureMove(p);
        return;
    }
    ++MoveCount;
    if ((MouseState & msPanning) && MoveCount >= DragMoves) {
        if (FMousePan == maRight && !Event->buttons().testFlag(Qt::RightButton)) {
            // The release went astray (outside the control): panning ends here.
            MouseState = 0;
        } else {
            setCursor(PanningCursor());
            MouseState = msPanning;
            FModel.View =
                PannedView(FModel.View, FPlotRect, p.x() - MousePos.x(), p.y() - MousePos.y());
            FNeedsRender = true;
            MousePos = p;
            emit ViewChanged();
            Paint();
        }
    }
    if (MouseState == msSelecting) {
        int x = p.x(), y = p.y();
        ClampToPlot(FPlotRect, x, y);
        Selection.Right = x;
        Selection.Bottom = y;
        Overlay->ShowSelection(Selection.Left, Selection.Top, x, y);
    }
    if (FModel.Settings.ShowCoords) {
        MousePos = p;
        DrawCoords();
    }
}

void TGraph::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
    if (HintCaptured) {
        EndHint();
        return;
    }
    if (MouseState == msSelecting) {
        Overlay->HideSelection();
        if (Event->button() == Qt::LeftButton) ZoomToSelection();
    }
    if ((MouseState & msZoomOutPending) && MoveCount < DragMoves)
        ZoomTo(ZoomOutTarget(FModel.View));
    MouseState = 0;
    setCursor(Qt::CrossCursor);
}

void TGraph::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    if (FModel.Settings.ShowCoords) ClearCoords();
}

void TGraph::wheelEvent(QWheelEvent* Event) {
    Event->accept();
    const QPoint p = Event->position().toPoint();
    if (ZoomThread || MouseState != 0 || !FPlotRect.Contains(p.x(), p.y())) {
        WheelDelta = 0;
        return;
    }
    // High-resolution wheels and touch pads send parts of a notch: a step needs a whole one.
    WheelDelta += Event->angleDelta().y();
    if (std::abs(WheelDelta) < WheelStep) return;
    const bool in = WheelDelta > 0;
    WheelDelta = 0;
    const long double factor = WheelZoomFactor(FModel.View, in);
    if (factor == 1) return;
    ZoomTo(ZoomAbout(FModel.View, FPlotRect, p.x(), p.y(), factor));
}

void TGraph::ZoomToSelection() {
    const TRect& s = Selection;
    TViewRect target =
        s.Left == s.Right || s.Top == s.Bottom
            ? ZoomInTarget(FModel.View)
            : SelectionTarget(FModel.View, FPlotRect, s.Left, s.Top, s.Right, s.Bottom);
    AdjustView(target);
    if (ZoomsIn(target, FModel.View)) ZoomTo(target);
}

void TGraph::ZoomTo(const TViewRect& Target) {
    if (FZoomTime > 0) {
        TZoomFrameSink& sink = *this;
        try {
            ZoomThread = std::make_unique<TZoomThread>(sink, FModel.View, Target, FZoomTime,
                                                       FRenderTime, MakeQueuedPost(*this));
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the view jumps to the target instead.
        }
    }
    FModel.View = Target;
    FNeedsRender = true;
    emit ViewChanged();
    Paint(); // the strip under a resting cursor is read again with the new picture
}

void TGraph::ApplyZoomFrame(const TViewRect& Frame) {
    FModel.View = Frame;
    FNeedsRender = true;
    emit ViewChanged();
    Paint(); // the strip under a resting cursor is read again with the new picture
}

void TGraph::ZoomThreadFinished() {
    ZoomThread.reset();
}

void TGraph::HintCaptureMove(QPoint Position) {
    MousePos = Position;
    if (FPlotRect.Contains(Position.x(), Position.y())) {
        UpdateHint();
    } else {
        // The hint stays hidden until the button is released; the capture stays as well.
        MouseState = 0;
        HintForm->hide();
    }
}

void TGraph::EndHint() {
    MouseState = 0;
    HintForm->hide();
    HintCaptured = false;
    releaseMouse();
}
