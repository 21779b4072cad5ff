// The special points the graph marks on its curves: what is asked for (formulas, parameters,
// the view's x range), how they are found, the worker that finds them off the user-interface
// thread, and how marks are drawn and read.
#pragma once

#include "analysis/FormulaFunction.h"
#include "analysis/SpecialPoints.h"
#include "graph/ZoomThread.h"
#include "graph/model/Color.h"
#include "platform/qt/Canvas.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A visible ordinary function: its prepared formula and its colour.
struct TMarkCurve {
    std::string Prepared;
    TColor Color = 0;
    bool operator==(const TMarkCurve&) const = default;
};

// Everything the marks depend on; equal requests have equal marks.
struct TMarkRequest {
    std::vector<TMarkCurve> Curves;
    TParameterValues Parameters;
    long double XMin = 0, XMax = 0;
    int Cells = 2000; // of the scan over [XMin, XMax]
    bool operator==(const TMarkRequest&) const = default;
};

// A special point as the graph marks it, in the colour of its (first) curve.
struct TMark {
    TPointKind Kind = TPointKind::Root;
    long double X = 0, Y = 0;
    TColor Color = 0;
};

// A stretch [A; B] of x where points of a curve (or of a pair, in the first one's colour) may
// be missing: the search could not follow the function there.
struct TMissStretch {
    long double A = 0, B = 0;
    TColor Color = 0;
};

// The marks of a request and the stretches where more of them may hide.
struct TMarks {
    std::vector<TMark> Points;         // ordered by x
    std::vector<TMissStretch> Missing; // curve by curve in their order, then by x
};

// Roots and extrema of every curve and the intersections of every pair, inside the x range,
// and the stretches their searches could not resolve, each curve's (its pairs' among them)
// merged where they overlap. Poles and jumps are not marked. A curve whose formula does not build
// is left out. Cancelled is asked now and then: once it says true the search stops and gives none.
std::optional<TMarks> FindMarks(const TMarkRequest& Request,
                                const std::function<bool()>& Cancelled);

// The band that shows consecutive missing stretches of one colour whose columns touch: it spans
// their columns (at least one) and MissBandHeight rows centred on the x axis, or ending at the plot
// area's bottom when the axis is outside it. A and B are the first stretch's start and the
// last one's end.
constexpr int MissBandHeight = 5;
struct TMissBand {
    TRect Pixels; // inside the plot area
    long double A = 0, B = 0;
    TColor Color = 0;
};
std::vector<TMissBand>
MissBands(const TRect& Plot, const std::vector<TMissStretch>& Missing,
          const std::function<QPoint(long double X, long double Y)>& ToPixel);

// Draws the missing stretches' bands, translucent, and over them each mark whose pixel lies in
// Plot: roots and intersections as rings of radius 3, extrema as squares of 7 × 7 pixels, in
// the mark's colour. ToPixel maps world to pixel.
void DrawMarks(TCanvas& Canvas, const TRect& Plot, const TMarks& Marks,
               const std::function<QPoint(long double X, long double Y)>& ToPixel);

// The strip's text of a mark: "корень x=…", "минимум (x; y)", "максимум (x; y)",
// "пересечение (x; y)", with 15 significant digits and the given decimal separator.
std::string MarkText(const TMark& Mark, char Separator);
// The strip's text of a band: "точки могут быть пропущены на [a; b]", numbers as above.
std::string MissText(const TMissBand& Band, char Separator);

// Finds marks on a thread of its own. A newer request supersedes the one waiting or running.
class TMarkWorker {
public:
    // Done receives each completed request's marks and the milliseconds the search took on the
    // user-interface thread, through Post.
    using TDone = std::function<void(const TMarkRequest& Request, TMarks Marks, int Time)>;
    TMarkWorker(TUiPost Post, TDone Done);
    // Stops the search under way and waits for the thread; results still queued are dropped.
    ~TMarkWorker();
    TMarkWorker(const TMarkWorker&) = delete;
    TMarkWorker& operator=(const TMarkWorker&) = delete;

    void Request(TMarkRequest Request);
    // Whether a request waits or runs.
    bool Busy() const;

private:
    struct TShared {
        std::mutex Lock;
        std::condition_variable Wake;
        std::optional<TMarkRequest> Pending;
        std::atomic<unsigned> Generation{0};
        bool Running = false;
        bool Stop = false;
        TDone Done; // reset when the worker goes: later queued results do nothing
    };
    void Execute();

    TUiPost Post;
    std::shared_ptr<TShared> Shared;
    std::thread Worker;
};
