// The grid, the axes with their letters, the axis numbers and the frame of the plot area.
#pragma once

#include "graph/GraphLook.h"
#include "graph/ViewRect.h"
#include "platform/qt/Canvas.h"

// Plot is the plot area and Work the working rectangle before the number margins were taken
// off; both with all four edges inside. The canvas' font must be the numbers' font.
// Separator is the decimal separator of the numbers.
void DrawGrid(TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot, const TRect& Work,
              const TViewRect& View, char Separator);
