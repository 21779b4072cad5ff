/*
 * Finds the roots, extrema and intersections of the visible curves, then draws and describes them.
 * FindMarks builds each curve's formula and samples one grid per curve. That grid is shared by the
 * curve's own analysis and by every pair it is in, which gather the marks and the unresolved
 * stretches. A cancellation check inside the evaluations unwinds the search by an exception.
 * MissBands turns the stretches into pixel bands, which DrawMarks paints under the marks.
 * TMarkWorker runs FindMarks on its own thread. A request replaces the pending one and raises
 * Generation, which both stops a running search and discards its stale result. Finished results
 * reach Done through Post.
 */
#include "graph/SpecialMarks.h"

#include "platform/core/NumberText.h"

#include <QPolygonF>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// Ends a search that a newer request superseded.
struct TSearchCancelled {};

// Function is held by pointer so that the references captured by Value and Slope stay valid when
// the built curve moves into the vector.
struct TBuiltCurve {
    std::unique_ptr<TFormulaFunction> Function;
    TColor Color = 0;
    TRealFunction Value, Slope;
    TGridSamples Grid; // shared by the curve's own search and every pair it is in
};

// Wraps F so that every evaluation first asks whether the search is still wanted.
TRealFunction Checked(std::function<std::optional<long double>(long double)> F,
                      const std::function<bool()>& Cancelled) {
    // Cancelled is asked only on every 256th evaluation (256, 512, …), and never when it is empty.
    // It is held by reference, so it must outlive the returned function; inside FindMarks it does.
    return [F = std::move(F), &Cancelled, count = 0](long double x) mutable {
        if ((++count & 255) == 0 && Cancelled && Cancelled()) throw TSearchCancelled();
        return F(x);
    };
}

std::string Number(long double V, char Separator) {
    return FormatGeneral(V, 15, Separator);
}

// The band's opacity (0 … 255): the axis and the curves show through it.
constexpr int MissBandAlpha = 96;

} // namespace

std::optional<TMarks> FindMarks(const TMarkRequest& Request,
                                const std::function<bool()>& Cancelled) {
    TMarks found;
    std::vector<TMark>& marks = found.Points;
    // Each curve's stretches, its pairs' among them, merged where they overlap.
    std::vector<std::vector<TMissStretch>> missing;
    try {
        TScanSettings settings;
        // At least one cell, so a zero or negative count still scans the range.
        settings.Cells = std::max(Request.Cells, 1);
        settings.MaxDepth = 8;
        // Each halving also confirms the cells it accepts at points inside them: room for some
        // twenty halvings per cell.
        settings.ExtraEvaluations = 40 * static_cast<long long>(settings.Cells);
        const long double a = Request.XMin, b = Request.XMax;
        std::vector<TBuiltCurve> curves;
        for (const TMarkCurve& c : Request.Curves) {
            TBuiltCurve built;
            try {
                // A formula that fails to build throws here, and the curve is skipped. Indices
                // into curves and missing then count only the curves that built.
                built.Function = std::make_unique<TFormulaFunction>(c.Prepared, Request.Parameters,
                                                                    TFormulaText::Prepared);
            } catch (const std::exception&) {
                continue;
            }
            TFormulaFunction& f = *built.Function;
            built.Color = c.Color;
            built.Value = Checked([&f](long double x) { return f.Value(x); }, Cancelled);
            if (f.HasDerivative())
                built.Slope = Checked([&f](long double x) { return f.Slope(x); }, Cancelled);
            // The grid is sampled through the checked functions, so cancellation can also stop the
            // search here.
            built.Grid = SampleGrid(built.Value, built.Slope, a, b, settings);
            curves.push_back(std::move(built));
        }
        missing.resize(curves.size());
        // Poles, jumps and holes are dropped from the marks. Unresolved stretches are filed under
        // the given curve; for a pair that is its first curve i, whose colour they take.
        const auto keep = [&](const TAnalysis& analysis, size_t curve) {
            const TColor color = curves[curve].Color;
            for (const TSpecialPoint& p : analysis.Points)
                if (p.Kind != TPointKind::Pole && p.Kind != TPointKind::Jump &&
                    p.Kind != TPointKind::Hole)
                    marks.push_back(TMark{p.Kind, p.X, p.Y, color});
            for (const auto& [from, to] : analysis.Unresolved)
                missing[curve].push_back(TMissStretch{from, to, color});
        };
        for (size_t i = 0; i < curves.size(); ++i)
            keep(AnalyseFunction(curves[i].Value, curves[i].Slope, a, b, settings, &curves[i].Grid),
                 i);
        // Each unordered pair is analysed once, with j after i, so an intersection carries curve
        // i's colour.
        for (size_t i = 0; i < curves.size(); ++i)
            for (size_t j = i + 1; j < curves.size(); ++j)
                keep(AnalyseIntersections(curves[i].Value, curves[i].Slope, curves[j].Value,
                                          curves[j].Slope, a, b, settings, &curves[i].Grid,
                                          &curves[j].Grid),
                     i);
    } catch (const TSearchCancelled&) {
        return std::nullopt;
    }
    // The stable sort keeps points at equal x in the order they were found: a curve's own points
    // first, then those of its pairs.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const TMark& p, const TMark& q) { return p.X < q.X; });
    // Within each curve, stretches are sorted by start. A stretch that starts at or before the
    // last kept end merges into it. For example, [1;3], [2;5], [6;7] give [1;5] and [6;7].
    for (std::vector<TMissStretch>& stretches : missing) {
        std::stable_sort(stretches.begin(), stretches.end(),
                         [](const TMissStretch& p, const TMissStretch& q) { return p.A < q.A; });
        const size_t first = found.Missing.size(); // the curve's own, merged among themselves
        for (const TMissStretch& s : stretches)
            if (found.Missing.size() == first || s.A > found.Missing.back().B)
                found.Missing.push_back(s);
            else
                found.Missing.back().B = std::max(found.Missing.back().B, s.B);
    }
    return found;
}

std::vector<TMissBand>
MissBands(const TRect& Plot, const std::vector<TMissStretch>& Missing,
          const std::function<QPoint(long double X, long double Y)>& ToPixel) {
    std::vector<TMissBand> bands;
    if (Missing.empty()) return bands;
    // The band rows come from the pixel row of y = 0 at the first stretch's start, and every band
    // shares them.
    const int axis = ToPixel(Missing.front().A, 0).y();
    // When the axis lies inside the plot area the band is centred on it; otherwise its last row is
    // Plot.Bottom. For example, an axis at row 100 with height 5 gives a top of 98 and an end of
    // 103.
    const int top = axis >= Plot.Top && axis <= Plot.Bottom ? axis - MissBandHeight / 2
                                                            : Plot.Bottom - MissBandHeight + 1;
    const int rowsFrom = std::max(top, Plot.Top);
    const int rowsTo = std::min(top + MissBandHeight, Plot.Bottom + 1);
    for (const TMissStretch& s : Missing) {
        const int left = std::max(ToPixel(s.A, 0).x(), Plot.Left);
        // Adding 1 puts the right edge one past the last column, so a stretch inside a single
        // column still gets width one. A stretch wholly outside the plot area ends with left ≥
        // right and is skipped.
        const int right = std::min(ToPixel(s.B, 0).x(), Plot.Right) + 1;
        if (left >= right) continue;
        // A stretch joins the previous band only when it has the same colour and its left column
        // lies within that band's columns. The band's A stays the first stretch's start.
        if (!bands.empty() && bands.back().Color == s.Color && left >= bands.back().Pixels.Left &&
            left <= bands.back().Pixels.Right) {
            bands.back().Pixels.Right = std::max(bands.back().Pixels.Right, right);
            bands.back().B = std::max(bands.back().B, s.B);
            continue;
        }
        bands.push_back(TMissBand{MakeRect(left, rowsFrom, right, rowsTo), s.A, s.B, s.Color});
    }
    return bands;
}

void DrawMarks(TCanvas& Canvas, const TRect& Plot, const TMarks& Marks,
               const std::function<QPoint(long double X, long double Y)>& ToPixel) {
    // A ring of radius 3 around the point, and the frame of a 7 × 7 square.
    static const int Ring[][2] = {{3, 0},  {-3, 0},  {0, 3},  {0, -3}, {3, 1},  {3, -1},
                                  {-3, 1}, {-3, -1}, {1, 3},  {-1, 3}, {1, -3}, {-1, -3},
                                  {2, 2},  {2, -2},  {-2, 2}, {-2, -2}};
    // The clip extends one past Right and Bottom, so the plot area's last column and row still
    // draw, while shapes near its edge are cut there.
    Canvas.SetClipRect(MakeRect(Plot.Left, Plot.Top, Plot.Right + 1, Plot.Bottom + 1));
    for (const TMissBand& band : MissBands(Plot, Marks.Missing, ToPixel)) {
        const TRect& r = band.Pixels;
        // Bands are filled before the marks, so the marks stay on top of the translucent fill.
        Canvas.FillPolygon(QPolygonF({QPointF(r.Left, r.Top), QPointF(r.Right, r.Top),
                                      QPointF(r.Right, r.Bottom), QPointF(r.Left, r.Bottom)}),
                           band.Color, MissBandAlpha);
    }
    for (const TMark& m : Marks.Points) {
        const QPoint p = ToPixel(m.X, m.Y);
        // A mark is skipped only when its centre pixel lies outside Plot. Marks near the edge are
        // partly drawn and cut by the clip.
        if (p.x() < Plot.Left || p.x() > Plot.Right || p.y() < Plot.Top || p.y() > Plot.Bottom)
            continue;
        if (m.Kind == TPointKind::Minimum || m.Kind == TPointKind::Maximum) {
            // For d from −3 to 3, the four edges of the 7 × 7 square are drawn, with the corners
            // drawn twice.
            for (int d = -3; d <= 3; ++d) {
                Canvas.SetPixel(p.x() + d, p.y() - 3, m.Color);
                Canvas.SetPixel(p.x() + d, p.y() + 3, m.Color);
                Canvas.SetPixel(p.x() - 3, p.y() + d, m.Color);
                Canvas.SetPixel(p.x() + 3, p.y() + d, m.Color);
            }
        } else {
            for (const auto& o : Ring)
                Canvas.SetPixel(p.x() + o[0], p.y() + o[1], m.Color);
        }
    }
    Canvas.ClearClipRect();
}

std::string MarkText(const TMark& Mark, char Separator) {
    const std::string point =
        "(" + Number(Mark.X, Separator) + "; " + Number(Mark.Y, Separator) + ")";
    switch (Mark.Kind) {
    case TPointKind::Root:
        return "корень x=" + Number(Mark.X, Separator);
    case TPointKind::Minimum:
        return "минимум " + point;
    case TPointKind::Maximum:
        return "максимум " + point;
    case TPointKind::Intersection:
        return "пересечение " + point;
    case TPointKind::Pole:
        return "полюс x=" + Number(Mark.X, Separator);
    case TPointKind::Jump:
        return "скачок x=" + Number(Mark.X, Separator);
    case TPointKind::Hole:
        return "выколотая точка " + point;
    }
    // This is reached only by a value outside the listed kinds.
    return std::string();
}

std::string MissText(const TMissBand& Band, char Separator) {
    return "точки могут быть пропущены на [" + Number(Band.A, Separator) + "; " +
           Number(Band.B, Separator) + "]";
}

TMarkWorker::TMarkWorker(TUiPost Post, TDone Done)
    : Post(std::move(Post)), Shared(std::make_shared<TShared>()) {
    Shared->Done = std::move(Done);
    // The thread starts last, once Post and Shared are set, because Execute reads both.
    Worker = std::thread([this] { Execute(); });
}

TMarkWorker::~TMarkWorker() {
    {
        // Under the lock, Stop ends the loop. Clearing Done means results already posted find
        // nothing to call, and raising Generation stops a running search at its next check.
        std::lock_guard<std::mutex> lock(Shared->Lock);
        Shared->Stop = true;
        Shared->Pending.reset();
        Shared->Done = nullptr;
        ++Shared->Generation;
    }
    Shared->Wake.notify_all();
    // Joining before the members go matters, because Execute uses Post through this.
    Worker.join();
}

void TMarkWorker::Request(TMarkRequest Request) {
    {
        std::lock_guard<std::mutex> lock(Shared->Lock);
        // A newer request replaces any waiting one. The raised Generation makes a running search
        // see itself cancelled.
        Shared->Pending = std::move(Request);
        ++Shared->Generation;
    }
    Shared->Wake.notify_all();
}

bool TMarkWorker::Busy() const {
    std::lock_guard<std::mutex> lock(Shared->Lock);
    return Shared->Running || Shared->Pending.has_value();
}

void TMarkWorker::Execute() {
    // Posted calls hold their own copy of this pointer, so Lock and Done outlive the worker for
    // results still queued.
    const std::shared_ptr<TShared> shared = Shared;
    for (;;) {
        TMarkRequest request;
        unsigned generation;
        {
            std::unique_lock<std::mutex> lock(shared->Lock);
            shared->Wake.wait(lock, [&] { return shared->Stop || shared->Pending.has_value(); });
            if (shared->Stop) return;
            request = std::move(*shared->Pending);
            shared->Pending.reset();
            generation = shared->Generation;
            shared->Running = true;
        }
        // Generation is atomic, so the search can read it without taking the lock.
        const std::function<bool()> cancelled = [&] { return shared->Generation != generation; };
        TMarks marks;
        const auto start = std::chrono::steady_clock::now();
        try {
            // A cancelled search leaves marks empty, but the generation check below then discards
            // it anyway.
            if (auto found = FindMarks(request, cancelled)) marks = std::move(*found);
        } catch (const std::exception&) {
            marks = TMarks(); // out of memory: no marks rather than a dead thread
        }
        {
            std::lock_guard<std::mutex> lock(shared->Lock);
            shared->Running = false;
            if (shared->Stop) return;
            // The loop goes back, where the newer request is already pending.
            if (shared->Generation != generation) continue; // superseded
        }
        const int time = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
        // Done is read under the lock when the queued call runs, not when it is posted. A worker
        // destroyed in between therefore leaves Done empty, and nothing is called.
        Post([shared, request = std::move(request), marks = std::move(marks), time]() mutable {
            TDone done;
            {
                std::lock_guard<std::mutex> lock(shared->Lock);
                done = shared->Done;
            }
            try {
                if (done) done(request, std::move(marks), time);
            } catch (const std::exception&) {
                // Out of memory taking the marks over: the picture keeps none.
            }
        });
    }
}
