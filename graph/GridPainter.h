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

// The step of the horizontal grid lines and of the numbers left of the plot area; the canvas'
// font must be the numbers' font, and the view must have an extent.
long double GridStepY(const TCanvas& Canvas, const TRect& Plot, const TViewRect& View);
// The step of the numbers below the plot area for Look's FracPartLen.
long double NumberStepX(const TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                        const TViewRect& View);
// The smallest FracPartLen (0 … MaxFracPartLen) whose decimals tell apart the neighbouring
// numbers of each shown axis, for the grid that Look, Plot and View give; 0 when the plot area
// or the view has no extent.
int NeededFracPartLen(const TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                      const TViewRect& View);
