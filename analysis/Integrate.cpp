#include "analysis/Integrate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

constexpr long double Eps = LDBL_EPSILON;
constexpr long double HalfPi = 1.570796326794896619231321691639751442L;
constexpr long double Golden = 0.381966011250105151795413165634361883L; // (3 - sqrt(5)) / 2

// The quadrature's first step in t and the number of halvings before a piece is split.
constexpr long double FirstStep = 0.5L;
constexpr int MaxLevel = 7;
// An end where |F| grows at least this fast (as a power of the distance) is divergent.
constexpr long double DivergentGrowth = -0.99L;
// The relative error above which a result is Inaccurate.
constexpr long double RelativeGoal = 1e-17L;

// F with a count of its calls.
class TCounted {
public:
    TCounted(const TRealFunction& F, long long Budget) : F(F), Budget(Budget) {}
    std::optional<long double> operator()(long double X) {
        ++Calls;
        return F(X);
    }
    bool Spent() const { return Calls >= Budget; }
    long long Calls = 0;

private:
    const TRealFunction& F;
    long long Budget;
};

// Thrown out of the quadrature when F is undefined on a stretch around X.
struct TUndefinedStretch {
    long double X;
};

// True when F, undefined at X, is defined close to it on every side that lies in [Lo, Hi]: X
// is then a single point out of F's domain (a removable gap or a singularity); Mean gets the
// mean of F's values beside it.
bool SinglePointGap(TCounted& F, long double X, long double Lo, long double Hi, long double& Mean) {
    const long double d =
        X != 0 ? std::fabs(X) * 0x1p-40L : std::max((Hi - Lo) * 0x1p-60L, LDBL_MIN);
    long double sum = 0;
    int count = 0;
    for (const long double y : {X - d, X + d}) {
        if (y < Lo || y > Hi) continue;
        const std::optional<long double> v = F(y);
        if (!v) return false;
        sum += *v;
        ++count;
    }
    Mean = count > 0 ? sum / count : 0;
    return true;
}

// True when F, undefined on a stretch around X in [Lo, Hi], is so only because its values
// overflow long double there: where the nearest defined values begin, |F| is beyond the square
// root of the largest number (e^(1/x) near 0). The integral then diverges rather than being
// undefined.
bool Overflows(TCounted& F, long double X, long double Lo, long double Hi) {
    for (int side = -1; side <= 1; side += 2) {
        // The nearest defined point on this side, by doubling steps, then the border by halving.
        long double step = std::max(std::fabs(X) * 0x1p-40L, (Hi - Lo) * 0x1p-60L), out = X;
        std::optional<long double> found;
        long double at = X;
        for (int k = 0; k < 80 && !found; ++k, step *= 2) {
            at = std::clamp(X + side * step, Lo, Hi);
            found = F(at);
            if (!found) out = at;
            if (at == Lo || at == Hi) break;
        }
        if (!found) continue;
        for (int k = 0; k < 100; ++k) {
            const long double mid = out + (at - out) / 2;
            if (mid == out || mid == at) break;
            if (const std::optional<long double> v = F(mid)) {
                at = mid;
                found = v;
            } else {
                out = mid;
            }
        }
        if (std::fabs(*found) > 1e2400L) return true;
    }
    return false;
}

// The point of [Lo, Hi] near which |F| is largest, F's undefined points counting as infinitely
// large: golden-section search down to neighbouring numbers. A point that lands within a tiny
// fraction of the bracket from 0 is taken to be 0 when |F| is no smaller there.
long double PeakOf(TCounted& F, long double Lo, long double Hi) {
    const auto size = [&F](long double x) {
        const std::optional<long double> v = F(x);
        return v ? std::fabs(*v) : static_cast<long double>(INFINITY);
    };
    const long double width = Hi - Lo;
    long double lo = Lo, hi = Hi;
    long double c = hi - (1 - Golden) * (hi - lo), d = lo + (1 - Golden) * (hi - lo);
    long double fc = size(c), fd = size(d);
    for (int step = 0; step < 400; ++step) {
        if (fc >= fd) {
            hi = d;
            d = c;
            fd = fc;
            c = lo + Golden * (hi - lo);
            if (c <= lo || c >= d) break;
            fc = size(c);
        } else {
            lo = c;
            c = d;
            fc = fd;
            d = hi - Golden * (hi - lo);
            if (d >= hi || d <= c) break;
            fd = size(d);
        }
    }
    long double peak = fc >= fd ? c : d;
    const long double top = std::max(fc, fd);
    if (Lo < 0 && Hi > 0 && std::fabs(peak) < width * 0x1p-50L && size(0) >= top) peak = 0;
    return peak;
}

// True when |F| grows towards E at least as fast as |x - E|^DivergentGrowth, judged on three
// points inside the piece of width Width on side Side (+1: right of E) at distances far enough
// from E for F's rounding not to matter.
bool DivergesAt(TCounted& F, long double E, int Side, long double Width) {
    const long double d = E != 0 ? std::max(std::fabs(E) * 0x1p-44L, LDBL_TRUE_MIN)
                                 : std::max(Width * 0x1p-400L, LDBL_MIN);
    if (d * 0x1p16L >= Width / 2) return false;
    long double size[3];
    for (int k = 0; k < 3; ++k) {
        const std::optional<long double> v = F(E + Side * std::ldexp(d, 8 * k));
        if (!v || *v == 0) return false;
        size[k] = std::fabs(*v);
    }
    if (!(size[0] > size[1] && size[1] > size[2])) return false;
    const long double step = -8 * std::log(2.0L);
    return std::log(size[0] / size[1]) / step <= DivergentGrowth &&
           std::log(size[1] / size[2]) / step <= DivergentGrowth;
}

// The integral of F over the last stretch before a singular end E other than 0, where long
// double cannot place the quadrature's nodes finely enough (its numbers near E are ulp(E) apart):
// F is taken as s^p (C0 + C1 s + C2 s^2) in the distance s from E, with -1 < p < 0 read from
// F's growth close to E (a fraction with a denominator up to 12 where it is one, else as
// measured twice alike), the C fitted at three distances and checked at a fourth. None where F
// does not grow towards E like that: the quadrature alone then serves.
struct TEndPart {
    long double Cut;   // where the stretch begins, at the distance it covers from E
    long double Value; // the integral over it
    long double Error;
};
std::optional<TEndPart> SingularEnd(TCounted& F, long double E, int Side, long double Width) {
    if (E == 0) return std::nullopt; // near 0 the numbers resolve any distance
    const long double reach = std::min(std::fabs(E) * 0x1p-16L, Width / 8);
    // F at about the distance S from E; Distance gets the true one.
    const auto at = [&](long double S, long double& Distance) -> std::optional<long double> {
        const long double x = E + Side * S;
        Distance = std::fabs(x - E);
        if (Distance == 0) return std::nullopt;
        return F(x);
    };
    long double d1 = 0, d2 = 0;
    const std::optional<long double> f1 = at(reach * 0x1p-10L, d1), f2 = at(reach * 0x1p-14L, d2);
    if (!f1 || !f2 || *f1 == 0 || (*f1 > 0) != (*f2 > 0) || std::fabs(*f2) <= std::fabs(*f1))
        return std::nullopt;
    const long double measured = std::log(*f2 / *f1) / std::log(d2 / d1);
    long double power = 0, spread = 0; // spread: how uncertain the power is
    for (int q = 2; q <= 12 && power == 0; ++q)
        for (int p = 1; p < q; ++p)
            if (std::fabs(measured + static_cast<long double>(p) / q) < 1e-6L) {
                power = -static_cast<long double>(p) / q;
                break;
            }
    if (power == 0) {
        // Another power: taken as measured where a second measurement agrees.
        long double d3 = 0, d4 = 0;
        const std::optional<long double> f3 = at(reach * 0x1p-12L, d3),
                                         f4 = at(reach * 0x1p-16L, d4);
        if (!f3 || !f4 || (*f3 > 0) != (*f1 > 0) || (*f4 > 0) != (*f1 > 0)) return std::nullopt;
        const long double again = std::log(*f4 / *f3) / std::log(d4 / d3);
        spread = std::fabs(again - measured);
        power = (measured + again) / 2;
        if (!(spread <= 1e-9L) || !(power < -0.05L) || !(power > DivergentGrowth))
            return std::nullopt;
    }
    long double s[4], g[4];
    for (int k = 0; k < 4; ++k) {
        const std::optional<long double> v = at(std::ldexp(reach, -k), s[k]);
        if (!v) return std::nullopt;
        g[k] = *v * std::pow(s[k], -power);
    }
    // The parabola through the first three, by divided differences, checked at the fourth.
    const long double d01 = (g[1] - g[0]) / (s[1] - s[0]);
    const long double d12 = (g[2] - g[1]) / (s[2] - s[1]);
    const long double d012 = (d12 - d01) / (s[2] - s[0]);
    const long double predicted = g[0] + d01 * (s[3] - s[0]) + d012 * (s[3] - s[0]) * (s[3] - s[1]);
    const long double misfit = std::fabs(predicted - g[3]) / std::fabs(g[3]);
    if (!(misfit <= 1e-12L)) return std::nullopt;
    const long double c[3] = {g[0] - d01 * s[0] + d012 * s[0] * s[1], d01 - d012 * (s[0] + s[1]),
                              d012};
    long double value = 0;
    for (int k = 0; k < 3; ++k)
        value += c[k] * std::pow(s[0], power + k + 1) / (power + k + 1);
    // The value's sensitivity to the power is |ln s0| + 1 / (power + 1), relative.
    const long double sensitivity = std::fabs(std::log(s[0])) + 1 / (power + 1);
    return TEndPart{E + Side * s[0], value,
                    std::fabs(value) * (2 * misfit + 4 * spread * sensitivity + 4 * Eps)};
}

// Neumaier's compensated sum.
struct TSum {
    long double Sum = 0, Carry = 0;
    void Add(long double x) {
        const long double t = Sum + x;
        Carry += std::fabs(Sum) >= std::fabs(x) ? (Sum - t) + x : (x - t) + Sum;
        Sum = t;
    }
    long double Value() const { return Sum + Carry; }
};

// The nodes of one level of the tanh-sinh rule on [-1, 1], t > 0 only (the rule is symmetric):
// at t = k*h on the first level, at the odd multiples of h on the others.
struct TNode {
    long double Delta;  // the distance of the node from the end, 1 - tanh(pi/2 sinh t)
    long double Weight; // dx/dt there
    long double Rest;   // the sum of the weights of the level's nodes further out
};

std::vector<TNode> MakeLevel(int Level) {
    const long double h = std::ldexp(FirstStep, -Level);
    std::vector<TNode> nodes;
    for (long k = 1;; ++k) {
        const long double t = Level == 0 ? k * h : (2 * k - 1) * h;
        const long double u = HalfPi * std::sinh(t);
        const long double e2 = std::exp(-2 * u);
        const long double weight = HalfPi * std::cosh(t) * 4 * e2 / ((1 + e2) * (1 + e2));
        if (weight == 0) break;
        nodes.push_back({2 * e2 / (1 + e2), weight, 0});
    }
    TSum rest;
    for (size_t i = nodes.size(); i-- > 0;) {
        nodes[i].Rest = rest.Value();
        rest.Add(nodes[i].Weight);
    }
    return nodes;
}

// The levels 0 to MaxLevel, made once.
const std::vector<std::vector<TNode>>& Levels() {
    static const std::vector<std::vector<TNode>> levels = [] {
        std::vector<std::vector<TNode>> made;
        for (int level = 0; level <= MaxLevel; ++level)
            made.push_back(MakeLevel(level));
        return made;
    }();
    return levels;
}

struct TPiece {
    long double A = 0, B = 0;
    int Origin = 0; // index of the piece between search points it is part of
    long double Value = 0, Error = 0, L1 = 0;
    // The error no halving makes smaller: of the part near an end that long double cannot
    // resolve, and of the rounding of F's values.
    long double Tail = 0;
    bool Final = false; // converged, or too narrow to split
};

// The tanh-sinh quadrature of F over [P.A, P.B]: the step in t is halved until the sums agree to
// the precision of long double or MaxLevel is reached.
void TanhSinh(TCounted& F, TPiece& P) {
    const long double a = P.A, b = P.B;
    const long double hw = (b - a) / 2;
    TSum sum;
    long double sumAbs = 0;
    long double previous = 0, previousChange = -1;
    long double tail = 0;
    // On the first level, each value is compared with F at the neighbouring number: their
    // difference measures the rounding of F there (a fast sine's argument, say).
    TSum noise;
    long count = 0;
    const auto value = [&](long double x) {
        if (std::optional<long double> v = F(x)) return *v;
        long double mean = 0;
        if (!SinglePointGap(F, x, a, b, mean)) throw TUndefinedStretch{x};
        return mean;
    };
    const auto sample = [&](long double x, long double w, int level) {
        const long double f = value(x);
        ++count;
        if (level == 0)
            if (const std::optional<long double> g = F(std::nextafter(x, a + hw)))
                noise.Add(w * std::fabs(*g - f));
        return f;
    };
    for (int level = 0; level <= MaxLevel; ++level) {
        if (level > 0 && F.Spent()) return;
        const long double h = std::ldexp(FirstStep, -level);
        const long double l1 = P.L1; // the previous level's estimate of the integral of |F|
        if (level == 0) {
            const long double g = hw * HalfPi * sample(a + hw, hw * HalfPi, 0);
            sum.Add(g);
            sumAbs += std::fabs(g);
        }
        tail = 0;
        const std::vector<TNode>& nodes = Levels()[level];
        for (int side = -1; side <= 1; side += 2) {
            long double lastF = 0, priorF = 0, lastD = 0, priorD = 0; // values, distances
            size_t evaluated = 0;
            for (size_t i = 0; i < nodes.size(); ++i) {
                const long double delta = hw * nodes[i].Delta;
                const long double x = side > 0 ? b - delta : a + delta;
                if (x <= a || x >= b) {
                    // Closer to the end than long double resolves. The rest of the nodes cover
                    // the last `rest` before the end; F there follows the power of the distance
                    // that its last two values show (a constant where F is regular), and the
                    // uncertainty is what that adds to holding the last value.
                    if (evaluated == 0)
                        lastF = value(side > 0 ? std::nextafter(b, a) : std::nextafter(a, b));
                    const long double rest = hw * (nodes[i].Weight + nodes[i].Rest);
                    const long double flat = rest * lastF;
                    long double power = 0;
                    if (evaluated > 1 && lastF != 0 && priorF != 0 && (lastF > 0) == (priorF > 0))
                        power = std::log(lastF / priorF) / std::log(lastD / priorD);
                    const long double g = power > DivergentGrowth && std::isfinite(power)
                                              ? flat * std::pow(rest / lastD, power) / (power + 1)
                                              : flat;
                    sum.Add(g);
                    sumAbs += std::fabs(g);
                    // Where F still grows towards the end, the model may be far off.
                    const bool growing = power < -0.05L;
                    tail += std::fabs(g - flat) + (growing ? 8 * std::fabs(flat) : 0) +
                            4 * Eps * std::fabs(g);
                    break;
                }
                const long double f = sample(x, hw * nodes[i].Weight, level);
                const long double g = hw * nodes[i].Weight * f;
                sum.Add(g);
                sumAbs += std::fabs(g);
                ++evaluated;
                priorF = lastF;
                lastF = f;
                priorD = lastD;
                lastD = side > 0 ? b - x : x - a;
                const long double scale = level == 0 ? h * sumAbs : l1;
                if (h * std::fabs(g) <= 0x1p-72L * scale && nodes[i].Delta < 0.1L) break;
            }
        }
        // The rounding of the values, taken as independent from node to node.
        tail = h * tail + FirstStep * noise.Value() / std::sqrt(static_cast<long double>(count));
        const long double s = h * sum.Value();
        P.Value = s;
        P.L1 = h * sumAbs;
        if (level == 0) {
            previous = s;
            P.Error = P.L1;
            P.Tail = tail;
            continue;
        }
        const long double change = std::fabs(s - previous);
        previous = s;
        // Below the rounding level, or below what the part near an end changes between steps,
        // no halving helps.
        const long double floor = 2 * Eps * P.L1;
        if (change <= floor || (level >= 3 && change <= 4 * tail)) {
            P.Error = std::max(change, floor);
            P.Tail = tail;
            P.Final = true;
            return;
        }
        if (level >= 2 && previousChange > change && change <= 1e-9L * P.L1) {
            // The error about squares with each halving: estimate it from the last two changes.
            const long double now = std::log10(change / P.L1);
            const long double before = std::log10(previousChange / P.L1);
            const long double estimate = P.L1 * std::pow(10.0L, now * now / before);
            if (estimate <= Eps * P.L1) {
                P.Error = std::max(estimate, floor);
                P.Tail = tail;
                P.Final = true;
                return;
            }
        }
        previousChange = change;
        P.Error = change;
        P.Tail = tail;
    }
}

} // namespace

TIntegral Integrate(const TRealFunction& F, long double A, long double B,
                    const TIntegrateSettings& Settings) {
    TIntegral result;
    if (!std::isfinite(A) || !std::isfinite(B) || !std::isfinite(B - A)) {
        result.Status = TIntegralStatus::Undefined;
        result.Where = A;
        return result;
    }
    if (A == B) return result;
    const long double lo = std::min(A, B), hi = std::max(A, B);
    TCounted f(F, Settings.MaxEvaluations);
    const auto finish = [&](TIntegral& r) -> TIntegral& {
        r.Evaluations = f.Calls;
        return r;
    };

    // The scan: the sign changes, the peaks of |F| and F's single-point gaps become the ends
    // of the pieces.
    const int cells = std::max(Settings.Cells, 2);
    std::vector<long double> x(cells + 1);
    std::vector<std::optional<long double>> v(cells + 1);
    for (int i = 0; i <= cells; ++i) {
        x[i] = i == cells ? hi : lo + (hi - lo) * i / cells;
        v[i] = f(x[i]);
    }
    std::vector<long double> ends;
    for (int i = 0; i <= cells; ++i) {
        if (v[i]) continue;
        long double mean = 0;
        if (!SinglePointGap(f, x[i], lo, hi, mean)) {
            result.Status = Overflows(f, x[i], lo, hi) ? TIntegralStatus::Divergent
                                                       : TIntegralStatus::Undefined;
            result.Where = x[i];
            return finish(result);
        }
        if (i > 0 && i < cells) {
            ends.push_back(x[i]);
            if (v[i - 1] && v[i + 1] && (*v[i - 1] < 0) != (*v[i + 1] < 0) && *v[i - 1] != 0 &&
                *v[i + 1] != 0)
                result.SignChanges.push_back(x[i]);
        }
    }
    const TRealFunction counted = [&f](long double t) { return f(t); };
    for (int i = 0; i < cells; ++i) {
        if (!v[i] || !v[i + 1]) continue;
        const long double p = *v[i], q = *v[i + 1];
        if (p == 0 && i > 0) {
            ends.push_back(x[i]);
            if (v[i - 1] && *v[i - 1] != 0 && q != 0 && (*v[i - 1] < 0) != (q < 0))
                result.SignChanges.push_back(x[i]);
        }
        if (p == 0 || q == 0 || (p < 0) == (q < 0)) continue;
        const TRootBracket r = FindSignChange(counted, x[i], x[i + 1], p, q);
        const long double at = r.Found ? r.X : r.Lo + (r.Hi - r.Lo) / 2;
        ends.push_back(at);
        result.SignChanges.push_back(at);
    }
    for (int i = 1; i < cells; ++i) {
        if (!v[i - 1] || !v[i] || !v[i + 1]) continue;
        const long double m = std::fabs(*v[i]), l = std::fabs(*v[i - 1]), r = std::fabs(*v[i + 1]);
        if (m > 0 && m >= l && m >= r && (m > l || m > r))
            ends.push_back(PeakOf(f, x[i - 1], x[i + 1]));
    }
    ends.push_back(lo);
    ends.push_back(hi);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.erase(
        std::remove_if(ends.begin(), ends.end(), [&](long double e) { return e < lo || e > hi; }),
        ends.end());
    std::sort(result.SignChanges.begin(), result.SignChanges.end());
    result.SignChanges.erase(std::unique(result.SignChanges.begin(), result.SignChanges.end()),
                             result.SignChanges.end());

    // An end of a piece where the integral diverges ends the work.
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        const long double width = ends[k + 1] - ends[k];
        for (const auto& [e, side] : {std::pair{ends[k], 1}, std::pair{ends[k + 1], -1}}) {
            if (DivergesAt(f, e, side, width)) {
                result.Status = TIntegralStatus::Divergent;
                result.Where = e;
                return finish(result);
            }
        }
    }

    // The quadrature on every piece; then the piece with the largest error is halved until
    // the errors are at the rounding level or the calls are spent.
    std::vector<TPiece> pieces;
    try {
        for (size_t k = 0; k + 1 < ends.size(); ++k) {
            TPiece p;
            p.A = ends[k];
            p.B = ends[k + 1];
            p.Origin = static_cast<int>(k);
            const long double width = p.B - p.A;
            // The stretches next to singular ends are integrated apart, by their model.
            for (const auto& [e, side] : {std::pair{p.A, 1}, std::pair{p.B, -1}}) {
                const std::optional<TEndPart> end = SingularEnd(f, e, side, width);
                if (!end) continue;
                TPiece stretch;
                stretch.A = side > 0 ? e : end->Cut;
                stretch.B = side > 0 ? end->Cut : e;
                stretch.Origin = p.Origin;
                stretch.Value = end->Value;
                stretch.Error = end->Error;
                stretch.L1 = std::fabs(end->Value);
                stretch.Final = true;
                pieces.push_back(stretch);
                (side > 0 ? p.A : p.B) = end->Cut;
            }
            TanhSinh(f, p);
            pieces.push_back(p);
        }
        for (;;) {
            long double error = 0, l1 = 0;
            for (const TPiece& p : pieces) {
                error += p.Error;
                l1 += p.L1;
            }
            if (error <= 16 * Eps * l1) break;
            if (f.Spent()) {
                // The sums of the pieces still halved may miss whole waves that no two steps
                // saw: their error is taken as large as their integral of |F|.
                for (TPiece& p : pieces)
                    if (!p.Final) p.Error = std::max(p.Error, p.L1);
                break;
            }
            const auto worst = std::max_element(
                pieces.begin(), pieces.end(), [](const TPiece& p, const TPiece& q) {
                    return (p.Final ? 0 : p.Error) < (q.Final ? 0 : q.Error);
                });
            if (worst->Final) break;
            // A piece spanning many orders of magnitude on one side of 0 (from 1e-300 to 1,
            // say) is halved in the logarithm.
            long double mid = worst->A + (worst->B - worst->A) / 2;
            if (worst->A > 0 && worst->B > 0x1p20L * worst->A)
                mid = std::sqrt(worst->A) * std::sqrt(worst->B);
            else if (worst->B < 0 && worst->A < 0x1p20L * worst->B)
                mid = -std::sqrt(-worst->A) * std::sqrt(-worst->B);
            if (mid <= worst->A || mid >= worst->B) {
                worst->Final = true;
                continue;
            }
            TPiece right = *worst;
            worst->B = mid;
            right.A = mid;
            TanhSinh(f, *worst);
            TanhSinh(f, right);
            pieces.push_back(right);
        }
    } catch (const TUndefinedStretch& gap) {
        result.Status =
            Overflows(f, gap.X, lo, hi) ? TIntegralStatus::Divergent : TIntegralStatus::Undefined;
        result.Where = gap.X;
        return finish(result);
    }

    TSum total;
    long double error = 0, l1 = 0;
    std::vector<TSum> parts(ends.size());
    for (const TPiece& p : pieces) {
        total.Add(p.Value);
        parts[p.Origin].Add(p.Value);
        error += p.Error + p.Tail;
        l1 += p.L1;
    }
    TSum positive, negative;
    for (const TSum& part : parts)
        (part.Value() > 0 ? positive : negative).Add(part.Value());
    result.Value = A < B ? total.Value() : -total.Value();
    result.Error = error;
    result.Positive = positive.Value();
    result.Negative = negative.Value();
    // F's values are rounded, so the integral is known at best to some units of Eps times the
    // integral of |F|; beyond that about 17 digits are asked.
    if (error > RelativeGoal * std::fabs(total.Value()) + 16 * Eps * l1)
        result.Status = TIntegralStatus::Inaccurate;
    return finish(result);
}
