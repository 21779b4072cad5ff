#include "analysis/SpecialPoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

namespace {

constexpr long double Eps = LDBL_EPSILON;

int Sign(long double V) {
    return (V > 0) - (V < 0);
}

struct TSample {
    long double X = 0;
    long double F = 0;
    long double D = 0;
    bool HasF = false;
    bool HasD = false;
    bool Estimated = false; // D is a difference quotient, not the symbolic slope
};

// F and its slope at X; Step is the base cell's width, which scales the difference quotient
// standing in for an unknown slope.
TSample SampleAt(const TRealFunction& F, const TRealFunction& Slope, long double X,
                 long double Step) {
    TSample s;
    s.X = X;
    if (const auto v = F(X)) {
        s.F = *v;
        s.HasF = true;
    } else {
        return s;
    }
    if (Slope) {
        if (const auto d = Slope(X)) {
            s.D = *d;
            s.HasD = true;
            return s;
        }
    }
    // No symbolic slope here: a central difference, one-sided at the edge of the domain.
    const long double h = std::max(Step * 1e-4L, 64 * Eps * std::fabs(X));
    const auto l = F(X - h), r = F(X + h);
    if (l && r)
        s.D = (*r - *l) / (2 * h);
    else if (r)
        s.D = (*r - s.F) / h;
    else if (l)
        s.D = (s.F - *l) / h;
    else
        return s;
    s.HasD = std::isfinite(s.D);
    s.Estimated = true;
    return s;
}

// The base grid's I-th sample (at X) when it is known beforehand.
using TGridSource = std::function<TSample(int I, long double X)>;

// Samples a function and its slope over [A, B], halving cells where the samples leave room for
// points the cell's ends do not show.
class TScan {
public:
    TScan(const TRealFunction& F, const TRealFunction& Slope, long double A, long double B,
          const TScanSettings& Settings)
        : F(F), Slope(Slope), A(A), B(B), Settings(Settings),
          Step((B - A) / std::max(Settings.Cells, 1)) {}

    void Run(const TGridSource& Grid) {
        const int n = std::max(Settings.Cells, 1);
        Budget = Settings.ExtraEvaluations;
        Samples.reserve(static_cast<size_t>(n) + 1);
        const auto sample = [&](int i) {
            const long double x = ScanGridPoint(A, B, n, i);
            return Grid ? Grid(i, x) : At(x);
        };
        TSample previous = sample(0);
        Samples.push_back(previous);
        for (int i = 1; i <= n; ++i) {
            const TSample next = sample(i);
            Refine(previous, next, 0);
            Samples.push_back(next);
            previous = next;
        }
    }

    TSample At(long double X) const { return SampleAt(F, Slope, X, Step); }

    const TRealFunction& F;
    const TRealFunction& Slope;
    const long double A, B;
    const TScanSettings& Settings;
    const long double Step; // the base cell's width
    std::vector<TSample> Samples;
    std::vector<std::pair<long double, long double>> Unresolved;

private:
    // Whether the cubic through the ends' values and slopes has hidden turns or zeros in the
    // cell: two extrema inside, or a pair of zeros between ends of one sign.
    static bool RoomForHidden(const TSample& a, const TSample& b) {
        if (!a.HasF || !b.HasF || !a.HasD || !b.HasD) return false;
        const long double h = b.X - a.X;
        const long double f0 = a.F, f1 = b.F, s0 = h * a.D, s1 = h * b.D;
        // A sign change between slopes of one sign against the secant: a pole's signature,
        // left to the root search, which tells poles from roots.
        if (Sign(f0) * Sign(f1) < 0 && Sign(s0) == Sign(s1) && Sign(f1 - f0) != Sign(s0))
            return false;
        const long double c2 = 3 * (f1 - f0) - 2 * s0 - s1;
        const long double c3 = 2 * (f0 - f1) + s0 + s1;
        // p'(t) = s0 + 2 c2 t + 3 c3 t², its zeros inside (0, 1).
        long double t[2];
        int count = 0;
        const long double qa = 3 * c3, qb = 2 * c2, qc = s0;
        if (std::fabs(qa) <= Eps * (std::fabs(qb) + std::fabs(qc))) {
            if (qb != 0) t[count++] = -qc / qb;
        } else {
            const long double disc = qb * qb - 4 * qa * qc;
            if (disc >= 0) {
                const long double r = std::sqrt(disc);
                t[count++] = (-qb - r) / (2 * qa);
                t[count++] = (-qb + r) / (2 * qa);
            }
        }
        int inside = 0;
        bool zeroPair = false;
        for (int i = 0; i < count; ++i) {
            if (!(t[i] > 0 && t[i] < 1)) continue;
            ++inside;
            const long double u = t[i];
            const long double p = f0 + s0 * u + c2 * u * u + c3 * u * u * u;
            if (Sign(f0) != 0 && Sign(f0) == Sign(f1) && Sign(p) == -Sign(f0)) zeroPair = true;
        }
        return inside >= 2 || zeroPair;
    }

    void Refine(const TSample& a, const TSample& b, int Depth) {
        if (!RoomForHidden(a, b)) return;
        if (Depth >= Settings.MaxDepth || Budget <= 0) {
            AddUnresolved(a.X, b.X);
            return;
        }
        const long double m = a.X + (b.X - a.X) / 2;
        if (!(m > a.X && m < b.X)) return;
        const TSample mid = At(m);
        Budget -= 2;
        Refine(a, mid, Depth + 1);
        Samples.push_back(mid);
        Refine(mid, b, Depth + 1);
    }

    void AddUnresolved(long double Lo, long double Hi) {
        if (!Unresolved.empty() && Unresolved.back().second >= Lo)
            Unresolved.back().second = std::max(Unresolved.back().second, Hi);
        else
            Unresolved.emplace_back(Lo, Hi);
    }

    long long Budget = 0;
};

// What the scan's sign changes and turns turn out to be.
class TPointFinder {
public:
    TPointFinder(TScan& Scan, bool RootsOnly) : Scan(Scan), RootsOnly(RootsOnly) {}

    std::vector<TSpecialPoint> Points;

    void Run() {
        const std::vector<TSample>& s = Scan.Samples;
        FindRoots(s);
        FindExtrema(s);
    }

private:
    void Add(TPointKind Kind, long double X, long double Y) {
        Points.push_back(TSpecialPoint{Kind, X, Y});
    }

    void FindRoots(const std::vector<TSample>& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            if (!s[i].HasF) continue;
            if (s[i].F == 0) {
                // A zero sample, or two side by side (two zeros close together); a longer run
                // is a stretch where F vanishes, which has no points to name.
                size_t end = i;
                while (end + 1 < s.size() && s[end + 1].HasF && s[end + 1].F == 0)
                    ++end;
                if (end - i < 2)
                    for (size_t k = i; k <= end; ++k)
                        Add(TPointKind::Root, s[k].X, 0);
                i = end;
                continue;
            }
            if (i + 1 < s.size() && s[i + 1].HasF && Sign(s[i + 1].F) == -Sign(s[i].F))
                SignChange(s[i].X, s[i + 1].X, s[i].F, s[i + 1].F);
        }
    }

    void SignChange(long double A, long double B, long double FA, long double FB) {
        const TRootBracket r = FindSignChange(Scan.F, A, B, FA, FB);
        const long double before = std::max(std::fabs(FA), std::fabs(FB));
        const long double after = std::max(std::fabs(r.FLo), std::fabs(r.FHi));
        if (!r.Found) {
            // Undefined inside: a pole when the values grew on the way, else a gap.
            if (after >= 1e3L * before) Add(TPointKind::Pole, (r.Lo + r.Hi) / 2, 0);
            return;
        }
        if (r.Lo == r.Hi) {
            Add(TPointKind::Root, r.X, 0);
            return;
        }
        if (after <= 1e-3L * before)
            Add(TPointKind::Root, r.X, 0);
        else if (after >= 1e3L * before)
            Add(TPointKind::Pole, (r.Lo + r.Hi) / 2, 0);
        else
            Add(TPointKind::Jump, (r.Lo + r.Hi) / 2, 0);
    }

    // Turns: the slope's sign changes between samples with slopes (samples of slope zero in
    // between belong to the turn).
    void FindExtrema(const std::vector<TSample>& s) {
        long lastSigned = -1; // the last sample with a nonzero slope in the current run
        for (size_t i = 0; i < s.size(); ++i) {
            if (!s[i].HasD) {
                lastSigned = -1;
                continue;
            }
            if (s[i].D == 0) continue;
            if (lastSigned >= 0 && Sign(s[i].D) == -Sign(s[lastSigned].D))
                Turn(s[lastSigned], s[i], s[i].D > 0);
            lastSigned = static_cast<long>(i);
        }
    }

    void Turn(const TSample& a, const TSample& b, bool Minimum) {
        long double x = 0, y = 0;
        bool found = false;
        if (!a.Estimated && !b.Estimated && Scan.Slope) {
            const TRootBracket r = FindSignChange(Scan.Slope, a.X, b.X, a.D, b.D);
            if (r.Found) {
                x = r.X;
                if (const auto v = Scan.F(x)) {
                    y = *v;
                    found = true;
                }
            }
        }
        if (!found) {
            // Without the slope the turn is bracketed on F's values; a turn right on a sample
            // (a kink) is that sample.
            const auto e = FindExtremum(Scan.F, a.X, b.X, !Minimum);
            if (!e) return;
            x = e->X;
            y = e->FX;
            for (const TSample* end : {&a, &b})
                if (Minimum ? end->F < y : end->F > y) {
                    x = end->X;
                    y = end->F;
                }
        }
        // A true turn is at least as far out as the cell's ends, and no farther than the
        // cell's slopes allow: a pole of F between them is no extremum.
        const long double slack = 16 * Eps * (std::fabs(a.F) + std::fabs(b.F) + std::fabs(y));
        if (Minimum ? y > std::min(a.F, b.F) + slack : y < std::max(a.F, b.F) - slack) return;
        const long double reach =
            4 * (b.X - a.X) * (std::fabs(a.D) + std::fabs(b.D)) + 4 * std::fabs(a.F - b.F) + slack;
        if (std::fabs(y - a.F) + std::fabs(y - b.F) > reach) return;
        const bool touching =
            y == 0 || std::fabs(y) <= 64 * Eps * std::max(std::fabs(a.F), std::fabs(b.F));
        if (touching) {
            Add(TPointKind::Root, x, 0);
        } else if (Sign(a.F) != -Sign(b.F)) {
            // Zeros closer to each other than the samples: the turn's value has the other sign
            // than an end of the bracket, and no sign change between the ends showed them.
            if (Sign(y) == -Sign(a.F)) SignChange(a.X, x, a.F, y);
            if (Sign(y) == -Sign(b.F)) SignChange(x, b.X, y, b.F);
        }
        if (!RootsOnly) Add(Minimum ? TPointKind::Minimum : TPointKind::Maximum, x, y);
    }

    TScan& Scan;
    const bool RootsOnly;
};

// Orders the points by X and drops repeats of one kind at one place (a zero found both as a
// sample and as a touching turn).
void Tidy(std::vector<TSpecialPoint>& Points, long double Step) {
    std::sort(Points.begin(), Points.end(), [](const TSpecialPoint& p, const TSpecialPoint& q) {
        return p.X < q.X || (p.X == q.X && p.Kind < q.Kind);
    });
    std::vector<TSpecialPoint> kept;
    for (const TSpecialPoint& p : Points) {
        bool repeat = false;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            const long double near = 1e-9L * Step + 8 * Eps * std::fabs(p.X);
            if (p.X - it->X > near) break;
            if (it->Kind == p.Kind) repeat = true;
        }
        if (!repeat) kept.push_back(p);
    }
    Points = std::move(kept);
}

bool Fits(const TGridSamples* Grid, long double A, long double B, const TScanSettings& Settings) {
    return Grid && Grid->A == A && Grid->B == B && Grid->Cells == std::max(Settings.Cells, 1) &&
           Grid->Points.size() == static_cast<size_t>(Grid->Cells) + 1;
}

TSample FromGrid(const TGridSamples::TPoint& P, long double X) {
    TSample s;
    s.X = X;
    if (!P.Value) return s;
    s.F = *P.Value;
    s.HasF = true;
    if (P.Slope) {
        s.D = *P.Slope;
        s.HasD = true;
        s.Estimated = P.Estimated;
    }
    return s;
}

TAnalysis Analyse(const TRealFunction& F, const TRealFunction& Slope, long double A, long double B,
                  const TScanSettings& Settings, bool RootsOnly, const TGridSource& Grid) {
    TAnalysis result;
    if (!(A < B) || !std::isfinite(A) || !std::isfinite(B) || !std::isfinite(B - A)) return result;
    TScan scan(F, Slope, A, B, Settings);
    scan.Run(Grid);
    TPointFinder finder(scan, RootsOnly);
    finder.Run();
    result.Points = std::move(finder.Points);
    Tidy(result.Points, scan.Step);
    result.Unresolved = std::move(scan.Unresolved);
    return result;
}

} // namespace

long double ScanGridPoint(long double A, long double B, int Cells, int I) {
    return I == Cells ? B : A + (B - A) * I / Cells;
}

const char* PointKindName(TPointKind Kind) {
    switch (Kind) {
    case TPointKind::Root:
        return "root";
    case TPointKind::Minimum:
        return "min";
    case TPointKind::Maximum:
        return "max";
    case TPointKind::Intersection:
        return "intersection";
    case TPointKind::Pole:
        return "pole";
    case TPointKind::Jump:
        return "jump";
    }
    return "";
}

TGridSamples SampleGrid(const TRealFunction& F, const TRealFunction& Slope, long double A,
                        long double B, const TScanSettings& Settings) {
    TGridSamples grid;
    grid.A = A;
    grid.B = B;
    grid.Cells = std::max(Settings.Cells, 1);
    if (!(A < B) || !std::isfinite(B - A)) return grid;
    const long double step = (B - A) / grid.Cells;
    grid.Points.reserve(static_cast<size_t>(grid.Cells) + 1);
    for (int i = 0; i <= grid.Cells; ++i) {
        const TSample s = SampleAt(F, Slope, ScanGridPoint(A, B, grid.Cells, i), step);
        TGridSamples::TPoint p;
        if (s.HasF) p.Value = s.F;
        if (s.HasD) p.Slope = s.D;
        p.Estimated = s.Estimated;
        grid.Points.push_back(p);
    }
    return grid;
}

TAnalysis AnalyseFunction(const TRealFunction& F, const TRealFunction& Slope, long double A,
                          long double B, const TScanSettings& Settings, const TGridSamples* Grid) {
    TGridSource source;
    if (Fits(Grid, A, B, Settings))
        source = [Grid](int i, long double x) {
            return FromGrid(Grid->Points[static_cast<size_t>(i)], x);
        };
    return Analyse(F, Slope, A, B, Settings, false, source);
}

TAnalysis AnalyseIntersections(const TRealFunction& F, const TRealFunction& FSlope,
                               const TRealFunction& G, const TRealFunction& GSlope, long double A,
                               long double B, const TScanSettings& Settings,
                               const TGridSamples* FGrid, const TGridSamples* GGrid) {
    const TRealFunction difference = [&](long double x) -> std::optional<long double> {
        const auto f = F(x);
        if (!f) return std::nullopt;
        const auto g = G(x);
        if (!g) return std::nullopt;
        return *f - *g;
    };
    TRealFunction slope;
    if (FSlope && GSlope)
        slope = [&](long double x) -> std::optional<long double> {
            const auto f = FSlope(x);
            if (!f) return std::nullopt;
            const auto g = GSlope(x);
            if (!g) return std::nullopt;
            return *f - *g;
        };
    TGridSource source;
    if (Fits(FGrid, A, B, Settings) && Fits(GGrid, A, B, Settings))
        source = [FGrid, GGrid](int i, long double x) {
            const TSample f = FromGrid(FGrid->Points[static_cast<size_t>(i)], x);
            const TSample g = FromGrid(GGrid->Points[static_cast<size_t>(i)], x);
            TSample s;
            s.X = x;
            if (!f.HasF || !g.HasF) return s;
            s.F = f.F - g.F;
            s.HasF = true;
            s.HasD = f.HasD && g.HasD;
            s.D = f.D - g.D;
            s.Estimated = f.Estimated || g.Estimated;
            return s;
        };
    TAnalysis meeting = Analyse(difference, slope, A, B, Settings, true, source);
    TAnalysis result;
    result.Unresolved = std::move(meeting.Unresolved);
    for (const TSpecialPoint& p : meeting.Points) {
        if (p.Kind != TPointKind::Root) continue; // poles and jumps of either function
        if (const auto y = F(p.X)) result.Points.push_back({TPointKind::Intersection, p.X, *y});
    }
    return result;
}
