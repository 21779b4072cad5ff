// What the graph draws, without widgets: the plotted objects with the evaluators of their
// formulas, the picture settings and the view.
#pragma once

#include "graph/PictureSettings.h"
#include "graph/ViewRect.h"

#include <memory>

class TSeries;
class TTreeParser;

struct TGraphModel {
    // The evaluators first, then the series, as the graph control makes them.
    TGraphModel();
    ~TGraphModel();
    TGraphModel(const TGraphModel&) = delete;
    TGraphModel& operator=(const TGraphModel&) = delete;

    std::unique_ptr<TTreeParser> Parser;  // f(x) and x(t); holds the parameters' cells
    std::unique_ptr<TTreeParser> ParserY; // y(t)
    std::unique_ptr<TSeries> Series;
    TPictureSettings Settings;
    TViewRect View = MakeViewRect(-10, -10, 10, 10);
    // With MaintainRatio, one x unit per pixel is AspectRatio y units per pixel.
    long double AspectRatio = 1;
    bool MaintainRatio = true;
};
