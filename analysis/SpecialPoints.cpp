#include "analysis/SpecialPoints.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

constexpr long double Eps = LDBL_EPSILON;
// Steps of a bisection: neighbouring numbers are reached in about 64 + 14 of them anywhere in
// long double's range (Middle halves the exponent first).
constexpr int MaxBisections = 240;

int Sign(long double V) {
    return (V > 0) - (V < 0);
}

// The distance from |X| to the next larger number.
long double Ulp(long double X) {
    const long double a = std::fabs(X);
    return std::nextafter(a, HUGE_VALL) - a;
}

struct TSample {
    long double X = 0;
    long double F = 0;
    long double D = 0;
    bool HasF = false;
    bool HasD = false;
    bool Estimated = false; // D is a difference quotient, not the symbolic slope
};

// F and its slope at X; Step is the width of the cell being looked at, which scales the
// difference quotient standing in for an unknown slope.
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

// 10^K for 0 <= K <= 27, each exact in long double.
long double PowerOfTen(int K) {
    static const std::array<long double, 28> table = [] {
        std::array<long double, 28> t{};
        t[0] = 1;
        for (size_t i = 1; i < t.size(); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return table[static_cast<size_t>(K)];
}

// The decimal exponent of A > 0 (10^E <= A < 10^(E + 1)) inside [-26, 26].
int DecimalExponent(long double A) {
    int exponent = 0;
    while (exponent < 26 && A >= PowerOfTen(exponent + 1))
        ++exponent;
    while (exponent > -26 && A * PowerOfTen(-exponent) < 1)
        --exponent;
    return exponent;
}

// X rounded to Places decimal places (negative: to tens, hundreds...): the long double nearest
// to that decimal number, as the formula's reading of the number gives it; X out of reach.
long double RoundToPlaces(long double X, int Places) {
    if (Places > 27 || Places < -27) return X;
    const long double v = Places >= 0 ? X * PowerOfTen(Places) : X / PowerOfTen(-Places);
    if (!(std::fabs(v) < 0x1p62L)) return X;
    // Adding and taking away 1.5 * 2^63 rounds to an integer, the 64-bit mantissa having no
    // room for a fraction then (cheaper than a conversion through an integer).
    const long double n = (v + 0x1.8p63L) - 0x1.8p63L;
    return Places >= 0 ? n / PowerOfTen(Places) : n * PowerOfTen(-Places);
}

// The decimal numbers of 1, 2, ... significant digits nearest to X, in turn, while Visit
// returns false; X itself out of reach.
template <class TVisit> void ShortDecimals(long double X, int MaxDigits, TVisit Visit) {
    const long double a = std::fabs(X);
    if (!(a >= 1e-26L && a < 1e26L)) return;
    const int exponent = DecimalExponent(a);
    for (int digits = 1; digits <= MaxDigits; ++digits)
        if (Visit(RoundToPlaces(X, digits - 1 - exponent))) return;
}

// The number with the fewest significant decimal digits found in [Lo, Hi] (zero where it lies
// there), or Lo + (Hi - Lo) / 2 when none is: where a break between neighbouring or nearly
// neighbouring numbers is named, and where formulas' constants put the points a function is
// undefined at.
long double Simplest(long double Lo, long double Hi) {
    if (Lo <= 0 && Hi >= 0) return 0;
    const long double m = Lo + (Hi - Lo) / 2;
    if (!(Hi - Lo >= 1e-26L && Hi - Lo < 1e26L)) return m;
    // Multiples of 10^e, e the width's decimal exponent, lie in the interval; of 10^(e+1)
    // perhaps.
    const int exponent = DecimalExponent(Hi - Lo);
    for (const int places : {-exponent - 1, -exponent}) {
        const long double c = RoundToPlaces(m, places);
        if (c >= Lo && c <= Hi) return c;
    }
    return m;
}

// The cubic with values F0, F1 and slopes S0, S1 (per the whole cell) at the cell's ends, at
// the fraction U of the cell.
long double Hermite(long double F0, long double S0, long double F1, long double S1, long double U) {
    const long double u2 = U * U, u3 = u2 * U;
    return F0 * (2 * u3 - 3 * u2 + 1) + S0 * (u3 - 2 * u2 + U) + F1 * (3 * u2 - 2 * u3) +
           S1 * (u3 - u2);
}

// Whether the differences of the four values V, taken at distances halving each time,
// shrink at least by Ratio each time (to the rounding of the values).
bool Converges(const long double* V, long double Ratio) {
    for (int k = 0; k + 2 < 4; ++k) {
        const long double rounding =
            64 * Eps * (std::fabs(V[k]) + std::fabs(V[k + 1]) + std::fabs(V[k + 2]));
        if (!(std::fabs(V[k + 1] - V[k + 2]) <= Ratio * std::fabs(V[k] - V[k + 1]) + rounding))
            return false;
    }
    return true;
}

// The poles, jumps and holes among Points (ordered by X), in that order.
std::vector<TSpecialPoint> BreaksAmong(const std::vector<TSpecialPoint>& Points) {
    std::vector<TSpecialPoint> breaks;
    for (const TSpecialPoint& p : Points)
        if (p.Kind == TPointKind::Pole || p.Kind == TPointKind::Jump || p.Kind == TPointKind::Hole)
            breaks.push_back(p);
    std::sort(breaks.begin(), breaks.end(),
              [](const TSpecialPoint& p, const TSpecialPoint& q) { return p.X < q.X; });
    return breaks;
}

// Whether one of Breaks explains a doubtful stretch [Lo, Hi]: a pole or a jump within twice its
// width (values growing without bound, a cell across a step); a hole only within the rounding
// that surrounds it (where its slope's formula is mostly rounding), some 64 square roots of the
// unit's part of its place or of the cell Step, since beyond that F is plain beside a hole
// unless it turns without end there (x sin(1/x) at 0).
bool BreakExplains(const std::vector<TSpecialPoint>& Breaks, long double Lo, long double Hi,
                   long double Step) {
    const long double reach = 2 * (Hi - Lo);
    auto it = std::lower_bound(Breaks.begin(), Breaks.end(), Lo - reach,
                               [](const TSpecialPoint& p, long double x) { return p.X < x; });
    for (; it != Breaks.end() && it->X <= Hi + reach; ++it) {
        if (it->Kind != TPointKind::Hole) return true;
        const long double rounding = 64 * std::sqrt(Eps) * (std::fabs(it->X) + Step);
        if (Lo - it->X <= rounding && it->X - Hi <= rounding && Hi - Lo <= 2 * rounding)
            return true;
    }
    return false;
}

// The base grid's I-th sample (at X) when it is known beforehand.
using TGridSource = std::function<TSample(int I, long double X)>;

// Samples a function and its slope over [A, B], halving cells where the samples leave room for
// points the cell's ends do not show.
class TScan {
public:
    TScan(const TRealFunction& F, const TRealFunction& Slope, long double A, long double B,
          const TScanSettings& Settings, long long& Budget)
        : F(F), Slope(Slope), A(A), B(B), Settings(Settings),
          Step((B - A) / std::max(Settings.Cells, 1)), Budget(Budget) {}

    void Run(const TGridSource& Grid) {
        const int n = std::max(Settings.Cells, 1);
        Samples.reserve(static_cast<size_t>(n) + 1);
        const auto sample = [&](int i) {
            const long double x = ScanGridPoint(A, B, n, i);
            return Grid ? Grid(i, x) : At(x);
        };
        TSample previous = sample(0);
        Samples.push_back(previous);
        size_t lone = 0; // the first of LoneUndefined not left behind
        for (int i = 1; i <= n; ++i) {
            const TSample next = sample(i);
            // A function undefined at a short decimal number inside the cell (a hole at 0.3),
            // or at a point it was told of, has that point looked at as a sample. (Where two
            // functions meet, each one's own search has looked.)
            std::vector<long double> gaps;
            const long double c = ShortDecimals ? Simplest(previous.X, next.X) : previous.X;
            if (c > previous.X && c < next.X && !F(c)) gaps.push_back(c);
            for (; lone < LoneUndefined.size() && LoneUndefined[lone] < next.X; ++lone)
                if (LoneUndefined[lone] > previous.X && LoneUndefined[lone] != c &&
                    !F(LoneUndefined[lone]))
                    gaps.push_back(LoneUndefined[lone]);
            std::sort(gaps.begin(), gaps.end());
            TSample from = previous;
            for (const long double x : gaps) {
                TSample gap;
                gap.X = x;
                Refine(from, gap, 0);
                Samples.push_back(gap);
                from = gap;
            }
            Refine(from, next, 0);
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
    // Cells the finest halving left inconsistent (a pole, a jump, or a change too fast to
    // follow), and stretches the budget did not reach.
    std::vector<std::pair<TSample, TSample>> Doubtful;
    std::vector<std::pair<long double, long double>> OutOfBudget;
    // The finest parts of cells beside a point where F stops being defined, which no sample
    // looks inside.
    std::vector<std::pair<long double, long double>> Stubs;
    long long& Budget; // evaluations left for halving, shared with the searches inside cells
    bool ShortDecimals = true;
    std::vector<long double> LoneUndefined; // ordered
    // Whether cells whose ends' values and slopes look plain are confirmed inside (where
    // ConfirmEveryCell does not have their middles sampled anyway).
    bool ConfirmPlain = true;

    // Whether F between samples A and B (A before B) is as plain as the halving accepts a
    // cell: no hidden turns or zeros by their values and slopes, and a middle that confirms
    // the curve, or a steady rise or fall. True when A is not before B.
    bool Plain(const TSample& A, const TSample& B) {
        if (!(A.X < B.X)) return true;
        if (!A.HasF || !B.HasF || !A.HasD || !B.HasD || Judge(A, B) == TVerdict::Split)
            return false;
        const long double m = A.X + (B.X - A.X) / 2;
        if (!(m > A.X && m < B.X)) return true;
        const TSample mid = SampleAt(F, Slope, m, B.X - A.X);
        Budget -= 2;
        return mid.HasF &&
               ((MiddleAgrees(A, mid, B) && InsideAgrees(A, mid, B)) || Steady(A, mid, B));
    }

private:
    enum class TVerdict { Resolved, Check, Split };

    // Whether the cubic through the ends' values and slopes has hidden turns or zeros in the
    // cell (Split), or the slopes do not explain the change between the ends or the cell holds a
    // turn, so that its middle has to confirm the cubic (Check).
    static TVerdict Judge(const TSample& a, const TSample& b) {
        if (!a.HasF || !b.HasF || !a.HasD || !b.HasD) return TVerdict::Resolved;
        const long double h = b.X - a.X;
        const long double f0 = a.F, f1 = b.F, s0 = h * a.D, s1 = h * b.D;
        if (!std::isfinite(s0) || !std::isfinite(s1) || !std::isfinite(f1 - f0))
            return TVerdict::Check;
        const long double change = std::fabs(f1 - f0) + std::fabs(s0) + std::fabs(s1);
        const bool inconsistent = std::fabs((f1 - f0) - (s0 + s1) / 2) > change / 4;
        const bool turn = Sign(s0) * Sign(s1) < 0;
        // A sign change between slopes of one sign against the secant: a pole's signature,
        // left to the root search, which tells poles from roots.
        if (Sign(f0) * Sign(f1) < 0 && Sign(s0) == Sign(s1) && Sign(f1 - f0) != Sign(s0))
            return TVerdict::Check;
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
        if (inside >= 2 || zeroPair) return TVerdict::Split;
        // Slopes steeper than the change between the ends allow turns between them.
        const bool steep = std::max(std::fabs(s0), std::fabs(s1)) > 1.5L * std::fabs(f1 - f0);
        return inconsistent || turn || steep || inside == 1 ? TVerdict::Check : TVerdict::Resolved;
    }

    // Whether the middle sample agrees with the cubic through the ends.
    static bool MiddleAgrees(const TSample& a, const TSample& m, const TSample& b) {
        if (!m.HasF || !m.HasD) return false;
        const long double h = b.X - a.X;
        const long double s0 = h * a.D, s1 = h * b.D;
        const long double cubic = (a.F + b.F) / 2 + (s0 - s1) / 8;
        const long double cubicSlope = 1.5L * (b.F - a.F) - (s0 + s1) / 4;
        const long double change = std::fabs(b.F - a.F) + std::fabs(s0) + std::fabs(s1);
        // Slopes far steeper than the values' spread mean turns the samples do not show.
        const long double spread = std::max({a.F, m.F, b.F}) - std::min({a.F, m.F, b.F});
        const long double steepest = std::max({std::fabs(s0), std::fabs(s1), std::fabs(h * m.D)});
        return std::fabs(m.F - cubic) <= change / 64 &&
               std::fabs(h * m.D - cubicSlope) <= change / 16 && steepest <= 8 * spread;
    }

    // Whether F agrees with the cubic through the ends' values and slopes at two points inside
    // the cell, away from its middle: a plain-looking cell may hide one or two full turns.
    bool CubicHolds(const TSample& a, const TSample& b) {
        Budget -= 2;
        const long double w = b.X - a.X;
        const long double s0 = w * a.D, s1 = w * b.D;
        const long double change = std::fabs(b.F - a.F) + std::fabs(s0) + std::fabs(s1);
        for (const long double u : {0.3L, 0.7L}) {
            const auto v = F(a.X + u * w);
            if (!v || !(std::fabs(*v - Hermite(a.F, s0, b.F, s1, u)) <= change / 64)) return false;
        }
        return true;
    }

    // Whether F between the samples agrees with each half's cubic (through its ends' values and
    // slopes) at a point off the halves' middles: ends and middle alone can agree with a plain
    // curve while the function turns two or three times between them (a rare coincidence of
    // phases that a third, unrelated place does not repeat).
    bool InsideAgrees(const TSample& a, const TSample& m, const TSample& b) {
        Budget -= 2;
        for (const auto& [p, q, u] : {std::tuple{&a, &m, 0.6L}, std::tuple{&m, &b, 0.4L}}) {
            const long double w = q->X - p->X;
            const long double s0 = w * p->D, s1 = w * q->D;
            const long double cubic = Hermite(p->F, s0, q->F, s1, u);
            const auto v = F(p->X + u * w);
            const long double change = std::fabs(q->F - p->F) + std::fabs(s0) + std::fabs(s1);
            if (!v || !(std::fabs(*v - cubic) <= change / 32)) return false;
        }
        return true;
    }

    // Whether F rises or falls through the three samples with slopes of that sign whose size
    // changes one way only, as the chords' do: a steep but plain stretch (beside an end of the
    // domain where the slope grows without bound, or beside a pole).
    static bool Steady(const TSample& a, const TSample& m, const TSample& b) {
        if (!m.HasD) return false;
        const int s = Sign(b.F - a.F);
        if (s == 0 || Sign(a.D) != s || Sign(m.D) != s || Sign(b.D) != s) return false;
        if (!(s * (m.F - a.F) > 0 && s * (b.F - m.F) > 0)) return false;
        const long double left = (m.F - a.F) / (m.X - a.X), right = (b.F - m.F) / (b.X - m.X);
        const long double da = std::fabs(a.D), dm = std::fabs(m.D), db = std::fabs(b.D);
        const long double cl = std::fabs(left), cr = std::fabs(right);
        const bool falling = da >= cl && cl >= dm && dm >= cr && cr >= db;
        const bool rising = da <= cl && cl <= dm && dm <= cr && cr <= db;
        return falling || rising;
    }

    // Whether F is undefined a few cell widths beyond the steeper end of the cell: the end of
    // the domain whose nearness makes a plain stretch steep (sqrt(1 - x^2) beside -1), not
    // turns the samples miss.
    bool EdgeBeside(const TSample& a, const TSample& b) const {
        const long double w = b.X - a.X;
        const bool left = std::fabs(a.D) > std::fabs(b.D);
        for (const long double k : {1.0L, 4.0L, 16.0L, 64.0L}) {
            const long double x = left ? a.X - k * w : b.X + k * w;
            if (x < A || x > B) return false;
            if (!F(x)) return true;
        }
        return false;
    }

    void Refine(const TSample& a, const TSample& b, int Depth) {
        if (a.HasF != b.HasF) {
            Approach(a, b, Depth);
            return;
        }
        TVerdict verdict = Judge(a, b);
        if (verdict == TVerdict::Resolved) {
            if (!a.HasD || !b.HasD) return;
            if (!Settings.ConfirmEveryCell && (!ConfirmPlain || CubicHolds(a, b))) return;
            verdict = TVerdict::Check;
        }
        if (Budget <= 0) {
            AddOutOfBudget(a.X, b.X);
            return;
        }
        const long double m = a.X + (b.X - a.X) / 2;
        if (!(m > a.X && m < b.X)) return;
        const TSample mid = SampleAt(F, Slope, m, b.X - a.X);
        Budget -= 2;
        if (Depth >= Settings.MaxDepth) {
            if (mid.HasF && ((MiddleAgrees(a, mid, b) && InsideAgrees(a, mid, b)) ||
                             (Steady(a, mid, b) && EdgeBeside(a, b))))
                Samples.push_back(mid);
            else
                Doubtful.emplace_back(a, b);
            return;
        }
        if (!mid.HasF) {
            // Undefined inside: both sides are followed up to where F stops being defined.
            Approach(a, mid, Depth + 1);
            Samples.push_back(mid);
            Approach(mid, b, Depth + 1);
            return;
        }
        if (verdict == TVerdict::Check && MiddleAgrees(a, mid, b) && InsideAgrees(a, mid, b)) {
            Samples.push_back(mid);
            return;
        }
        Refine(a, mid, Depth + 1);
        Samples.push_back(mid);
        Refine(mid, b, Depth + 1);
    }

    // A cell with F defined at one end only: halved towards the point where F stops being
    // defined, each defined part searched as a cell of its own, down to the finest halving.
    // The part left beside that point is kept in Stubs.
    void Approach(const TSample& a, const TSample& b, int Depth) {
        if (a.HasF == b.HasF) return;
        const long double m = a.X + (b.X - a.X) / 2;
        if (Depth >= Settings.MaxDepth || Budget <= 0 || !(m > a.X && m < b.X)) {
            Stubs.emplace_back(a.X, b.X);
            return;
        }
        const TSample mid = SampleAt(F, Slope, m, b.X - a.X);
        Budget -= 2;
        if (mid.HasF == a.HasF) {
            Refine(a, mid, Depth + 1);
            Samples.push_back(mid);
            Approach(mid, b, Depth + 1);
        } else {
            Approach(a, mid, Depth + 1);
            Samples.push_back(mid);
            Refine(mid, b, Depth + 1);
        }
    }

    void AddOutOfBudget(long double Lo, long double Hi) {
        if (!OutOfBudget.empty() && OutOfBudget.back().second >= Lo)
            OutOfBudget.back().second = std::max(OutOfBudget.back().second, Hi);
        else
            OutOfBudget.emplace_back(Lo, Hi);
    }
};

struct TAnalysisPart {
    std::vector<TSpecialPoint> Points;
    std::vector<std::pair<long double, long double>> Unresolved;
};

// The numbers on each side of a root that RootsBeside looks at one by one.
constexpr int NearbyUnits = 40;

// Cells of a doubtful cell searched again, and again inside those: deeper is not looked.
constexpr int MaxLevel = 2;
// The cells of a search inside a doubtful cell.
constexpr int InnerCells = 64;

TAnalysisPart Analyse(const TRealFunction& F, const TRealFunction& Slope, long double A,
                      long double B, const TScanSettings& Settings, bool RootsOnly,
                      const TGridSource& Grid, long long& Budget, int Level,
                      const std::vector<long double>& LoneUndefined = {});

// What the scan's sign changes, turns, gaps and doubtful cells turn out to be.
class TPointFinder {
public:
    TPointFinder(TScan& Scan, bool RootsOnly, int Level)
        : Scan(Scan), F(Scan.F), Slope(Scan.Slope), RootsOnly(RootsOnly), Level(Level) {}

    std::vector<TSpecialPoint> Points;
    std::vector<std::pair<long double, long double>> Unresolved;

    void Run() {
        const std::vector<TSample>& s = Scan.Samples;
        FindRoots(s);
        FindExtrema(s);
        std::vector<std::pair<long double, long double>> doubtful;
        for (const auto& [a, b] : Scan.Doubtful)
            if (!LocateBreak(a, b)) doubtful.emplace_back(a.X, b.X);
        // A doubtful cell beside a pole, a jump or a hole may be explained by it.
        const std::vector<TSpecialPoint> breaks = BreaksAmong(Points);
        std::vector<std::pair<long double, long double>> searched;
        for (const auto& [lo, hi] : doubtful) {
            if (BreakExplains(breaks, lo, hi, Scan.Step)) continue;
            if (Level < MaxLevel && Scan.Budget > 0) {
                searched.emplace_back(lo, hi);
                // The step shrinks once more: the cell searched as a whole interval.
                TScanSettings inner = Scan.Settings;
                inner.Cells = InnerCells;
                Scan.Budget -= 2 * (InnerCells + 1);
                TAnalysisPart part =
                    Analyse(F, Slope, lo, hi, inner, RootsOnly, {}, Scan.Budget, Level + 1);
                Points.insert(Points.end(), part.Points.begin(), part.Points.end());
                Unresolved.insert(Unresolved.end(), part.Unresolved.begin(), part.Unresolved.end());
            } else {
                AddUnresolved(lo, hi);
            }
        }
        // Beside a point where F stops being defined, the finest part is named where the parts
        // next to it were doubtful with no break to explain them, and none explains it.
        std::vector<std::pair<long double, long double>> troubled = Scan.OutOfBudget;
        for (const auto& [lo, hi] : doubtful)
            if (!BreakExplains(breaks, lo, hi, Scan.Step)) troubled.emplace_back(lo, hi);
        std::sort(troubled.begin(), troubled.end());
        for (const auto& [lo, hi] : Scan.Stubs) {
            const long double reach = 4 * (hi - lo);
            const auto t = std::lower_bound(troubled.begin(), troubled.end(),
                                            std::pair{lo - reach - (Scan.Step), lo});
            bool near = false;
            for (auto k = t; k != troubled.end() && k->first <= hi + reach && !near; ++k)
                near = k->second >= lo - reach;
            if (near && !BreakExplains(breaks, lo, hi, Scan.Step)) AddUnresolved(lo, hi);
        }
        // A turn that did not fit its cell is followed by the search inside the cell, if any.
        std::sort(searched.begin(), searched.end());
        for (const auto& cell : Unfollowed)
            if (!std::binary_search(searched.begin(), searched.end(), cell))
                AddUnresolved(cell.first, cell.second);
        for (const auto& stretch : Scan.OutOfBudget)
            AddUnresolved(stretch.first, stretch.second);
        // Stretches a few finest cells apart are one.
        const long double join = 4 * Scan.Step / std::ldexp(1.0L, Scan.Settings.MaxDepth);
        std::sort(Unresolved.begin(), Unresolved.end());
        std::vector<std::pair<long double, long double>> merged;
        for (const auto& u : Unresolved)
            if (!merged.empty() && merged.back().second + join >= u.first)
                merged.back().second = std::max(merged.back().second, u.second);
            else
                merged.push_back(u);
        Unresolved = std::move(merged);
    }

private:
    void Add(TPointKind Kind, long double X, long double Y) {
        Points.push_back(TSpecialPoint{Kind, X, Y});
    }

    void AddUnresolved(long double Lo, long double Hi) { Unresolved.emplace_back(Lo, Hi); }

    // Cells between neighbouring samples whose turn the search could not place.
    std::vector<std::pair<long double, long double>> Unfollowed;

    std::optional<long double> Value(long double X) const { return F(X); }

    // Whether F's value V at X is zero as far as F's values can tell: zero, or no larger than
    // the growth of |F| over a few neighbouring numbers on the side Direction (±1, 0 for both).
    bool ZeroWithin(long double X, long double V, int Direction) const {
        if (V == 0) return true;
        const long double d = 8 * Ulp(X) + LDBL_TRUE_MIN;
        long double change = 0;
        for (const int side : {-1, 1}) {
            if (Direction != 0 && side != Direction) continue;
            if (const auto w = Value(X + side * d))
                if (Sign(*w) == Sign(V) && std::fabs(*w) > std::fabs(V))
                    change = std::max(change, std::fabs(*w - V));
        }
        return std::fabs(V) <= 4 * change;
    }

    // --- Roots ------------------------------------------------------------------------------

    void FindRoots(const std::vector<TSample>& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            if (!s[i].HasF) {
                // The left end of a stretch where F is undefined, or of a single point.
                size_t end = i;
                while (end + 1 < s.size() && !s[end + 1].HasF)
                    ++end;
                const bool left = i > 0, right = end + 1 < s.size();
                if (left && right)
                    Gap(s[i - 1].X, s[end + 1].X, s[i].X, s[end].X);
                else if (left)
                    Edge(s[i - 1].X, s[i].X);
                else if (right)
                    Edge(s[end + 1].X, s[end].X);
                i = end;
                continue;
            }
            if (s[i].F == 0) {
                // Zero samples, each a root; a longer run where the slope vanishes as well is a
                // stretch where F vanishes, which has no points to name.
                size_t end = i;
                while (end + 1 < s.size() && s[end + 1].HasF && s[end + 1].F == 0)
                    ++end;
                for (size_t k = i; k <= end; ++k)
                    if (end - i < 2 || !s[k].HasD || s[k].D != 0) Add(TPointKind::Root, s[k].X, 0);
                i = end;
                continue;
            }
            if (i + 1 < s.size() && s[i + 1].HasF && Sign(s[i + 1].F) == -Sign(s[i].F))
                SignChange(s[i].X, s[i + 1].X, s[i].F, s[i + 1].F, true);
        }
    }

    // A sign change of F between A and B: a root, a pole or a jump. Around a root, points at
    // doubling distances are probed for roots too close to it for any sampling.
    // The root's x when it is one.
    std::optional<long double> SignChange(long double A, long double B, long double FA,
                                          long double FB, bool Probe, int Depth = 0) {
        const TRootBracket r = FindSignChange(F, A, B, FA, FB);
        const long double before = std::max(std::fabs(FA), std::fabs(FB));
        const long double after = std::max(std::fabs(r.FLo), std::fabs(r.FHi));
        bool isBreak = false;
        if (!r.Found) {
            // Undefined inside: a pole, a jump or a hole at a single point, or a gap.
            const long double u = Middle(r.Lo, r.Hi);
            if (u > r.Lo && !Value(u))
                Gap(r.Lo, r.Hi, u, u);
            else if (after >= 1e3L * before)
                Add(TPointKind::Pole, (r.Lo + r.Hi) / 2, 0);
            isBreak = true;
        } else if (r.Lo != r.Hi && !(after <= 1e-3L * before)) {
            if (const auto p = ClassifyBreak(r.Lo, r.Hi, std::nullopt)) {
                Points.push_back(*p);
                isBreak = true;
            } else if (after >= 1e3L * before) {
                Add(TPointKind::Pole, (r.Lo + r.Hi) / 2, 0);
                isBreak = true;
            }
        }
        if (isBreak) {
            // Beside a break F may change sign again (two poles with a root between them).
            if (Probe) ProbeAround(r.Lo + (r.Hi - r.Lo) / 2, A, B, FA, FB, false);
            if (Depth < 8)
                for (const auto& [p, q] : {std::pair{A, r.Lo}, std::pair{r.Hi, B}}) {
                    const auto fp = p == A ? std::optional(FA) : Value(p);
                    const auto fq = q == B ? std::optional(FB) : Value(q);
                    if (p < q && fp && fq && Sign(*fp) * Sign(*fq) < 0)
                        SignChange(p, q, *fp, *fq, Probe, Depth + 1);
                }
            return std::nullopt;
        }
        Add(TPointKind::Root, r.X, 0);
        // A root whose slope is far below the bracket's chord may have neighbours too close
        // for the sampling ((x - a)(x - a - 1e-15)(x - a - 2e-15)).
        const long double chord = std::fabs(FB - FA) / (B - A);
        const long double local =
            r.Hi > r.Lo ? std::fabs(r.FHi - r.FLo) / (r.Hi - r.Lo) : LocalSlope(r.X);
        if (Probe && !(local >= 1e-3L * chord)) ProbeAround(r.X, A, B, FA, FB);
        return r.X;
    }

    // |F'| at X: the symbolic slope, else a difference quotient over a few units.
    long double LocalSlope(long double X) const {
        if (Slope)
            if (const auto d = Slope(X)) return std::fabs(*d);
        const long double h = 16 * Ulp(X) + LDBL_TRUE_MIN;
        const auto l = Value(X - h), r = Value(X + h);
        return l && r ? std::fabs(*r - *l) / (2 * h) : 0;
    }

    // Roots closer to Root than sampling can separate: F at Root ± 2^k units, out to the ends of
    // the bracket [A, B], must have the sign of the end on its side; where it has not, the
    // sign changes are roots, and the turns between neighbouring roots extrema.
    // Around a break (Extrema false) the probes look for roots and further breaks only.
    void ProbeAround(long double Root, long double A, long double B, long double FA, long double FB,
                     bool Extrema = true) {
        std::vector<long double> roots = {Root};
        // Within a few dozen units every number is looked at.
        const std::vector<long double> nearby = Extrema ? RootsBeside(Root, A, B) : roots;
        const long double start = std::max(32 * Ulp(Root), (B - A) * 0x1p-90L);
        const auto atRoot = Value(Root);
        for (const int side : {-1, 1}) {
            long double px = Root, pf = 0;
            const long double end = side < 0 ? A : B, fend = side < 0 ? FA : FB;
            std::vector<std::pair<long double, long double>> probes;
            if (atRoot) probes.emplace_back(Root, *atRoot);
            for (long double d = start; Scan.Budget > 0; d *= 2) {
                --Scan.Budget;
                long double x = Root + side * d;
                if (side < 0 ? x <= end : x >= end) x = end;
                const std::optional<long double> v = x == end ? std::optional(fend) : Value(x);
                if (!v) break;
                probes.emplace_back(x, *v);
                if (pf != 0 && Sign(*v) == -Sign(pf)) {
                    const long double lo = std::min(px, x), hi = std::max(px, x);
                    if (const auto r =
                            SignChange(lo, hi, lo == px ? pf : *v, lo == px ? *v : pf, false))
                        roots.push_back(*r);
                } else if (*v == 0 && x != end) {
                    Add(TPointKind::Root, x, 0);
                    roots.push_back(x);
                }
                if (*v != 0) {
                    px = x;
                    pf = *v;
                }
                if (x == end) break;
            }
            if (Extrema) TurnsAmong(probes);
        }
        roots.insert(roots.end(), nearby.begin() + 1, nearby.end());
        if (roots.size() < 2) return;
        std::sort(roots.begin(), roots.end());
        const auto isNearby = [&](long double x) {
            return std::find(nearby.begin(), nearby.end(), x) != nearby.end();
        };
        for (size_t k = 1; k < roots.size(); ++k) {
            if (RootsOnly || !Extrema) continue;
            // Turns between roots a few units apart are placed by RootsBeside.
            if (isNearby(roots[k - 1]) && isNearby(roots[k])) continue;
            const long double mid = Middle(roots[k - 1], roots[k]);
            const auto v = Value(mid);
            if (!v || *v == 0) continue;
            if (const auto e = TurnBetween(roots[k - 1], roots[k], *v < 0))
                Add(*v < 0 ? TPointKind::Minimum : TPointKind::Maximum, e->X, e->FX);
        }
    }

    // Turns that probes at growing distances from a root show without a sign change: |F|
    // larger at a probe than at both its neighbours, or smaller ((x - a)^2 (x - a - 1e-15)
    // beside its root a + 1e-15: a minimum, and a maximum that touches zero at a).
    void TurnsAmong(const std::vector<std::pair<long double, long double>>& Probes) {
        for (size_t k = 1; k + 1 < Probes.size(); ++k) {
            const auto [x0, v0] = Probes[k - 1];
            const auto [x1, v1] = Probes[k];
            const auto [x2, v2] = Probes[k + 1];
            if (v1 == 0 || Sign(v0) == -Sign(v1) || Sign(v2) != Sign(v1)) continue;
            const long double g0 = std::fabs(v0), g1 = std::fabs(v1), g2 = std::fabs(v2);
            const bool peak = g1 > g0 && g1 > g2, dip = g1 < g0 && g1 < g2;
            if (!peak && !dip) continue;
            const bool minimum = peak == (v1 < 0);
            const auto e = TurnBetween(std::min(x0, x2), std::max(x0, x2), minimum);
            if (!e) continue;
            if (dip && ZeroWithin(e->X, e->FX, 0)) Add(TPointKind::Root, e->X, 0);
            if (!RootsOnly) Add(minimum ? TPointKind::Minimum : TPointKind::Maximum, e->X, e->FX);
        }
    }

    // Roots within NearbyUnits numbers of Root inside [A, B], looked for at every number there:
    // Root first, then the others, each added as a point with the turns between neighbouring
    // roots. Their signs are believed where F's values there follow a polynomial of a degree
    // at most one above the count of roots, as F = g(x) (x - r1) ... (x - rn) with g plain
    // does, to the rounding of the values; otherwise they are rounding, and the stretch is named. A
    // turn between neighbouring numbers has no number of its own: that stretch is named too.
    std::vector<long double> RootsBeside(long double Root, long double A, long double B) {
        std::vector<long double> found = {Root};
        std::vector<std::pair<long double, long double>> values; // (x, F), ordered by x
        long double x = Root;
        for (int k = 0; k < NearbyUnits && x > A; ++k)
            if (const auto v = Value(x = std::nextafter(x, -HUGE_VALL)))
                values.emplace_back(x, *v);
            else
                break;
        std::reverse(values.begin(), values.end());
        const auto atRoot = Value(Root);
        if (!atRoot) return found;
        values.emplace_back(Root, *atRoot);
        x = Root;
        for (int k = 0; k < NearbyUnits && x < B; ++k)
            if (const auto v = Value(x = std::nextafter(x, HUGE_VALL)))
                values.emplace_back(x, *v);
            else
                break;
        Scan.Budget -= static_cast<long long>(values.size());
        // Zeros, and sign changes between neighbours (at the one nearer zero).
        std::vector<long double> roots;
        long double largest = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto [xi, vi] = values[i];
            largest = std::max(largest, std::fabs(vi));
            if (vi == 0)
                roots.push_back(xi);
            else if (i > 0 && Sign(values[i - 1].second) == -Sign(vi))
                roots.push_back(
                    std::fabs(values[i - 1].second) <= std::fabs(vi) ? values[i - 1].first : xi);
        }
        if (roots.size() < 2) return found;
        // Differences of the order two above the count of roots vanish for such a polynomial
        // (with room for one more root just beyond these numbers).
        const size_t order = roots.size() + 2;
        if (order >= values.size()) return found;
        std::vector<long double> d(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            d[i] = values[i].second;
        for (size_t o = 0; o < order; ++o)
            for (size_t i = 0; i + 1 < d.size() - o; ++i)
                d[i] = d[i + 1] - d[i];
        long double worst = 0;
        for (size_t i = 0; i < values.size() - order; ++i)
            worst = std::max(worst, std::fabs(d[i]));
        if (!(worst <= std::ldexp(64 * Eps * largest, static_cast<int>(order)))) {
            AddUnresolved(roots.front(), roots.back());
            return found;
        }
        for (const long double r : roots)
            if (r != Root) {
                Add(TPointKind::Root, r, 0);
                found.push_back(r);
            }
        if (RootsOnly) return found;
        // A zero between values of one sign touches zero: a turn of value zero.
        for (size_t i = 1; i + 1 < values.size(); ++i)
            if (values[i].second == 0 && values[i - 1].second != 0 &&
                Sign(values[i - 1].second) == Sign(values[i + 1].second))
                Add(values[i - 1].second < 0 ? TPointKind::Maximum : TPointKind::Minimum,
                    values[i].first, 0);
        for (size_t k = 1; k < roots.size(); ++k) {
            // The number between the two roots where |F| is largest.
            const std::pair<long double, long double>* top = nullptr;
            for (const auto& v : values)
                if (v.first > roots[k - 1] && v.first < roots[k] &&
                    (!top || std::fabs(v.second) > std::fabs(top->second)))
                    top = &v;
            if (!top || top->second == 0)
                AddUnresolved(roots[k - 1], roots[k]);
            else
                Add(top->second < 0 ? TPointKind::Minimum : TPointKind::Maximum, top->first,
                    top->second);
        }
        return found;
    }

    // The turn of F strictly between A and B (a minimum or a maximum): on the slope's sign where
    // the symbolic slope changes sign there, else on F's values.
    std::optional<TExtremum> TurnBetween(long double A, long double B, bool Minimum) {
        if (Slope) {
            const auto da = Slope(Middle(A, Middle(A, B))), db = Slope(Middle(Middle(A, B), B));
            if (da && db && Sign(*da) == (Minimum ? -1 : 1) && Sign(*db) == (Minimum ? 1 : -1)) {
                const TRootBracket r = FindSignChange(Slope, A, B, *da, *db);
                if (r.Found)
                    if (const auto v = Value(r.X)) return TExtremum{r.X, *v};
            }
        }
        return ValueTurn(A, B, Minimum);
    }

    // --- Where F is undefined -----------------------------------------------------------------

    // The last point from Defined towards Undefined where F is defined.
    long double DomainEnd(long double Defined, long double Undefined) const {
        long double d = Defined, u = Undefined;
        for (int step = 0; step < MaxBisections; ++step) {
            const long double m = d < u ? Middle(d, u) : Middle(u, d);
            if (m == std::min(d, u)) break;
            (Value(m) ? d : u) = m;
        }
        return d;
    }

    // An end of F's domain between Defined and Undefined: a root when F tends to zero there.
    void Edge(long double Defined, long double Undefined) {
        const long double x = DomainEnd(Defined, Undefined);
        const auto v = Value(x);
        if (v && ZeroWithin(x, *v, Defined < Undefined ? -1 : 1)) Add(TPointKind::Root, x, 0);
    }

    // F is defined at A and B and undefined at U1 ≤ U2 between them: a single point where F is
    // undefined (a pole, a jump or a hole at U1), or a gap whose ends are looked at as edges.
    void Gap(long double A, long double B, long double U1, long double U2) {
        const long double lo = DomainEnd(A, U1), hi = DomainEnd(B, U2);
        // Between a pole's values and the cell's ends F may change sign (1/(x - 0.3) - 1e6).
        for (const auto& [p, q] : {std::pair{A, lo}, std::pair{hi, B}}) {
            const auto fp = Value(p), fq = Value(q);
            if (p < q && fp && fq && Sign(*fp) * Sign(*fq) < 0) SignChange(p, q, *fp, *fq, false);
        }
        const long double width = hi - lo;
        if (width <= 1e-9L * Scan.Step + 64 * Ulp(U1)) {
            if (const auto p = ClassifyBreak(lo, hi, U1)) Points.push_back(*p);
            const auto fa = Value(A), fb = Value(B);
            if (fa && fb) ProbeAround(U1, A, B, *fa, *fb, false);
            return;
        }
        if (const auto p = ClassifyBreak(lo, hi, std::nullopt); p && p->Kind == TPointKind::Pole) {
            // Values that overflowed on the way to a pole.
            Points.push_back(*p);
            return;
        }
        Edge(A, U1);
        Edge(B, U2);
    }

    // Whether |F| grows without bound towards X (where F is V) from the side -Direction: of one
    // sign, larger and larger at a distance of Scale, 16 Scale, ... 65536 Scale (as far as F
    // is defined beyond the first three), by steps that do not shrink as a continuous
    // function's do (a logarithm's steps stay alike, a power's grow).
    bool GrowsTowards(long double X, long double V, int Direction, long double Scale) const {
        const long double d = std::max(64 * Ulp(X), Scale);
        long double v[6] = {std::fabs(V)};
        for (int k = 1; k < 6; ++k) {
            const auto w = Value(X - Direction * std::ldexp(d, 4 * (k - 1)));
            if (!w || Sign(*w) != Sign(V)) return k > 3 && !w;
            v[k] = std::fabs(*w);
            if (!(v[k - 1] >= v[k])) return false;
            if (k >= 3 && !(v[k - 2] - v[k - 1] >= (v[k - 1] - v[k]) / 2)) return false;
            // Steps that grow as a power's do are most of the value, as a power's are: not
            // rounding that shrinks with the distance on top of a finite value (a hole's
            // (x^2 - c^2)/(x - c)).
            if (k == 3 && !(v[2] > v[3] && v[2] - v[3] > 1e-6L * v[2])) return false;
            if (k >= 3) {
                const long double near = v[k - 2] - v[k - 1], far = v[k - 1] - v[k];
                if (near > 2 * far && !(4 * far >= (near / far - 1) * v[k])) return false;
            }
        }
        return true;
    }

    // The value F tends to at a hole between Lo and Hi: beside it F's values may be mostly
    // rounding ((x^2 - 0.09)/(x - 0.3)), so averages of F at equal distances on both sides,
    // d, d/2 and d/4, are extrapolated to d = 0, at the largest d where F converges as a
    // smooth function does (on each side, and their averages, at d, d/2, d/4 and d/8). None
    // when it converges at no d: F tends to no value there (sin(1/x) beside 0).
    std::optional<long double> HoleValue(long double Lo, long double Hi) const {
        const auto l = Value(Lo), r = Value(Hi);
        const long double x = Lo + (Hi - Lo) / 2;
        bool sampled = false;
        const auto converges = Converges;
        for (long double d = 16 * Scan.Step; d >= Scan.Step / 64; d /= 4) {
            long double m[4], left[4], right[4];
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                const auto a = Value(x - d / (1 << k)), b = Value(x + d / (1 << k));
                ok = a && b;
                if (!ok) break;
                left[k] = *a;
                right[k] = *b;
                m[k] = (*a + *b) / 2;
            }
            if (!ok) continue;
            sampled = true;
            if (converges(left, 0.6L) && converges(right, 0.6L) && converges(m, 0.6L))
                return *l == *r ? *l : (64 * m[2] - 20 * m[1] + m[0]) / 45;
        }
        if (sampled) return std::nullopt;
        return *l + (*r - *l) / 2;
    }

    // Whether F settles towards its value at X from the side Side (±1), as a continuous
    // function does: at 8, 4, 2 and 1 times 64 units away from X its values converge. A jump
    // has each of its sides settle; F turning without end between neighbouring numbers
    // (x sin(1/x) near 0) has neither.
    bool SideSettles(long double X, int Side) const {
        const long double d = 64 * Ulp(X) + LDBL_TRUE_MIN;
        long double v[4];
        for (int k = 0; k < 4; ++k) {
            const auto w = Value(X + Side * d * (8 >> k));
            if (!w) return false;
            v[k] = *w;
        }
        return Converges(v, 0.6L);
    }

    // What F does between the neighbouring defined points Lo < Hi (with Undefined between them
    // when F is undefined there): a pole, a jump, a hole, or nothing when F goes on.
    std::optional<TSpecialPoint> ClassifyBreak(long double Lo, long double Hi,
                                               std::optional<long double> Undefined) {
        const auto l = Value(Lo), r = Value(Hi);
        if (!l || !r) return std::nullopt;
        const long double L = *l, R = *r;
        const long double scale = Hi - Lo;
        const bool poleL = GrowsTowards(Lo, L, 1, scale), poleR = GrowsTowards(Hi, R, -1, scale);
        if (poleL || poleR) return TSpecialPoint{TPointKind::Pole, Simplest(Lo, Hi), 0};
        // How fast F changes beside the break, and how much its values scatter.
        const long double d = 64 * std::max(Ulp(Lo), Ulp(Hi)) + LDBL_TRUE_MIN;
        long double rate = 0, scatter = 0;
        for (const auto& [x, v, side] : {std::tuple{Lo, L, -1}, std::tuple{Hi, R, 1}}) {
            if (const auto w = Value(x + side * d)) rate = std::max(rate, std::fabs(*w - v) / d);
            if (const auto w = Value(x + side * Ulp(x)))
                scatter = std::max(scatter, std::fabs(*w - v));
        }
        const long double jump = std::fabs(R - L);
        if (jump > 16 * (rate * scale + scatter) + 16 * Eps * (std::fabs(L) + std::fabs(R)) &&
            SideSettles(Lo, -1) && SideSettles(Hi, 1)) {
            return TSpecialPoint{TPointKind::Jump, Simplest(Lo, Hi), 0};
        }
        if (Undefined)
            if (const auto v = HoleValue(Lo, Hi))
                return TSpecialPoint{TPointKind::Hole, Simplest(Lo, Hi), *v};
        return std::nullopt;
    }

    // A cell the halving left inconsistent: bisected towards the half with an undefined point,
    // a turn, or the larger change its slopes do not explain, down to neighbouring numbers.
    // True when a pole, a jump or a hole explains the cell, or a kink or a cusp, which the
    // search for turns locates.
    bool LocateBreak(TSample a, TSample b) {
        const long double width = b.X - a.X;
        const std::pair<TSample, TSample> cell{a, b};
        const auto unexplained = [](const TSample& p, const TSample& q) {
            const long double change = q.F - p.F;
            // A difference quotient across a jump is no slope.
            if (!p.HasD || !q.HasD || p.Estimated || q.Estimated) return std::fabs(change);
            return std::fabs(change - (q.X - p.X) * (p.D + q.D) / 2);
        };
        const auto turns = [](const TSample& p, const TSample& q) {
            return p.HasD && q.HasD && Sign(p.D) * Sign(q.D) < 0;
        };
        for (int step = 0; step < MaxBisections; ++step) {
            const long double m = Middle(a.X, b.X);
            if (m == a.X) break;
            const TSample s = SampleAt(F, Slope, m, b.X - a.X);
            if (!s.HasF) {
                const size_t before = Points.size();
                Gap(a.X, b.X, m, m);
                return Points.size() > before;
            }
            const bool left = turns(a, s), right = turns(s, b);
            if (left != right ? left : unexplained(a, s) >= unexplained(s, b))
                b = s;
            else
                a = s;
        }
        const auto p = ClassifyBreak(a.X, b.X, std::nullopt);
        // The kink is judged over a stretch far below the cell's features, yet wide enough
        // that rounding does not bend F.
        const long double scale =
            std::min(width, 256 * std::sqrt(Eps) * std::max(std::fabs(a.X), width));
        if (!p) {
            // A turn: F on both sides of the bracket, at that distance, on the same side of it.
            const auto l = Value(a.X - scale), r = Value(b.X + scale);
            // A kink bends alike at every scale, a turn among faster turns only at some; and
            // the cell beside a kink is plain on both sides of it.
            if (!(l && r && Sign(*l - a.F) * Sign(*r - b.F) > 0 && IsKink(a.X, scale) &&
                  IsKink(a.X, scale / 16)))
                return false;
            return Scan.Plain(cell.first, SampleAt(F, Slope, a.X - scale, scale)) &&
                   Scan.Plain(SampleAt(F, Slope, b.X + scale, scale), cell.second);
        }
        Points.push_back(*p);
        return true;
    }

    // A point where F is undefined among the short decimal numbers near X inside (A, B): the
    // hole or pole a turn found in the noise beside it stands for (sin(x)/x at 0).
    std::optional<long double> UndefinedNear(long double X, long double A, long double B) {
        std::optional<long double> undefined;
        long double previous = NAN;
        const auto look = [&](long double c) {
            if (c == previous || !(c > A && c < B) || Scan.Budget <= 0) return false;
            --Scan.Budget;
            previous = c;
            if (!Value(c)) undefined = c;
            return undefined.has_value();
        };
        if (!look(0)) ShortDecimals(X, 19, look);
        return undefined;
    }

    // --- Extrema ------------------------------------------------------------------------------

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

    // The turn of F between samples A and B located by values alone: golden sections down to
    // neighbouring numbers, exact at a kink; a smooth turn is then placed where the symmetric
    // differences of F vanish.
    std::optional<TExtremum> ValueTurn(long double A, long double B, bool Minimum) {
        const long double sign = Minimum ? 1 : -1;
        const auto G = [&](long double x) {
            const auto v = Value(x);
            return v ? sign * *v : HUGE_VALL;
        };
        const auto [a, b, x1, g1, x2, g2] = GoldenMinimum(G, A, B, 300);
        long double x = g1 <= g2 ? x1 : x2, g = std::min(g1, g2);
        if (g == HUGE_VALL) return std::nullopt;
        // The bracket's ends and the neighbouring numbers may be better still at a kink.
        for (const long double e : {a, b})
            if (e != A && e != B)
                if (const long double ge = G(e); ge < g) {
                    x = e;
                    g = ge;
                }
        x = Polish(x, Minimum);
        // Where only roots are wanted the turn's value matters, not its place.
        if (!RootsOnly && !IsKink(x, Scan.Step)) x = SymmetricTurn(x, Minimum);
        const auto v = Value(x);
        if (!v) return std::nullopt;
        return TExtremum{x, *v};
    }

    // X moved to a neighbouring number while F is better there, a few steps at most: a kink or
    // a cusp that a slope estimated across it, or a slope undefined at it, put just beside.
    long double Polish(long double X, bool Minimum) const {
        const long double sign = Minimum ? 1 : -1;
        const auto G = [&](long double x) {
            const auto v = Value(x);
            return v ? sign * *v : HUGE_VALL;
        };
        long double g = G(X);
        for (int step = 0; step < 16; ++step) {
            bool better = false;
            for (const long double e :
                 {std::nextafter(X, -HUGE_VALL), std::nextafter(X, HUGE_VALL)})
                if (const long double ge = G(e); ge < g) {
                    X = e;
                    g = ge;
                    better = true;
                }
            if (!better) break;
        }
        return X;
    }

    // Whether F's one-sided slopes at X differ as much over a short step as over a long one.
    bool IsKink(long double X, long double Scale) const {
        const auto fx = Value(X);
        if (!fx) return true;
        const auto bend = [&](long double d) -> std::optional<long double> {
            const auto l = Value(X - d), r = Value(X + d);
            if (!l || !r) return std::nullopt;
            return ((*r - *fx) - (*fx - *l)) / d;
        };
        const auto wide = bend(Scale), narrow = bend(Scale / 16);
        if (!wide || !narrow) return true;
        return std::fabs(*narrow) > std::fabs(*wide) / 2;
    }

    // A smooth turn near X without the slope: the x where F(x + h) = F(x - h), for h, h/2, h/4,
    // extrapolated to h = 0; h as large as keeps the extrapolation steady.
    long double SymmetricTurn(long double X, bool Minimum) {
        long double best = X, bestSpread = HUGE_VALL;
        for (long double h = 64 * Scan.Step; h >= Scan.Step / 4; h /= 4) {
            long double at[3];
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                const long double w = h / (1 << k);
                const auto g = [&](long double x) -> std::optional<long double> {
                    const auto r = Value(x + w), l = Value(x - w);
                    if (!r || !l) return std::nullopt;
                    return Minimum ? *r - *l : *l - *r;
                };
                long double lo = X - h, hi = X + h;
                const auto glo = g(lo), ghi = g(hi);
                if (!glo || !ghi || !(*glo < 0) || !(*ghi > 0)) {
                    ok = false;
                    break;
                }
                for (int step = 0; step < MaxBisections; ++step) {
                    const long double m = Middle(lo, hi);
                    if (m == lo) break;
                    const auto gm = g(m);
                    if (!gm) {
                        ok = false;
                        break;
                    }
                    if (*gm < 0)
                        lo = m;
                    else if (*gm > 0)
                        hi = m;
                    else
                        lo = hi = m;
                    if (lo == hi) break;
                }
                at[k] = lo + (hi - lo) / 2;
            }
            if (!ok) continue;
            const long double once = (4 * at[2] - at[1]) / 3;
            const long double twice = (64 * at[2] - 20 * at[1] + at[0]) / 45;
            const long double spread = std::fabs(twice - once);
            if (spread < bestSpread && std::fabs(twice - X) <= h) {
                best = twice;
                bestSpread = spread;
            }
        }
        return best;
    }

    void Turn(const TSample& a, const TSample& b, bool Minimum) {
        long double x = 0, y = 0;
        bool found = false;
        // Whether the turn may stand beside a point where F is undefined: always when located
        // on values, and where the slope beside its sign change is far from what the cell's
        // curvature gives (sin(x)/x: the slope's formula is mostly rounding near 0).
        bool doubtfulTurn = true;
        if (!a.Estimated && !b.Estimated && Slope) {
            const TRootBracket r = FindSignChange(Slope, a.X, b.X, a.D, b.D);
            const long double curvature = std::fabs(b.D - a.D) / (b.X - a.X);
            const long double steepness = std::max(std::fabs(r.FLo), std::fabs(r.FHi));
            doubtfulTurn =
                !r.Found || steepness > 1e3L * curvature * std::max(r.Hi - r.Lo, Ulp(r.X));
            if (!r.Found) {
                // The slope is undefined inside: a pole, a jump, a hole or a gap.
                const long double u = Middle(r.Lo, r.Hi);
                if (u > r.Lo && !Value(u)) {
                    Gap(a.X, b.X, u, u);
                    return;
                }
            } else {
                if (r.Lo != r.Hi && doubtfulTurn)
                    if (const auto p = ClassifyBreak(r.Lo, r.Hi, std::nullopt)) {
                        Points.push_back(*p);
                        return;
                    }
                x = r.X;
                // A slope that stays large beside its sign change is a kink's or a cusp's.
                const auto fx = Value(x);
                if (fx && std::max(std::fabs(r.FLo), std::fabs(r.FHi)) * 16 * Ulp(x) >
                              4 * Eps * std::fabs(*fx))
                    x = Polish(x, Minimum);
                if (const auto v = Value(x)) {
                    y = *v;
                    found = true;
                }
            }
        }
        if (!found) {
            const auto e = ValueTurn(a.X, b.X, Minimum);
            if (!e) {
                if (!LocateBreak(a, b)) Unfollowed.emplace_back(a.X, b.X);
                return;
            }
            x = e->X;
            y = e->FX;
            for (const TSample* end : {&a, &b})
                if (Minimum ? end->F < y : end->F > y) {
                    x = end->X;
                    y = end->F;
                }
        }
        if (const auto u = doubtfulTurn && !RootsOnly ? UndefinedNear(x, a.X, b.X) : std::nullopt) {
            // The turn stands beside a point where F is undefined: that point is what it is.
            const size_t before = Points.size();
            Gap(a.X, b.X, *u, *u);
            if (Points.size() > before) return;
        }
        // A true turn is at least as far out as the cell's ends, and no farther than the
        // cell's slopes allow: else a pole or a jump lies between them.
        const long double slack = 16 * Eps * (std::fabs(a.F) + std::fabs(b.F) + std::fabs(y));
        const bool inward =
            Minimum ? y > std::min(a.F, b.F) + slack : y < std::max(a.F, b.F) - slack;
        const long double reach =
            4 * (b.X - a.X) * (std::fabs(a.D) + std::fabs(b.D)) + 4 * std::fabs(a.F - b.F) + slack;
        if (inward || std::fabs(y - a.F) + std::fabs(y - b.F) > reach) {
            if (!LocateBreak(a, b)) Unfollowed.emplace_back(a.X, b.X);
            return;
        }
        if (Sign(y) * Sign(a.F) >= 0 && Sign(y) * Sign(b.F) >= 0 && ZeroWithin(x, y, 0)) {
            // Touching zero as closely as the values tell.
            Add(TPointKind::Root, x, 0);
        } else if (Sign(a.F) != -Sign(b.F)) {
            // Zeros closer to each other than the samples: the turn's value has the other sign
            // than an end of the bracket, and no sign change between the ends showed them.
            if (Sign(y) == -Sign(a.F)) SignChange(a.X, x, a.F, y, false);
            if (Sign(y) == -Sign(b.F)) SignChange(x, b.X, y, b.F, false);
        }
        if (!RootsOnly) Add(Minimum ? TPointKind::Minimum : TPointKind::Maximum, x, y);
    }

    TScan& Scan;
    const TRealFunction& F;
    const TRealFunction& Slope;
    const bool RootsOnly;
    const int Level; // 0 for the whole interval, more for searches inside doubtful cells
};

// Orders the points by X and drops repeats of one kind at one place (a zero found both as a
// sample and as a touching turn); an extremum at a pole, a jump or a hole is dropped too.
void Tidy(std::vector<TSpecialPoint>& Points, long double Step) {
    std::sort(Points.begin(), Points.end(), [](const TSpecialPoint& p, const TSpecialPoint& q) {
        return p.X < q.X || (p.X == q.X && p.Kind < q.Kind);
    });
    const auto breaks = [](TPointKind k) {
        return k == TPointKind::Pole || k == TPointKind::Jump || k == TPointKind::Hole;
    };
    // Breaks found twice stand a little apart; roots and extrema only by rounding, unless a
    // turn away from zero (or a root) stands between them: roots a few units apart.
    const long double near = 1e-9L * Step;
    const auto same = [](long double X) { return 64 * Eps * std::fabs(X) + 64 * LDBL_TRUE_MIN; };
    const auto separates = [](const TSpecialPoint& Between, const TSpecialPoint& Ends) {
        if (Between.Kind == TPointKind::Root) return Ends.Kind != TPointKind::Root;
        return (Between.Kind == TPointKind::Minimum || Between.Kind == TPointKind::Maximum) &&
               Ends.Kind != Between.Kind && Between.Y != 0;
    };
    std::vector<TSpecialPoint> kept;
    for (const TSpecialPoint& p : Points) {
        bool repeat = false, apart = false;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            const long double gap = p.X - it->X;
            if (gap > near + same(p.X)) break;
            if (breaks(it->Kind) && breaks(p.Kind)) repeat = true;
            if (it->Kind == p.Kind && gap <= same(p.X) && !apart) repeat = true;
            apart = apart || (it->X < p.X && separates(*it, p));
        }
        if (!repeat) kept.push_back(p);
    }
    std::vector<long double> breakXs; // ordered, as kept is
    for (const TSpecialPoint& q : kept)
        if (breaks(q.Kind)) breakXs.push_back(q.X);
    const auto atBreak = [&](const TSpecialPoint& p) {
        if (p.Kind != TPointKind::Minimum && p.Kind != TPointKind::Maximum) return false;
        const long double reach = near + 8 * Eps * std::fabs(p.X);
        const auto it = std::lower_bound(breakXs.begin(), breakXs.end(), p.X - reach);
        return it != breakXs.end() && *it <= p.X + reach;
    };
    kept.erase(std::remove_if(kept.begin(), kept.end(), atBreak), kept.end());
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

TAnalysisPart Analyse(const TRealFunction& F, const TRealFunction& Slope, long double A,
                      long double B, const TScanSettings& Settings, bool RootsOnly,
                      const TGridSource& Grid, long long& Budget, int Level,
                      const std::vector<long double>& LoneUndefined) {
    TAnalysisPart result;
    if (!(A < B) || !std::isfinite(A) || !std::isfinite(B) || !std::isfinite(B - A)) return result;
    TScan scan(F, Slope, A, B, Settings, Budget);
    scan.LoneUndefined = LoneUndefined;
    scan.ShortDecimals = !RootsOnly;
    // Where two functions meet, each one's own search has confirmed its plain cells: their
    // difference is plain there too.
    scan.ConfirmPlain = !RootsOnly;
    scan.Run(Grid);
    TPointFinder finder(scan, RootsOnly, Level);
    finder.Run();
    result.Points = std::move(finder.Points);
    result.Unresolved = std::move(finder.Unresolved);
    return result;
}

// The point between Inside and Outside where |F| stops being below the smallest normal number:
// Inside is where it is.
long double UnderflowEdge(const TRealFunction& F, long double Inside, long double Outside) {
    const auto tiny = [&](long double x) {
        const auto v = F(x);
        return !v || std::fabs(*v) < LDBL_MIN;
    };
    if (tiny(Outside)) return Outside;
    for (int step = 0; step < 20000; ++step) {
        const long double middle = Inside + (Outside - Inside) / 2;
        if (middle == Inside || middle == Outside) break;
        (tiny(middle) ? Inside : Outside) = middle;
    }
    return Inside;
}

// Where F is zero on a whole stretch, its values underflowing (e^(-1/x^2) within 0.0094 of 0)
// or not (abs(x)+x left of 0), every number there is a root and the ends of the underflow look
// like jumps: the points found there go, and the stretch is named instead, out to where |F|
// reaches the normal numbers. A stretch shows as two neighbouring points with F exactly zero
// at three points between them.
void NameZeroStretches(const TRealFunction& F, long double A, long double B, TAnalysis& Result) {
    const auto zero = [&](long double x) {
        const auto v = F(x);
        return v && *v == 0;
    };
    const auto tiny = [&](long double x) {
        const auto v = F(x);
        return v && std::fabs(*v) < LDBL_MIN;
    };
    std::vector<TSpecialPoint>& points = Result.Points;
    std::vector<std::pair<long double, long double>> stretches;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const long double lo = points[i].X, hi = points[i + 1].X;
        if (!(lo < hi)) continue;
        const long double quarter = (hi - lo) / 4;
        if (!zero(lo + quarter) || !zero(lo + 2 * quarter) || !zero(hi - quarter)) continue;
        size_t first = i, last = i + 1;
        while (last + 1 < points.size()) {
            const long double l = points[last].X, h = points[last + 1].X, q = (h - l) / 4;
            if (!(l < h) || !zero(l + q) || !zero(l + 2 * q) || !zero(h - q)) break;
            ++last;
        }
        // Points beside it where the values are still below the normal numbers (the steps of
        // the subnormal numbers look like jumps) belong to it.
        while (first > 0 && tiny(points[first - 1].X))
            --first;
        while (last + 1 < points.size() && tiny(points[last + 1].X))
            ++last;
        const long double before = first > 0 ? points[first - 1].X : A;
        const long double after = last + 1 < points.size() ? points[last + 1].X : B;
        stretches.emplace_back(UnderflowEdge(F, points[first].X, before),
                               UnderflowEdge(F, points[last].X, after));
        i = last;
    }
    if (stretches.empty()) return;
    std::erase_if(points, [&](const TSpecialPoint& p) {
        return std::any_of(stretches.begin(), stretches.end(),
                           [&](const auto& s) { return p.X >= s.first && p.X <= s.second; });
    });
    auto& named = Result.Unresolved;
    named.insert(named.end(), stretches.begin(), stretches.end());
    std::sort(named.begin(), named.end());
    std::vector<std::pair<long double, long double>> merged;
    for (const auto& s : named)
        if (!merged.empty() && s.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    named = std::move(merged);
}

TAnalysis AnalyseWhole(const TRealFunction& F, const TRealFunction& Slope, long double A,
                       long double B, const TScanSettings& Settings, bool RootsOnly,
                       const TGridSource& Grid,
                       const std::vector<long double>& LoneUndefined = {}) {
    long long budget = Settings.ExtraEvaluations;
    TAnalysisPart part =
        Analyse(F, Slope, A, B, Settings, RootsOnly, Grid, budget, 0, LoneUndefined);
    TAnalysis result;
    result.Points = std::move(part.Points);
    const long double step = (B - A) / std::max(Settings.Cells, 1);
    Tidy(result.Points, step);
    // A stretch within a cell, found by a search inside a cell, may be explained by a break
    // that the whole search found.
    const std::vector<TSpecialPoint> breaks = BreaksAmong(result.Points);
    for (const auto& [lo, hi] : part.Unresolved)
        if (!(hi - lo <= step && BreakExplains(breaks, lo, hi, step)))
            result.Unresolved.emplace_back(lo, hi);
    NameZeroStretches(F, A, B, result);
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
    case TPointKind::Hole:
        return "hole";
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
                          long double B, const TScanSettings& Settings, const TGridSamples* Grid,
                          const std::vector<long double>& LoneUndefined) {
    TGridSource source;
    if (Fits(Grid, A, B, Settings))
        source = [Grid](int i, long double x) {
            return FromGrid(Grid->Points[static_cast<size_t>(i)], x);
        };
    return AnalyseWhole(F, Slope, A, B, Settings, false, source, LoneUndefined);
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
    TAnalysis meeting = AnalyseWhole(difference, slope, A, B, Settings, true, source);
    TAnalysis result;
    result.Unresolved = std::move(meeting.Unresolved);
    for (const TSpecialPoint& p : meeting.Points) {
        if (p.Kind != TPointKind::Root) continue; // poles and jumps of either function
        if (const auto y = F(p.X)) result.Points.push_back({TPointKind::Intersection, p.X, *y});
    }
    return result;
}
