// The graph's picture as a function of a canvas, the model and the view: frames, grid, axis
// numbers, curves, special marks and the warning mark, on the screen and in every export.
#pragma once

#include "graph/FormulaFaults.h"
#include "graph/GraphModel.h"
#include "platform/qt/PixelRect.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas;
class TCurveSampler;

// What a drawing laid out.
struct TPictureLayout {
    TRect PlotRect;                           // all four edges inside
    uint8_t ShownFracPartLen = 0;             // the decimals the axis numbers took
    bool FormulaError = false;                // a visible formula could not be read
    std::vector<TFormulaFault> FormulaFaults; // each visible object whose formula does not build
};

// Draws a layer of the picture on the plot area Plot showing View.
using TMarkPainter = std::function<void(TCanvas& Canvas, const TRect& Plot, const TViewRect& View)>;

// What the control adds to the model's picture; each part may be left out.
struct TPictureExtras {
    TMarkPainter Area;  // the shaded area: over the grid, under the curves
    TMarkPainter Marks; // the special marks over the curves, when the settings show them
    // The threads that sample the curves; none: the curves are sampled on this thread. The
    // pixels are the same either way.
    TCurveSampler* Sampler = nullptr;
};

// Lays the picture out at the canvas' size, brings View to the size limits and to the aspect
// ratio of the plot area, and draws it; the extras' layers are drawn only when the plot area and
// the view have an extent. The model's evaluators are used to read the formulas.
TPictureLayout DrawGraphPicture(TCanvas& Canvas, const TGraphModel& Model, TViewRect& View,
                                const QImage& WarningBitmap, const TPictureExtras& Extras = {});
