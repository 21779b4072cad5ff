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

// Roots and extrema of every curve and the intersections of every pair, inside the x range,
// ordered by x. Poles and jumps are not marked. A curve whose formula does not build is left
// out. Cancelled is asked now and then: once it says true the search stops and gives none.
std::optional<std::vector<TMark>> FindMarks(const TMarkRequest& Request,
                                            const std::function<bool()>& Cancelled);

// Draws each mark whose pixel lies in Plot: roots and intersections as rings of radius 3,
// extrema as squares of 7 × 7 pixels, in the mark's colour. ToPixel maps world to pixel.
void DrawMarks(TCanvas& Canvas, const TRect& Plot, const std::vector<TMark>& Marks,
               const std::function<QPoint(long double X, long double Y)>& ToPixel);

// The strip's text of a mark: "корень x=…", "минимум (x; y)", "максимум (x; y)",
// "пересечение (x; y)", with 15 significant digits and the given decimal separator.
std::string MarkText(const TMark& Mark, char Separator);

// Finds marks on a thread of its own. A newer request supersedes the one waiting or running.
class TMarkWorker {
public:
    // Done receives each completed request's marks and the milliseconds the search took on the
    // user-interface thread, through Post.
    using TDone =
        std::function<void(const TMarkRequest& Request, std::vector<TMark> Marks, int Time)>;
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
