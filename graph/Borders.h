// The frames of the graph: single, raised and lowered.
#pragma once

#include "graph/GraphTypes.h"
#include "graph/model/Color.h"
#include "platform/qt/Canvas.h"

// Frames R, whose four edges are all inside (outer pixels Left … Right and Top … Bottom), in
// Style, and for every style but bstNone shrinks R by one pixel on every side. A single frame
// is drawn in Color with the canvas' current brush inside; raised and lowered frames use the
// system's button-highlight and button-shadow colours.
void DrawBorder(TCanvas& Canvas, TBorderStyle Style, TColor Color, TRect& R);
