#include "graph/GridPainter.h"

#include "graph/Borders.h"
#include "graph/GridSteps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int64_t Int64Top = std::numeric_limits<int64_t>::max();
constexpr long double AxisTolerance = 1e-10L;

// Grid values from `start` on in `step`s while they stay at most `last`. A step lost in the
// resolution of a huge value, or more values than the pixels could show, end the walk.
class TGridWalk {
public:
    TGridWalk(long double start, long double step, long double last, int64_t pixels)
        : Value(start), Step(step), Last(last), Left(4 * pixels + 16) {}

    bool Going() const { return Value <= Last && Left > 0; }
    void Next() {
        const long double next = Value + Step;
        Left = next > Value ? Left - 1 : 0;
        Value = next;
    }

    long double Value;

private:
    long double Step;
    long double Last;
    int64_t Left;
};

QString NumberText(long double v, const TGraphLook& Look, char Separator) {
    return QString::fromStdString(AxisNumberText(v, Look.FracPartLen, Separator));
}

// The numbers along one edge of the plot area, each set whole inside its clip: a number whose
// ink the clip would cut is moved inside along the edge, and left out when it does not fit
// across the edge or when, moved, its ink would touch a neighbour's.
class TEdgeNumbers {
public:
    // Along: true for numbers side by side (below the plot area), false for numbers one above
    // the other (left of it).
    TEdgeNumbers(TCanvas& Canvas, const TRect& Clip, bool Along)
        : Canvas(Canvas), Clip(Clip), Along(Along) {}

    // A number whose cell would start at X, Y.
    void Add(int X, int Y, const QString& Text) {
        const TRect ink = Canvas.TextInk(X, Y, Text);
        const bool across = Along ? ink.Top >= Clip.Top && ink.Bottom <= Clip.Bottom
                                  : ink.Left >= Clip.Left && ink.Right <= Clip.Right;
        const int low = Along ? Clip.Left : Clip.Top, high = Along ? Clip.Right : Clip.Bottom;
        const int start = Along ? ink.Left : ink.Top;
        const int size = Along ? ink.Width() : ink.Height();
        if (!across || high - low < size) return;
        const int shift = std::clamp(start, low, high - size) - start;
        Numbers.push_back(
            {Along ? X + shift : X, Along ? Y : Y + shift, start + shift, size, shift != 0, Text});
    }

    // Draws the numbers added, in the order added.
    void Draw() {
        for (size_t i = 0; i < Numbers.size(); ++i) {
            const TNumber& n = Numbers[i];
            if (n.Moved && ((i > 0 && Touch(Numbers[i - 1], n)) ||
                            (i + 1 < Numbers.size() && Touch(n, Numbers[i + 1]))))
                continue;
            Canvas.TextRect(Clip, n.X, n.Y, n.Text);
        }
    }

private:
    struct TNumber {
        int X, Y;  // the cell's corner, moved
        int Start; // the ink's start along the edge, moved
        int Size;  // the ink's extent along the edge
        bool Moved;
        QString Text;
    };

    // True when the inks of two numbers overlap along the edge.
    static bool Touch(const TNumber& a, const TNumber& b) {
        return a.Start < b.Start + b.Size && b.Start < a.Start + a.Size;
    }

    TCanvas& Canvas;
    TRect Clip;
    bool Along;
    std::vector<TNumber> Numbers;
};

void Line(TCanvas& Canvas, int x0, int y0, int x1, int y1) {
    Canvas.MoveTo(x0, y0);
    Canvas.LineTo(x1, y1);
}

// Horizontal lines, the x axis and the numbers left of the plot area; returns the y step.
long double DrawHorizontalLines(TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                                const TRect& Work, const TViewRect& View, char Separator) {
    const int L = Plot.Left, T = Plot.Top, R = Plot.Right, B = Plot.Bottom;
    const int h = Canvas.TextHeight(QStringLiteral("Xy"));
    const long double ky = (B - T) / (View.YMax - View.YMin);
    const long double step = GridStepY(Canvas, Plot, View);
    const int hh = h / 2;
    // The corner below the numbers' column and left of those below the plot area is free: a
    // number on the bottom line may reach into it.
    TEdgeNumbers numbers(Canvas, MakeRect(Work.Left, Work.Top, L, Work.Bottom), false);
    for (TGridWalk v(std::trunc(View.YMin / step) * step, step, View.YMax, B - T); v.Going();
         v.Next()) {
        const int64_t o = TruncLimited(ky * (v.Value - View.YMin), Int64Top);
        if (o < 0) continue;
        const int y = static_cast<int>(B - o);
        if (Look.GridStyle.Contains(gsXAxis) && std::fabs(v.Value) < AxisTolerance) {
            Canvas.SetPenColor(Look.ColorAxis);
            Line(Canvas, L, y, R + 1, y);
            Canvas.SetPenColor(Look.ColorGrid);
            Canvas.TextOut(R - 10, y - 17, QStringLiteral("x"));
        } else if (Look.GridStyle.Contains(gsXGrid)) {
            Line(Canvas, L, y, R + 1, y);
        }
        if (Look.NumbVert) {
            const QString text = NumberText(v.Value, Look, Separator);
            numbers.Add(L - Canvas.TextWidth(text) - 3, y - hh, text);
        }
    }
    numbers.Draw();
    return step;
}

// Vertical lines with their ticks, the y axis, the minor lines (MinorStep world units apart,
// none when 0) and the numbers below the plot area.
void DrawVerticalLines(TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                       const TRect& Work, const TViewRect& View, long double MinorStep,
                       char Separator) {
    const int L = Plot.Left, T = Plot.Top, R = Plot.Right, B = Plot.Bottom;
    const bool minorLines = Look.GridStyle.Contains(gsYGrid);
    const long double kpx = (R - L) / (View.XMax - View.XMin);
    const long double step = NumberStepX(Canvas, Look, Plot, View);
    const long double u = View.XMin / step;
    const long double start = u > 0 ? std::trunc(u) * step + step : std::trunc(u) * step - step;
    const long double mpx = MinorStep * kpx;
    // Minor lines closer than a quarter pixel would only fill the area; the loops stay bounded.
    const bool drawMinor = minorLines && mpx >= 0.25L;
    int previous = L;
    TEdgeNumbers numbers(Canvas, MakeRect(L, B + 1, Work.Right, Work.Bottom), true);
    for (TGridWalk v(start, step, View.XMax, R - L); v.Going(); v.Next()) {
        const int64_t o = TruncLimited(kpx * (v.Value - View.XMin), Int64Top);
        if (o < 0) continue;
        const int x = static_cast<int>(L + o);
        if (Look.GridStyle.Contains(gsYAxis) && std::fabs(v.Value) < AxisTolerance) {
            Canvas.SetPenColor(Look.ColorAxis);
            Line(Canvas, x - 1, T, x - 1, B + 5);
            Canvas.SetPenColor(Look.ColorGrid);
            Canvas.TextOut(x + 3, T - 1, QStringLiteral("y"));
        } else if (Look.GridStyle.Contains(gsYGrid)) {
            Line(Canvas, x, T, x, B + 1);
            Canvas.SetPenColor(Look.ColorAxis);
            Canvas.LineTo(x, B + 5);
            Canvas.SetPenColor(Look.ColorGrid);
        }
        if (minorLines) {
            if (drawMinor)
                for (long double m = x - mpx; m - 1 >= previous; m -= mpx)
                    Line(Canvas, static_cast<int>(m), T, static_cast<int>(m), B + 1);
            previous = x;
        }
        if (Look.NumbHoriz) {
            const QString text = NumberText(v.Value, Look, Separator);
            numbers.Add(x - Canvas.TextWidth(text) / 2, B + 4, text);
        }
    }
    numbers.Draw();
    if (drawMinor)
        for (long double m = previous + mpx; m < R; m += mpx)
            Line(Canvas, static_cast<int>(m), T, static_cast<int>(m), B + 1);
}

} // namespace

long double GridStepY(const TCanvas& Canvas, const TRect& Plot, const TViewRect& View) {
    const int h = Canvas.TextHeight(QStringLiteral("Xy"));
    const long double ky = (Plot.Bottom - Plot.Top) / (View.YMax - View.YMin);
    return HorizontalGridStep(RoundLimited(1e6L * ky / h, Int64Top));
}

long double NumberStepX(const TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                        const TViewRect& View) {
    const int w = Canvas.TextWidth(QString::fromStdString(SampleLabel(Look.FracPartLen)));
    const long double kpx = (Plot.Right - Plot.Left) / (View.XMax - View.XMin);
    return NumberStepX(RoundLimited(1e6L * kpx / w, Int64Top));
}

int NeededFracPartLen(const TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot,
                      const TViewRect& View) {
    const bool extents = View.XMax - View.XMin > 0 && View.YMax - View.YMin > 0 &&
                         Plot.Right > Plot.Left && Plot.Bottom > Plot.Top;
    if (!extents) return 0;
    int decimals = 0;
    if (Look.NumbVert) decimals = StepDecimals(GridStepY(Canvas, Plot, View));
    if (Look.NumbHoriz)
        decimals = std::max(decimals, StepDecimals(NumberStepX(Canvas, Look, Plot, View)));
    // FracPartLen n shows n + 1 decimals.
    return std::clamp(decimals - 1, 0, MaxFracPartLen);
}

void DrawGrid(TCanvas& Canvas, const TGraphLook& Look, const TRect& Plot, const TRect& Work,
              const TViewRect& View, char Separator) {
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetPenColor(Look.ColorGrid);
    Canvas.SetBrushStyle(bsClear);
    const bool extents = View.XMax - View.XMin > 0 && View.YMax - View.YMin > 0 &&
                         Plot.Right > Plot.Left && Plot.Bottom > Plot.Top;
    long double minorStep = 0;
    if (extents && (!Look.GridStyle.Empty() || Look.NumbVert))
        minorStep = DrawHorizontalLines(Canvas, Look, Plot, Work, View, Separator);
    if (extents && (!Look.GridStyle.Empty() || Look.NumbHoriz))
        DrawVerticalLines(Canvas, Look, Plot, Work, View, minorStep, Separator);
    TRect frame = MakeRect(Plot.Left - 1, Plot.Top - 1, Plot.Right + 1, Plot.Bottom + 1);
    DrawBorder(Canvas, Look.GraphBorder, Look.ColorBorder, frame);
}
