// The graph by keyboard: panning with the arrows, zooming with + and −, Home for the first view.
#include "graph/Graph.h"

#include "graph/GraphOverlay.h"
#include "graph/MouseGeometry.h"

#include <QKeyEvent>

namespace {

// The part of the view's width or height an arrow key pans by.
constexpr long double PanPart = 0.1L;

} // namespace

void TGraph::keyPressEvent(QKeyEvent* Event) {
    const long double w = FModel.View.XMax - FModel.View.XMin;
    const long double h = FModel.View.YMax - FModel.View.YMin;
    long double dx = 0, dy = 0;
    switch (Event->key()) {
    case Qt::Key_Left:
        dx = -PanPart * w;
        break;
    case Qt::Key_Right:
        dx = PanPart * w;
        break;
    case Qt::Key_Up:
        dy = PanPart * h;
        break;
    case Qt::Key_Down:
        dy = -PanPart * h;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on most keyboards
    case Qt::Key_Minus:
    case Qt::Key_Home:
        break;
    default:
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
    // Nothing while the mouse or an animation is at work, as for mouse presses.
    if (ZoomThread || MouseState != 0) return;
    switch (Event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: {
        TViewRect target = ZoomInTarget(FModel.View);
        AdjustView(target);
        if (ZoomsIn(target, FModel.View)) ZoomTo(target);
        break;
    }
    case Qt::Key_Minus:
        ZoomTo(ZoomOutTarget(FModel.View));
        break;
    case Qt::Key_Home:
        SetView(MakeViewRect(-10, -10, 10, 10));
        break;
    default:
        SetView(MakeViewRect(FModel.View.XMin + dx, FModel.View.YMin + dy, FModel.View.XMax + dx,
                             FModel.View.YMax + dy));
        break;
    }
    ShowCentreCoords();
}

void TGraph::ShowCentreCoords() {
    if (!FModel.Settings.ShowCoords) return;
    TCoordsStrip strip;
    // The strip is read again at this pixel for every frame of an animated zoom.
    strip.Pixel =
        QPoint((FPlotRect.Left + FPlotRect.Right) / 2, (FPlotRect.Top + FPlotRect.Bottom) / 2);
    if (ReadStrip(strip)) Overlay->ShowStrip(strip);
}
