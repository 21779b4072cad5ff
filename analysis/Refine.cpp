#include "analysis/Refine.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

constexpr long double Eps = LDBL_EPSILON;
// Enough for 80-bit numbers: halving alone takes at most about 16 400 steps from the largest
// bracket to the smallest, but the interpolation steps end a search in a few dozen.
constexpr int MaxRootSteps = 400;
constexpr int MaxExtremumSteps = 300;

long double Tolerance(long double X) {
    return 2 * Eps * std::fabs(X) + 2 * LDBL_TRUE_MIN;
}

} // namespace

long double Middle(long double A, long double B) {
    long double m;
    if (A < 0 && B > 0) {
        m = 0;
    } else {
        const long double small = std::min(std::fabs(A), std::fabs(B));
        const long double big = std::max(std::fabs(A), std::fabs(B));
        const long double sign = A + B < 0 ? -1 : 1;
        if (small == 0) {
            const int below = (std::ilogb(big) - (LDBL_MIN_EXP - LDBL_MANT_DIG)) / 2;
            m = sign * std::ldexp(big, -std::max(1, below));
        } else if (big > 4 * small) {
            m = sign * std::sqrt(small) * std::sqrt(big);
        } else {
            m = A + (B - A) / 2;
        }
    }
    return m > A && m < B ? m : A;
}

TGoldenBracket GoldenMinimum(const std::function<long double(long double)>& G, long double A,
                             long double B, int MaxSteps) {
    const long double golden = (3 - std::sqrt(5.0L)) / 2;
    TGoldenBracket r;
    long double& a = r.A;
    long double& b = r.B;
    long double &x1 = r.X1, &x2 = r.X2, &g1 = r.G1, &g2 = r.G2;
    a = A;
    b = B;
    x1 = a + golden * (b - a);
    x2 = b - golden * (b - a);
    if (!(x1 < x2)) x1 = x2 = Middle(a, b);
    g1 = G(x1);
    g2 = x2 == x1 ? g1 : G(x2);
    for (int step = 0; step < MaxSteps && x1 < x2; ++step) {
        if (g1 <= g2) {
            b = x2;
            x2 = x1;
            g2 = g1;
            x1 = a + golden * (b - a);
            if (!(x1 > a && x1 < x2)) x1 = Middle(a, x2);
            if (x1 == a) break;
            g1 = G(x1);
        } else {
            a = x1;
            x1 = x2;
            g1 = g2;
            x2 = b - golden * (b - a);
            if (!(x2 > x1 && x2 < b)) x2 = Middle(x1, b);
            if (x2 == x1) break;
            g2 = G(x2);
        }
    }
    return r;
}

TRootBracket FindSignChange(const TRealFunction& F, long double A, long double B, long double FA,
                            long double FB) {
    TRootBracket r;
    if (FA == 0 || FB == 0) {
        r.Found = true;
        r.X = FA == 0 ? A : B;
        r.Lo = r.Hi = r.X;
        return r;
    }
    // Brent's method: b is the best estimate, a the previous one, c with F(c) of the other sign.
    long double a = A, b = B, fa = FA, fb = FB;
    long double c = a, fc = fa, d = b - a, e = d;
    for (int step = 0; step < MaxRootSteps; ++step) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const long double tol = Tolerance(b) / 2;
        const long double m = (c - b) / 2;
        if (std::fabs(m) <= tol || fb == 0) {
            r.Found = true;
            r.X = b;
            r.FX = fb;
            r.Lo = std::min(b, c);
            r.Hi = std::max(b, c);
            r.FLo = b < c ? fb : fc;
            r.FHi = b < c ? fc : fb;
            if (fb == 0) {
                r.Lo = r.Hi = b;
                r.FLo = r.FHi = 0;
            }
            return r;
        }
        bool bisect = true;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            long double p, q;
            const long double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const long double qa = fa / fc, rb = fb / fc;
                p = s * (2 * m * qa * (qa - rb) - (b - a) * (rb - 1));
                q = (qa - 1) * (rb - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
                bisect = false;
            }
        }
        if (bisect) {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        long double next = std::fabs(d) > tol ? b + d : b + (m > 0 ? tol : -tol);
        const long double small = std::min(std::fabs(b), std::fabs(c));
        const long double large = std::max(std::fabs(b), std::fabs(c));
        if ((b > 0) == (c > 0) && small != 0 && large > 16 * small) {
            // A bracket over many binades on one side of zero (from the domain's edge at 1e-2476
            // to 1e-3 around a root at 1e-2172): halving its exponents reaches the root where
            // steps along its length cannot.
            next = Middle(std::min(b, c), std::max(b, c));
            d = e = next - b;
        }
        std::optional<long double> value = F(next);
        if (!value) {
            // The point fell where F is undefined: the middle of the bracket instead, or
            // points beside it, so that one lone undefined point (0 for 1/x) is stepped over.
            d = e = m;
            for (const long double part : {1.0L, 0.5L, 1.5L, 0.25L, 1.75L}) {
                const long double x = b + m * part;
                if (x == next) continue;
                next = x;
                value = F(next);
                if (value) break;
            }
        }
        if (!value) {
            // Undefined in the middle of the bracket: a gap in the domain or a pole whose values
            // overflowed. The bracket reached so far tells which.
            r.Lo = std::min(b, c);
            r.Hi = std::max(b, c);
            r.FLo = b < c ? fb : fc;
            r.FHi = b < c ? fc : fb;
            r.X = b;
            r.FX = fb;
            return r;
        }
        b = next;
        fb = *value;
    }
    // Out of steps (a bracket shrinking towards zero through the subnormal numbers): the
    // bracket as it stands, already far narrower than any scale of the interval.
    if ((fb > 0) == (fc > 0)) {
        c = a;
        fc = fa;
    }
    r.Found = true;
    r.X = std::fabs(fb) <= std::fabs(fc) ? b : c;
    r.FX = std::fabs(fb) <= std::fabs(fc) ? fb : fc;
    r.Lo = std::min(b, c);
    r.Hi = std::max(b, c);
    r.FLo = b < c ? fb : fc;
    r.FHi = b < c ? fc : fb;
    return r;
}

std::optional<TExtremum> FindExtremum(const TRealFunction& F, long double A, long double B,
                                      bool Maximum) {
    // Brent's minimiser on G = ±F; an undefined point counts as worse than any value.
    const long double sign = Maximum ? -1 : 1;
    const auto G = [&](long double x) -> long double {
        const std::optional<long double> v = F(x);
        return v ? sign * *v : HUGE_VALL;
    };
    const long double golden = (3 - std::sqrt(5.0L)) / 2;
    const long double rel = std::sqrt(Eps);
    long double a = std::min(A, B), b = std::max(A, B);
    long double x = a + golden * (b - a), w = x, v = x;
    long double fx = G(x), fw = fx, fv = fx;
    long double d = 0, e = 0;
    // Near zero the search stops at a width far below what the bracket's numbers can show.
    const long double floor = Eps * (b - a) + LDBL_MIN;
    for (int step = 0; step < MaxExtremumSteps; ++step) {
        const long double m = (a + b) / 2;
        const long double tol = rel * std::fabs(x) + floor;
        const long double t2 = 2 * tol;
        if (std::fabs(x - m) <= t2 - (b - a) / 2) break;
        bool goldenStep = true;
        if (std::fabs(e) > tol) {
            long double r = (x - w) * (fx - fv);
            long double q = (x - v) * (fx - fw);
            long double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0) p = -p;
            q = std::fabs(q);
            const long double etemp = e;
            e = d;
            if (std::fabs(p) < std::fabs(q * etemp / 2) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const long double u = x + d;
                if (u - a < t2 || b - u < t2) d = m > x ? tol : -tol;
                goldenStep = false;
            }
        }
        if (goldenStep) {
            e = x >= m ? a - x : b - x;
            d = golden * e;
        }
        const long double u = std::fabs(d) >= tol ? x + d : x + (d > 0 ? tol : -tol);
        const long double fu = G(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    if (fx == HUGE_VALL) return std::nullopt;
    return TExtremum{x, sign * fx};
}
