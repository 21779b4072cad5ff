/*
 * Applies the main window's look and mouse behaviour to the given graph through a plain sequence
 * of setters; nothing is read back or checked.
 */
#include "graph/MainGraphSettings.h"

#include "graph/Graph.h"

void ApplyMainGraphSettings(TGraph& Graph) {
    Graph.SetFracPartLen(0);
    Graph.SetAspectRatio(1);
    Graph.SetColorBg(clFormBg);
    Graph.SetColorGrid(clSilver);
    TFont numbers;
    numbers.Name = QStringLiteral("MS Serif");
    numbers.PixelHeight = 13;
    numbers.Color = clBlack;
    Graph.SetFontNumb(numbers);
    Graph.SetMaintainRatio(true);
    Graph.SetMousePan(maRight);
    Graph.SetMouseZoom(maRight);
    Graph.SetMouseFuncHint(maNone);
    Graph.SetZoomTime(200);
    // The status tip is the mouse help text, naming the clicks that zoom in (+) and out (−).
    Graph.setCursor(Qt::CrossCursor);
    Graph.setStatusTip(QStringLiteral(
        "+: лев. клик (или лев.клик, тащите для выделения области) ; -: прав. клик"));
}
