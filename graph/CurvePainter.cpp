#include "graph/CurvePainter.h"

#include "expr/TreeParser.h"
#include "graph/GridSteps.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int64_t PixelLimit = 2147483647;

// A parametric curve is sampled in at most this many steps: more cannot be told apart on any
// screen, and a count of two billion (allowed by the function-info window and possible from a
// file) would hold every render for minutes.
constexpr int MaxParametricSteps = 1000000;

// Joins the valid samples of a curve: each new point is joined to the previous one unless the
// caller says the segment is off the picture; a break forgets the previous point.
class TPolyline {
public:
    explicit TPolyline(TCanvas& Canvas) : Canvas(Canvas) {}

    void Add(int x, int y, bool DrawSegment) {
        if (HasPrevious && DrawSegment) {
            if (!PenAtPrevious) Canvas.MoveTo(PrevX, PrevY);
            Canvas.LineTo(x, y);
            PenAtPrevious = true;
        } else {
            PenAtPrevious = false;
        }
        HasPrevious = true;
        PrevX = x;
        PrevY = y;
    }
    void Break() { HasPrevious = false; }
    bool HasPrevious = false;
    int PrevX = 0;
    int PrevY = 0;

    // The last segment leaves out its end pixel; set it.
    void Finish(TColor Color) {
        if (HasPrevious) Canvas.SetPixel(PrevX, PrevY, Color);
    }

private:
    TCanvas& Canvas;
    bool PenAtPrevious = false;
};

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

void DrawFunctionWithBreaks(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                            TTreeCustomParser& Parser, TColor Color) {
    const int L = Plot.Left, R = Plot.Right, B = Plot.Bottom;
    PrepareCanvas(Canvas, Plot, Color);
    const long double ky = (B - Plot.Top) / (View.YMax - View.YMin);
    const long double kx = (View.XMax - View.XMin) / (R - L);
    const int height = Canvas.Height();
    // The samples first, at the same x as without breaks, so that a curve without breaks
    // comes out the same.
    std::vector<std::optional<long double>> ys;
    std::vector<long double> xs;
    ys.reserve(R - L + 1);
    xs.reserve(R - L + 1);
    long double x = View.XMin;
    for (int px = L; px <= R; ++px) {
        xs.push_back(x);
        ys.push_back(ValueAt(Parser, x));
        x += kx;
    }
    TPolyline line(Canvas);
    const auto rowOf = [&](long double y) {
        const int64_t v = RoundLimited((y - View.YMin) * ky, PixelLimit);
        return static_cast<int>(std::clamp<int64_t>(B - v, -PixelLimit, PixelLimit));
    };
    const auto columnOf = [&](long double X) {
        const int64_t v = RoundLimited((X - View.XMin) / kx, PixelLimit);
        return static_cast<int>(std::clamp<int64_t>(L + v, -PixelLimit, PixelLimit));
    };
    const auto add = [&](int px, long double y) {
        const int py = rowOf(y);
        const bool offPicture = line.HasPrevious && ((line.PrevY < 0 && py < 0) ||
                                                     (line.PrevY > height && py > height));
        line.Add(px, py, !offPicture);
    };
    const auto rise = [&](size_t i) { // rows between samples i − 1 and i; 0 without both
        return i > 0 && i < ys.size() && ys[i - 1] && ys[i] ? std::fabs(*ys[i] - *ys[i - 1]) * ky
                                                            : 0.0L;
    };
    const long double plotHeight = B - Plot.Top;
    for (size_t i = 0; i < ys.size(); ++i) {
        const int px = L + static_cast<int>(i);
        if (!ys[i]) {
            if (i > 0 && ys[i - 1]) {
                // The domain ends between the samples: run on to its edge.
                const TCurvePoint edge = DomainEdge(Parser, {xs[i - 1], *ys[i - 1]}, xs[i]);
                if (edge.X != xs[i - 1]) add(columnOf(edge.X), edge.Y);
            }
            line.Break();
            continue;
        }
        if (i > 0 && !ys[i - 1]) {
            // The domain begins between the samples: start at its edge.
            const TCurvePoint edge = DomainEdge(Parser, {xs[i], *ys[i]}, xs[i - 1]);
            if (edge.X != xs[i]) add(columnOf(edge.X), edge.Y);
        } else if (i > 0) {
            const long double step = rise(i);
            const bool jump =
                step > plotHeight || (step > 2 && rise(i - 1) < step / 8 && rise(i + 1) < step / 8);
            if (jump) {
                if (const auto sides =
                        FindBreak(Parser, {xs[i - 1], *ys[i - 1]}, {xs[i], *ys[i]}, ky)) {
                    add(columnOf(sides->first.X), sides->first.Y);
                    line.Break();
                    add(columnOf(sides->second.X), sides->second.Y);
                }
            }
        }
        add(px, *ys[i]);
    }
    line.Finish(Color);
    Canvas.ClearClipRect();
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

void DrawParametricWithBreaks(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                              TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                              const TParamFunc& Range, TColor Color) {
    PrepareCanvas(Canvas, Plot, Color);
    TParametricPixels at(Parser, ParserY, Plot, View);
    const int steps = std::min(Range.PointCount, MaxParametricSteps);
    const long double tstep = (std::fabs(Range.MinT) + std::fabs(Range.MaxT)) / steps;
    // The samples first, at the same t as without breaks.
    std::vector<std::optional<TCurveSample>> samples;
    std::vector<long double> ts;
    long double t = Range.MinT;
    for (int64_t left = int64_t(steps) + 2; t < Range.MaxT + tstep && left > 0; --left) {
        ts.push_back(t);
        samples.push_back(at(t));
        const long double next = t + tstep;
        if (!(next > t)) break;
        t = next;
    }
    TPolyline line(Canvas);
    const auto add = [&](const TCurveSample& S) {
        const QPoint p = at.Pixel(S);
        const bool offPicture =
            line.HasPrevious && ((line.PrevY < 0 && p.y() < 0) || (line.PrevX < 0 && p.x() < 0));
        line.Add(p.x(), p.y(), !offPicture);
    };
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
            line.Break();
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
                    line.Break();
                    add(sides->second);
                }
            }
        }
        add(*samples[i]);
    }
    line.Finish(Color);
    Canvas.ClearClipRect();
}

} // namespace

void DrawFunctionLine(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                      TTreeCustomParser& Parser, TColor Color, bool Breaks) {
    if (Breaks) {
        DrawFunctionWithBreaks(Canvas, Plot, View, Parser, Color);
        return;
    }
    const int L = Plot.Left, R = Plot.Right, B = Plot.Bottom;
    PrepareCanvas(Canvas, Plot, Color);
    const long double ky = (B - Plot.Top) / (View.YMax - View.YMin);
    const long double kx = (View.XMax - View.XMin) / (R - L);
    const int height = Canvas.Height();
    TPolyline line(Canvas);
    Parser.X = View.XMin;
    for (int px = L; px <= R; ++px) {
        long double y = 0;
        bool valid;
        try {
            y = Parser.Evaluate();
            valid = !Parser.Error && !std::isnan(y);
        } catch (const std::exception&) {
            valid = false;
        }
        if (valid) {
            const int64_t v = RoundLimited((y - View.YMin) * ky, PixelLimit);
            const int py = static_cast<int>(std::clamp<int64_t>(B - v, -PixelLimit, PixelLimit));
            const bool offPicture = line.HasPrevious && ((line.PrevY < 0 && py < 0) ||
                                                         (line.PrevY > height && py > height));
            line.Add(px, py, !offPicture);
        } else {
            line.Break();
        }
        Parser.X += kx;
    }
    line.Finish(Color);
    Canvas.ClearClipRect();
}

void DrawParametricCurve(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                         TTreeCustomParser& Parser, TTreeCustomParser& ParserY,
                         const TParamFunc& Range, TColor Color, bool Breaks) {
    if (Range.PointCount < 1) return;
    if (Breaks) {
        DrawParametricWithBreaks(Canvas, Plot, View, Parser, ParserY, Range, Color);
        return;
    }
    const int L = Plot.Left, B = Plot.Bottom;
    PrepareCanvas(Canvas, Plot, Color);
    const long double ky = (B - Plot.Top) / (View.YMax - View.YMin);
    const long double kxp = (Plot.Right - L) / (View.XMax - View.XMin);
    const int steps = std::min(Range.PointCount, MaxParametricSteps);
    const long double tstep = (std::fabs(Range.MinT) + std::fabs(Range.MaxT)) / steps;
    TPolyline line(Canvas);
    Parser.T = Range.MinT;
    ParserY.T = Parser.T;
    for (int64_t samples = int64_t(steps) + 2; Parser.T < Range.MaxT + tstep && samples > 0;
         --samples) {
        long double x = 0, y = 0;
        bool valid;
        try {
            x = Parser.Evaluate();
            y = ParserY.Evaluate();
            valid = !Parser.Error && !ParserY.Error && !std::isnan(x) && !std::isnan(y);
        } catch (const std::exception&) {
            valid = false;
        }
        if (valid) {
            const int64_t vy = RoundLimited((y - View.YMin) * ky, PixelLimit);
            const int64_t vx = RoundLimited((x - View.XMin) * kxp, PixelLimit);
            const int py = static_cast<int>(std::clamp<int64_t>(B - vy, -PixelLimit, PixelLimit));
            const int px = static_cast<int>(std::clamp<int64_t>(L + vx, -PixelLimit, PixelLimit));
            const bool offPicture =
                line.HasPrevious && ((line.PrevY < 0 && py < 0) || (line.PrevX < 0 && px < 0));
            line.Add(px, py, !offPicture);
        } else {
            line.Break();
        }
        const long double next = Parser.T + tstep;
        if (!(next > Parser.T)) break; // the step is lost in the resolution of t
        Parser.T = next;
        ParserY.T = Parser.T;
    }
    line.Finish(Color);
    Canvas.ClearClipRect();
}
