/*
 * Shades the region between a formula's curve and the x axis over an interval. DrawArea samples
 * the formula through DefinedValueAt at each pixel column strictly inside the interval and at the
 * interval's ends when they lie in view. It then splits the samples into runs of defined values.
 * For each run of at least two samples it fills two SidePolygon outlines, the part above the axis
 * and the part below, placed on the canvas by TPixelMap. An undefined sample ends a run and leaves
 * a gap, and the fills are clipped to the plot area.
 */
#include "graph/AreaPainter.h"

#include "expr/TreeParser.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace {

// An empty Y marks an x where the formula is undefined.
struct TSample {
    long double X = 0;
    std::optional<long double> Y;
};

// World to the canvas' coordinates, in which a pixel's centre lies half a pixel from its corner.
class TPixelMap {
public:
    // PerX is world units per pixel: a view from −10 to 10 over columns 0 to 400 gives 0.05.
    // DrawArea rejects a zero-width plot before building the map.
    TPixelMap(const TRect& Plot, const TViewRect& View) : Plot(Plot), View(View) {
        PerX = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
        PerY = (View.YMax - View.YMin) / (Plot.Bottom - Plot.Top);
    }
    qreal Column(long double X) const {
        return static_cast<qreal>(Plot.Left + (X - View.XMin) / PerX) + 0.5;
    }
    qreal Row(long double Y) const {
        const long double row = Plot.Bottom - (Y - View.YMin) / PerY;
        // Holding far-off values two pixels past the edges keeps every coordinate finite and
        // small, yet still outside the clip.
        const long double held = std::clamp<long double>(row, Plot.Top - 2, Plot.Bottom + 2);
        return static_cast<qreal>(held) + 0.5;
    }
    // This is the inverse of Column without the half pixel: column 200 in the example above gives
    // x = 0.
    long double XOfColumn(int Column) const { return View.XMin + (Column - Plot.Left) * PerX; }

private:
    TRect Plot;
    TViewRect View;
    long double PerX = 1;
    long double PerY = 1;
};

// One stretch of defined samples: the outline of its part on one side of the axis, closed
// along the axis.
QPolygonF SidePolygon(const std::vector<TSample>& Run, const TPixelMap& Map, bool Above) {
    QPolygonF outline;
    // Values on the other side are pulled onto the axis, so there the outline runs along the axis.
    const auto side = [Above](long double y) {
        return Above ? std::max(y, 0.0L) : std::min(y, 0.0L);
    };
    for (size_t i = 0; i < Run.size(); ++i) {
        const long double x = Run[i].X, y = *Run[i].Y;
        if (i > 0) {
            const long double px = Run[i - 1].X, py = *Run[i - 1].Y;
            // A crossing between two samples: the chord meets the axis there.
            if ((py > 0 && y < 0) || (py < 0 && y > 0))
                outline << QPointF(Map.Column(px + (x - px) * (py / (py - y))), Map.Row(0));
        }
        outline << QPointF(Map.Column(x), Map.Row(side(y)));
    }
    outline << QPointF(Map.Column(Run.back().X), Map.Row(0))
            << QPointF(Map.Column(Run.front().X), Map.Row(0));
    return outline;
}

} // namespace

void DrawArea(TCanvas& Canvas, const TRect& Plot, const TViewRect& View, TTreeCustomParser& Parser,
              long double A, long double B, TColor Color) {
    // A degenerate plot or view draws nothing, and the negated comparisons also reject NaN bounds.
    if (Plot.Right <= Plot.Left || Plot.Bottom <= Plot.Top || !(View.XMax > View.XMin) ||
        !(View.YMax > View.YMin))
        return;
    const long double lo = std::min(A, B), hi = std::max(A, B);
    if (hi < View.XMin || lo > View.XMax) return;
    const TPixelMap map(Plot, View);

    std::vector<TSample> samples;
    // The reserve covers one sample per column plus the two ends.
    samples.reserve(static_cast<size_t>(Plot.Right - Plot.Left) + 3);
    if (lo >= View.XMin) samples.push_back({lo, DefinedValueAt(Parser, lo)});
    for (int column = Plot.Left; column <= Plot.Right; ++column) {
        const long double x = map.XOfColumn(column);
        if (x > lo && x < hi) samples.push_back({x, DefinedValueAt(Parser, x)});
    }
    // The condition hi > lo keeps A = B from adding a second sample, so such an interval never
    // fills anything.
    if (hi <= View.XMax && hi > lo) samples.push_back({hi, DefinedValueAt(Parser, hi)});

    Canvas.SetClipRect(MakeRect(Plot.Left, Plot.Top, Plot.Right + 1, Plot.Bottom + 1));
    std::vector<TSample> run;
    const auto flush = [&] {
        // Fewer than two samples enclose no area.
        if (run.size() >= 2) {
            Canvas.FillPolygon(SidePolygon(run, map, true), Color, AreaAlphaAbove);
            Canvas.FillPolygon(SidePolygon(run, map, false), Color, AreaAlphaBelow);
        }
        run.clear();
    };
    for (const TSample& s : samples) {
        if (s.Y)
            run.push_back(s);
        else
            flush();
    }
    flush();
    Canvas.ClearClipRect();
}
