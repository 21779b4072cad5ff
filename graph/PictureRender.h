// The graph's picture as a function of a canvas, the model and the view: frames, grid, axis
// numbers, curves, special marks and the warning mark, on the screen and in every export.
#pragma once

#include "graph/GraphModel.h"
#include "platform/qt/PixelRect.h"

#include <QImage>
#include <cstdint>
#include <functional>

class TCanvas;

// What a drawing laid out.
struct TPictureLayout {
    TRect PlotRect;               // all four edges inside
    uint8_t ShownFracPartLen = 0; // the decimals the axis numbers took
    bool FormulaError = false;    // a visible formula could not be read
};

// Draws the special marks over the curves on the plot area Plot showing View.
using TMarkPainter = std::function<void(TCanvas& Canvas, const TRect& Plot, const TViewRect& View)>;

// Lays the picture out at the canvas' size, brings View to the size limits and to the aspect
// ratio of the plot area, and draws it; Marks is called when the settings show special points
// and the plot area and the view have an extent (none: no marks). The model's evaluators are
// used to read the formulas.
TPictureLayout DrawGraphPicture(TCanvas& Canvas, const TGraphModel& Model, TViewRect& View,
                                const QImage& WarningBitmap, const TMarkPainter& Marks = {});
