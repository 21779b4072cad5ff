#include "graph/CurvePainter.h"

#include "expr/TreeParser.h"
#include "graph/GridSteps.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int64_t PixelLimit = 2147483647;

// A parametric curve is sampled in at most this many steps: more cannot be told apart on any
// screen, and a count of two billion (allowed by the function-info window and possible from a
// file) would hold every render for minutes.
constexpr int MaxParametricSteps = 1000000;

void PrepareCanvas(TCanvas& Canvas, const TRect& Plot, TColor Color) {
    Canvas.SetClipRect(MakeRect(Plot.Left, Plot.Top, Plot.Right + 1, Plot.Bottom + 1));
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetPenColor(Color);
}

// Halvings that tell a jump from a steep stretch, and that find the edge of the domain: the
// bracket is then 2^-24 of a column wide. A function that still rises by a pixel over so little
// is drawn as jumping; an edge found so closely is within a pixel in every direction unless the
// function itself runs off the picture there.
constexpr int JumpHalvings = 24;
constexpr int EdgeHalvings = 24;

std::optional<long double> ValueAt(TTreeCustomParser& Parser, long double X) {
    Parser.X = X;
    try {
        const long double y = Parser.Evaluate();
        if (Parser.Error || std::isnan(y)) return std::nullopt;
        return y;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A point of the function: where it is defined, and its value there.
struct TCurvePoint {
    long double X = 0;
    long double Y = 0;
};

// The last point towards Undefined where the function is still defined, starting from Defined.
TCurvePoint DomainEdge(TTreeCustomParser& Parser, TCurvePoint Defined, long double Undefined) {
    for (int i = 0; i < EdgeHalvings; ++i) {
        const long double m = Defined.X + (Undefined - Defined.X) / 2;
        if (m == Defined.X || m == Undefined) break;
        if (const auto y = ValueAt(Parser, m))
            Defined = {m, *y};
        else
            Undefined = m;
    }
    return Defined;
}

// Between two defined samples: none when the function is continuous there at the scale of a
// pixel (Ky rows per unit), else the last points of the two sides of the break.
std::optional<std::pair<TCurvePoint, TCurvePoint>>
FindBreak(TTreeCustomParser& Parser, TCurvePoint Lo, TCurvePoint Hi, long double Ky) {
    for (int i = 0; i < JumpHalvings; ++i) {
        const long double m = Lo.X + (Hi.X - Lo.X) / 2;
        if (m == Lo.X || m == Hi.X) break;
        const auto y = ValueAt(Parser, m);
        if (!y) {
            // Undefined inside: a pole met exactly, or a gap in the domain.
            return std::make_pair(DomainEdge(Parser, Lo, m), DomainEdge(Parser, Hi, m));
        }
        const long double left = std::fabs(*y - Lo.Y) * Ky, right = std::fabs(Hi.Y - *y) * Ky;
        if (!(std::max(left, right) > 1)) return std::nullopt;
        if (left >= right)
            Hi = {m, *y};
        else
            Lo = {m, *y};
    }
    return std::make_pair(Lo, Hi);
}

// A parametric curve's point: its t and its place in pixels right of XMin and above YMin, not
// yet rounded.
struct TCurveSample {
    long double T = 0;
    long double X = 0, Y = 0;
};

// Evaluates (x(t), y(t)) in pixels of the plot area.
class TParametricPixels {
public:
    TParametricPixels(TTreeCustomParser& Parser, TTreeCustomParser& ParserY, const TRect& Plot,
                      const TViewRect& View)
        : Parser(Parser), ParserY(ParserY), View(View), L(Plot.Left), B(Plot.Bottom),
          Ky((Plot.Bottom - Plot.Top) / (View.YMax - View.YMin)),
          Kx((Plot.Right - Plot.Left) / (View.XMax - View.XMin)) {}

    std::optional<TCurveSample> operator()(long double T) {
        Parser.T = ParserY.T = T;
        try {
            const long double x = Parser.Evaluate();
            const long double y = ParserY.Evaluate();
            if (Parser.Error || ParserY.Error || std::isnan(x) || std::isnan(y))
                return std::nullopt;
            return TCurveSample{T, (x - View.XMin) * Kx, (y - View.YMin) * Ky};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    // The pixel as the plain curve rounds it.
    QPoint Pixel(const TCurveSample& S) const {
        const int64_t vx = RoundLimited(S.X, PixelLimit);
        const int64_t vy = RoundLimited(S.Y, PixelLimit);
        return QPoint(static_cast<int>(std::clamp<int64_t>(L + vx, -PixelLimit, PixelLimit)),
                      static_cast<int>(std::clamp<int64_t>(B - vy, -PixelLimit, PixelLimit)));
    }

private:
    TTreeCustomParser& Parser;
    TTreeCustomParser& ParserY;
    const TViewRect& View;
    const int L, B;
    const long double Ky, Kx;
};

long double PixelDistance(const TCurveSample& P, const TCurveSample& Q) {
    return std::max(std::fabs(P.X - Q.X), std::fabs(P.Y - Q.Y));
}

TCurveSample CurveEdge(TParametricPixels& At, TCurveSample Defined, long double Undefined) {
    for (int i = 0; i < EdgeHalvings; ++i) {
        const long double m = Defined.T + (Undefined - Defined.T) / 2;
        if (m == Defined.T || m == Undefined) break;
        if (const auto p = At(m))
            Defined = *p;
        else
            Undefined = m;
    }
    return Defined;
}

std::optional<std::pair<TCurveSample, TCurveSample>>
FindCurveBreak(TParametricPixels& At, TCurveSample Lo, TCurveSample Hi) {
    for (int i = 0; i < JumpHalvings; ++i) {
        const long double m = Lo.T + (Hi.T - Lo.T) / 2;
        if (m == Lo.T || m == Hi.T) break;
        const auto p = At(m);
        if (!p) return std::make_pair(CurveEdge(At, Lo, m), CurveEdge(At, Hi, m));
        const long double left = PixelDistance(Lo, *p), right = PixelDistance(*p, Hi);
        if (!(std::max(left, right) > 1)) return std::nullopt;
        if (left >= right)
            Hi = *p;
        else
            Lo = *p;
    }
    return std::make_pair(Lo, Hi);
}

// Receives a curve's steps into a path.
struct TPathSink {
    TCurvePath& Path;
    void Point(int X, int Y) { Path.push_back({X, Y, false}); }
    void Break() { Path.push_back({0, 0, true}); }
};

// The row of the value Y in the plot area of Grid.
int RowOf(const TColumnGrid& Grid, long double Y) {
    const int64_t v = RoundLimited((Y - Grid.View.YMin) * Grid.Ky, PixelLimit);
    return static_cast<int>(std::clamp<int64_t>(Grid.Plot.Bottom - v, -PixelLimit, PixelLimit));
}

// llrint(V) for |V| < PixelLimit: the same x87 conversion, without the call into the C library
// for every column.
inline int64_t RoundedInRange(long double V) {
#if defined(__x86_64__) || defined(__i386__)
    int64_t r;
    asm("fistpll %0" : "=m"(r) : "t"(V) : "st");
    return r;
#else
    return std::llrint(V);
#endif
}

// RoundLimited(V, PixelLimit) in line.
inline int64_t RoundedPixel(long double V) {
    if (std::isnan(V)) return 0;
    if (V >= static_cast<long double>(PixelLimit)) return PixelLimit;
    if (V <= -static_cast<long double>(PixelLimit)) return -PixelLimit;
    return RoundedInRange(V);
}

// The steps of columns [First, Last) of a function with breaks, into Sink (Point, Break). Has(i)
// and Y(i) tell the sample of column i, asked for columns First − 2 to Last (those that exist).
template <class THas, class TY, class TSink>
void FunctionBreakSteps(TTreeCustomParser& Parser, const TColumnGrid& Grid, size_t First,
                        size_t Last, const THas& Has, const TY& Y, TSink& Sink) {
    const size_t n = Grid.Xs.size();
    const std::vector<long double>& xs = Grid.Xs;
    const int L = Grid.Plot.Left;
    const long double ky = Grid.Ky, kx = Grid.Kx;
    const auto columnOf = [&](long double X) {
        const int64_t v = RoundLimited((X - Grid.View.XMin) / kx, PixelLimit);
        return static_cast<int>(std::clamp<int64_t>(L + v, -PixelLimit, PixelLimit));
    };
    const auto add = [&](int px, long double y) { Sink.Point(px, RowOf(Grid, y)); };
    const auto rise = [&](size_t i) { // rows between samples i − 1 and i; 0 without both
        return i > 0 && i < n && Has(i - 1) && Has(i) ? std::fabs(Y(i) - Y(i - 1)) * ky : 0.0L;
    };
    const long double plotHeight = Grid.Plot.Bottom - Grid.Plot.Top;
    for (size_t i = First; i < Last; ++i) {
        const int px = L + static_cast<int>(i);
        if (!Has(i)) {
            if (i > 0 && Has(i - 1)) {
                // The domain ends between the samples: run on to its edge.
                const TCurvePoint edge = DomainEdge(Parser, {xs[i - 1], Y(i - 1)}, xs[i]);
                if (edge.X != xs[i - 1]) add(columnOf(edge.X), edge.Y);
            }
            Sink.Break();
            continue;
        }
        if (i > 0 && !Has(i - 1)) {
            // The domain begins between the samples: start at its edge.
            const TCurvePoint edge = DomainEdge(Parser, {xs[i], Y(i)}, xs[i - 1]);
            if (edge.X != xs[i]) add(columnOf(edge.X), edge.Y);
        } else if (i > 0) {
            const long double step = rise(i);
            const bool jump =
                step > plotHeight || (step > 2 && rise(i - 1) < step / 8 && rise(i + 1) < step / 8);
            if (jump) {
                if (const auto sides =
                        FindBreak(Parser, {xs[i - 1], Y(i - 1)}, {xs[i], Y(i)}, ky)) {
                    add(columnOf(sides->first.X), sides->first.Y);
                    Sink.Break();
                    add(columnOf(sides->second.X), sides->second.Y);
                }
            }
        }
        add(px, Y(i));
    }
}

// The steps of a parametric curve into Sink (Point, Break): the samples first, at the same t with
// and without Breaks.
template <class TSink>
void ParametricSteps(TTreeCustomParser& Parser, TTreeCustomParser& ParserY, const TRect& Plot,
                     const TViewRect& View, const TParamFunc& Range, bool Breaks, TSink& Sink) {
    if (Range.PointCount < 1) return;
    TParametricPixels at(Parser, ParserY, Plot, View);
    const int steps = std::min(Range.PointCount, MaxParametricSteps);
    const long double tstep = (std::fabs(Range.MinT) + std::fabs(Range.MaxT)) / steps;
    std::vector<std::optional<TCurveSample>> samples;
    std::vector<long double> ts;
    long double t = Range.MinT;
    for (int64_t left = int64_t(steps) + 2; t < Range.MaxT + tstep && left > 0; --left) {
        ts.push_back(t);
        samples.push_back(at(t));
        const long double next = t + tstep;
        if (!(next > t)) break; // the step is lost in the resolution of t
        t = next;
    }
    const auto add = [&](const TCurveSample& S) {
        const QPoint p = at.Pixel(S);
        Sink.Point(p.x(), p.y());
    };
    if (!Breaks) {
        for (const auto& sample : samples) {
            if (sample)
                add(*sample);
            else
                Sink.Break();
        }
        return;
    }
    const auto gap = [&](size_t i) { // pixels between samples i − 1 and i; 0 without both
        return i > 0 && i < samples.size() && samples[i - 1] && samples[i]
                   ? PixelDistance(*samples[i - 1], *samples[i])
                   : 0.0L;
    };
    const long double size = std::max(Plot.Right - Plot.Left, Plot.Bottom - Plot.Top);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!samples[i]) {
            if (i > 0 && samples[i - 1]) {
                const TCurveSample edge = CurveEdge(at, *samples[i - 1], ts[i]);
                if (edge.T != ts[i - 1]) add(edge);
            }
            Sink.Break();
            continue;
        }
        if (i > 0 && !samples[i - 1]) {
            const TCurveSample edge = CurveEdge(at, *samples[i], ts[i - 1]);
            if (edge.T != ts[i]) add(edge);
        } else if (i > 0) {
            const long double step = gap(i);
            if (step > size || (step > 2 && gap(i - 1) < step / 8 && gap(i + 1) < step / 8)) {
                if (const auto sides = FindCurveBreak(at, *samples[i - 1], *samples[i])) {
                    add(sides->first);
                    Sink.Break();
                    add(sides->second);
                }
            }
        }
        add(*samples[i]);
    }
}

// The values at Xs[0 .. Count) into Ys, NaN where the function is undefined: what ValueAt
// gives at each x (never a NaN where defined), found a run at a time. The sweep stops at a
// sample that faults or raises; from there the samples are evaluated one at a time up to the
// next defined one (a sweep would stop at each of an undefined stretch), and the sweep goes on
// after it.
void SampleRun(TTreeCustomParser& Parser, const long double* Xs, size_t Count, long double* Ys) {
    size_t i = 0;
    while (i < Count) {
        size_t done = i;
        try {
            done = i + Parser.EvaluateSweep(Xs + i, Ys + i, Count - i);
        } catch (const std::exception&) {
            done = i; // not expected of the sweep; the samples one at a time decide
        }
        for (i = done; i < Count;) {
            const auto y = ValueAt(Parser, Xs[i]);
            Ys[i++] = y ? *y : std::numeric_limits<long double>::quiet_NaN();
            if (y) break;
        }
    }
}

} // namespace

TColumnGrid::TColumnGrid(const TRect& Plot, const TViewRect& View)
    : Plot(Plot), View(View), Kx((View.XMax - View.XMin) / (Plot.Right - Plot.Left)),
      Ky((Plot.Bottom - Plot.Top) / (View.YMax - View.YMin)) {
    const int columns = Plot.Right >= Plot.Left ? Plot.Right - Plot.Left + 1 : 0;
    Xs.resize(columns);
    long double x = View.XMin;
    for (int i = 0; i < columns; ++i) {
        Xs[i] = x;
        x += Kx;
    }
}

void AppendFunctionPath(TTreeCustomParser& Parser, const TColumnGrid& Grid, size_t First,
                        size_t Last, bool Breaks, TPathScratch& Scratch, TCurvePath& Path) {
    const size_t n = Grid.Xs.size();
    Last = std::min(Last, n);
    if (First >= Last) return;
    // Breaks look two columns back and one ahead.
    const size_t s0 = Breaks ? (First >= 2 ? First - 2 : 0) : First;
    const size_t s1 = Breaks ? std::min(Last + 1, n) : Last;
    Scratch.Ys.resize(s1 - s0);
    SampleRun(Parser, Grid.Xs.data() + s0, s1 - s0, Scratch.Ys.data());
    if (Breaks) {
        Path.reserve(Path.size() + (Last - First) + 8);
        const auto has = [&](size_t i) { return !std::isnan(Scratch.Ys[i - s0]); };
        const auto y = [&](size_t i) { return Scratch.Ys[i - s0]; };
        TPathSink sink{Path};
        FunctionBreakSteps(Parser, Grid, First, Last, has, y, sink);
        return;
    }
    // A step per column: a point where the sample is defined, else a break.
    const size_t count = Last - First;
    const size_t at = Path.size();
    Path.resize(at + count);
    TPathStep* const steps = Path.data() + at;
    const long double* const ys = Scratch.Ys.data();
    const long double yMin = Grid.View.YMin, ky = Grid.Ky;
    const int64_t bottom = Grid.Plot.Bottom;
    const int left = Grid.Plot.Left + static_cast<int>(First);
    for (size_t k = 0; k < count; ++k) {
        // RowOf(Grid, ys[k]): a row well inside the limit rounded in one instruction, the rest
        // (and an undefined sample, whose NaN fails the quiet comparison) apart.
        const long double v = (ys[k] - yMin) * ky;
        int64_t rounded;
        if (__builtin_isless(std::fabs(v), static_cast<long double>(PixelLimit))) [[likely]] {
            rounded = RoundedInRange(v);
        } else if (std::isnan(ys[k])) {
            steps[k] = {0, 0, true};
            continue;
        } else {
            rounded = RoundedPixel(v);
        }
        steps[k] = {
            left + static_cast<int>(k),
            static_cast<int>(std::clamp<int64_t>(bottom - rounded, -PixelLimit, PixelLimit)),
            false};
    }
}

void AppendParametricPath(TTreeCustomParser& Parser, TTreeCustomParser& ParserY, const TRect& Plot,
                          const TViewRect& View, const TParamFunc& Range, bool Breaks,
                          TCurvePath& Path) {
    TPathSink sink{Path};
    ParametricSteps(Parser, ParserY, Plot, View, Range, Breaks, sink);
}

TPathPainter::TPathPainter(TCanvas& Canvas, const TRect& Plot, TColor Color, bool Parametric)
    : Canvas(Canvas), Color(Color), Parametric(Parametric), Height(Canvas.Height()),
      Raster(!Canvas.Vector() && !Canvas.SmoothLines()), PlotTop(Plot.Top),
      PlotBottom(Plot.Bottom) {
    PrepareCanvas(Canvas, Plot, Color);
}

void TPathPainter::Point(int X, int Y) {
    // A segment covers only rows between its ends; on a raster, one wholly above or below the
    // plot area has no pixel inside it.
    const bool skipped =
        HasPrevious &&
        ((PrevY < 0 && Y < 0) || (Parametric ? PrevX < 0 && X < 0 : PrevY > Height && Y > Height) ||
         (Raster && ((PrevY < PlotTop && Y < PlotTop) || (PrevY > PlotBottom && Y > PlotBottom))));
    if (HasPrevious && !skipped) {
        if (Raster && Y == PrevY && X > PrevX) {
            // Segments along a row to the right cover the pixels of one line from the first
            // start to the last end: drawn as one.
            if (!RunOpen) {
                RunOpen = true;
                RunPenAtStart = PenAtPrevious;
                RunFromX = PrevX;
            }
        } else {
            FlushRun();
            if (!PenAtPrevious) Canvas.MoveTo(PrevX, PrevY);
            Canvas.LineTo(X, Y);
        }
        PenAtPrevious = true;
    } else {
        FlushRun();
        PenAtPrevious = false;
    }
    HasPrevious = true;
    PrevX = X;
    PrevY = Y;
}

void TPathPainter::FlushRun() {
    if (!RunOpen) return;
    RunOpen = false;
    if (!RunPenAtStart) Canvas.MoveTo(RunFromX, PrevY);
    Canvas.LineTo(PrevX, PrevY);
}

void TPathPainter::Draw(const TCurvePath& Piece) {
    for (const TPathStep& s : Piece) {
        if (s.Break)
            Break();
        else
            Point(s.X, s.Y);
    }
}

void TPathPainter::Finish() {
    FlushRun();
    // The last segment leaves out its end pixel; set it.
    if (HasPrevious) Canvas.SetPixel(PrevX, PrevY, Color);
    Canvas.ClearClipRect();
}

void DrawFunctionLine(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                      TTreeCustomParser& Parser, TColor Color, bool Breaks) {
    TPathPainter painter(Canvas, Plot, Color, false);
    const TColumnGrid grid(Plot, View);
    TPathScratch scratch;
    TCurvePath path;
    AppendFunctionPath(Parser, grid, 0, grid.Xs.size(), Breaks, scratch, path);
    painter.Draw(path);
    painter.Finish();
}

void DrawParametricCurve(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                         TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                         const TParamFunc& Range, TColor Color, bool Breaks) {
    if (Range.PointCount < 1) return;
    TPathPainter painter(Canvas, Plot, Color, true);
    TCurvePath path;
    AppendParametricPath(Parser, ParserY, Plot, View, Range, Breaks, path);
    painter.Draw(path);
    painter.Finish();
}

// ---- The per-point reference: each sample evaluated on its own and drawn as it comes.

void DrawFunctionLinePerPoint(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                              TTreeCustomParser& Parser, TColor Color, bool Breaks) {
    TPathPainter painter(Canvas, Plot, Color, false);
    const TColumnGrid grid(Plot, View);
    if (Breaks) {
        std::vector<std::optional<long double>> ys;
        for (const long double x : grid.Xs)
            ys.push_back(ValueAt(Parser, x));
        FunctionBreakSteps(
            Parser, grid, 0, ys.size(), [&](size_t i) { return ys[i].has_value(); },
            [&](size_t i) { return *ys[i]; }, painter);
        painter.Finish();
        return;
    }
    Parser.X = View.XMin;
    for (int px = Plot.Left; px <= Plot.Right; ++px) {
        long double y = 0;
        bool valid;
        try {
            y = Parser.Evaluate();
            valid = !Parser.Error && !std::isnan(y);
        } catch (const std::exception&) {
            valid = false;
        }
        if (valid)
            painter.Point(px, RowOf(grid, y));
        else
            painter.Break();
        Parser.X += grid.Kx;
    }
    painter.Finish();
}

void DrawParametricCurvePerPoint(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                                 TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                                 const TParamFunc& Range, TColor Color, bool Breaks) {
    if (Range.PointCount < 1) return;
    TPathPainter painter(Canvas, Plot, Color, true);
    ParametricSteps(Parser, ParserY, Plot, View, Range, Breaks, painter);
    painter.Finish();
}
