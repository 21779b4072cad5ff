#include "graph/CurvePainter.h"

#include "expr/TreeParser.h"
#include "graph/GridSteps.h"

#include <algorithm>
#include <cmath>
#include <exception>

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

} // namespace

void DrawFunctionLine(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
                      TTreeCustomParser& Parser, TColor Color) {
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
                         const TParamFunc& Range, TColor Color) {
    if (Range.PointCount < 1) return;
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
