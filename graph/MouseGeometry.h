// Pixel and world arithmetic of the mouse tools: the zoom targets, panning, the clamped selection
// and the search for the curve under the cursor.
#pragma once

#include "graph/ViewArithmetic.h"
#include "graph/ViewRect.h"
#include "platform/qt/PixelRect.h"

#include <functional>
#include <optional>

// The central half of View: a click zooms in by two about the view's centre.
TViewRect ZoomInTarget(const TViewRect& View);
// View grown about its centre to twice its width and height.
TViewRect ZoomOutTarget(const TViewRect& View);
// The world rectangle under the pixel corners (x1, y1) and (x2, y2), in any order; both
// corners differ in x and in y.
TViewRect SelectionTarget(const TViewRect& View, const TRect& Plot, int x1, int y1, int x2, int y2);
// True when Target is narrower or lower than View: only then does a zoom in start.
bool ZoomsIn(const TViewRect& Target, const TViewRect& View);

// View moved so that the picture follows the mouse by (Dx, Dy) pixels.
TViewRect PannedView(const TViewRect& View, const TRect& Plot, int Dx, int Dy);

// View zoomed by Factor (2 out, 0.5 in) about the world point under the pixel (Px, Py), which
// stays under that pixel.
TViewRect ZoomAbout(const TViewRect& View, const TRect& Plot, int Px, int Py, long double Factor);

// The factor of a wheel notch about the cursor: 0.5 in, 2 out, less where the size limits come
// first, so that the limit is reached and the adjustment of the next render has nothing to move
// (it would shrink or grow the view about its own centre, and the point under the cursor would
// drift away). 1 at the limit: the notch does nothing. The larger side reaches the upper limit,
// the smaller the lower one, as the render's adjustment has it.
long double WheelZoomFactor(const TViewRect& View, bool In);

// The point clamped to the plot area, edges included: (L … R, T … B).
void ClampToPlot(const TRect& Plot, int& X, int& Y);

// The row of the object's curve at a pixel column, when it has a value there.
using TRowAt = std::function<std::optional<int>(int Index, int Column)>;

// Index of the first of Count objects, taking only those Visible says, whose curve passes
// near (Px, Py): between two neighbouring columns of Px − 2 … Px + 2 with values, the rows
// span an interval that meets Py − 2 … Py + 2. −1 when none does.
int FindObjectAt(int Count, const std::function<bool(int Index)>& Visible, const TRowAt& RowAt,
                 int Px, int Py);
