#!/usr/bin/env python3
"""Accuracy of `curvana-cli analyze` beside mpmath at 30 digits.

Every point the program reports for a table of functions is refined again with mpmath from the
reported x: a root by the function's zero, an extremum by the zero of its derivative. The
relative errors of x (absolute where the exact x is 0) and of the extremum's value are printed
as a table; the run fails when the median error of the well-conditioned points exceeds 1e-18,
the worst exceeds 1e-15, a reported point is not what it says, or a function yields fewer points
than it has.

usage: accuracy.py CURVANA_CLI   (exit 77 when mpmath is missing: the test is skipped)
"""
import statistics
import subprocess
import sys

try:
    import mpmath as mp
except ImportError:
    print("mpmath is missing: skipped")
    sys.exit(77)

mp.mp.dps = 30

# (formula, function for mpmath, from, to, parameters, points it has, well conditioned)
TABLE = [
    ("x^2-2", lambda x: x**2 - 2, -3, 3, {}, 3, True),
    ("x^3-x", lambda x: x**3 - x, -2, 2.5, {}, 5, True),
    ("x^3-2*x-5", lambda x: x**3 - 2*x - 5, -3, 4, {}, 3, True),
    ("x^5-x-1", lambda x: x**5 - x - 1, -2, 2, {}, 3, True),
    ("x^4-10*x^2+9", lambda x: x**4 - 10*x**2 + 9, -4, 4, {}, 7, True),
    ("(x-1)*(x-2)*(x-3)", lambda x: (x-1)*(x-2)*(x-3), 0, 4, {}, 5, True),
    ("16*x^4-1", lambda x: 16*x**4 - 1, -1, 1, {}, 3, True),
    ("x^7-3", lambda x: x**7 - 3, 0, 2, {}, 1, True),
    ("x^2-0.000001", lambda x: x**2 - mp.mpf("0.000001"), -1, 1, {}, 3, True),
    ("sqr(x)-3", lambda x: x**2 - 3, 0, 3, {}, 1, True),
    ("x/(x^2+1)", lambda x: x/(x**2 + 1), -5, 5, {}, 3, True),
    ("1/(x^2+1)-0.5", lambda x: 1/(x**2 + 1) - mp.mpf("0.5"), -3, 3, {}, 3, True),
    ("sin(x)", mp.sin, -10, 10, {}, 13, True),
    ("cos(x)", mp.cos, -10, 10, {}, 13, True),
    ("sin(x)-0.5", lambda x: mp.sin(x) - mp.mpf("0.5"), -7, 7, {}, 9, True),
    ("sin(2*x)+cos(x)", lambda x: mp.sin(2*x) + mp.cos(x), -4, 4, {}, 10, True),
    ("cos(x)-x", lambda x: mp.cos(x) - x, -2, 2, {}, 1, True),
    ("x*sin(x)-1", lambda x: x*mp.sin(x) - 1, -6, 6, {}, 9, True),
    ("sin(x)/x", lambda x: mp.sin(x)/x, 0.5, 10, {}, 5, True),
    ("sin(x^2)", lambda x: mp.sin(x**2), 0.5, 3, {}, 5, True),
    ("tg(x)-2", lambda x: mp.tan(x) - 2, -1.5, 1.5, {}, 1, True),
    ("ctg(x)-x", lambda x: mp.cot(x) - x, 0.1, 3, {}, 1, True),
    ("cos(x)*e^(-x/5)", lambda x: mp.cos(x)*mp.exp(-x/5), 0, 10, {}, 6, True),
    ("e^x-3", lambda x: mp.exp(x) - 3, -2, 3, {}, 1, True),
    ("e^(-x)-x", lambda x: mp.exp(-x) - x, -1, 2, {}, 1, True),
    ("x*e^x-1", lambda x: x*mp.exp(x) - 1, -0.5, 1, {}, 1, True),
    ("e^(-x^2)-0.5", lambda x: mp.exp(-x**2) - mp.mpf("0.5"), -2, 2, {}, 3, True),
    ("ln(x)-1", lambda x: mp.log(x) - 1, 0.5, 5, {}, 1, True),
    ("ln(x)+x", lambda x: mp.log(x) + x, 0.1, 2, {}, 1, True),
    ("x*ln(x)", lambda x: x*mp.log(x), 0.1, 2, {}, 2, True),
    ("lg(x)-0.5", lambda x: mp.log10(x) - mp.mpf("0.5"), 1, 10, {}, 1, True),
    ("log(2;x)-3", lambda x: mp.log(x, 2) - 3, 1, 10, {}, 1, True),
    ("sqrt(x)-0.5", lambda x: mp.sqrt(x) - mp.mpf("0.5"), 0.1, 1, {}, 1, True),
    ("sqrt(x)+x-2", lambda x: mp.sqrt(x) + x - 2, 0.1, 3, {}, 1, True),
    ("x-sqrt(x)", lambda x: x - mp.sqrt(x), 0.1, 3, {}, 2, True),
    ("sqrt(1+x^2)-2", lambda x: mp.sqrt(1 + x**2) - 2, -3, 3, {}, 3, True),
    ("arctg(x)-1", lambda x: mp.atan(x) - 1, -1, 3, {}, 1, True),
    ("arctg(x)-x/2", lambda x: mp.atan(x) - x/2, -5, 5, {}, 5, True),
    ("arcsin(x)-0.5", lambda x: mp.asin(x) - mp.mpf("0.5"), -0.9, 0.9, {}, 1, True),
    ("arccos(x)-x", lambda x: mp.acos(x) - x, -0.9, 0.9, {}, 1, True),
    ("arcctg(x)-1", lambda x: mp.acot(x) - 1, 0.1, 3, {}, 1, True),
    ("a*x^2-b", lambda x: 2*x**2 - 3, -3, 3, {"a": "2", "b": "3"}, 3, True),
    ("sin(a*x)", lambda x: mp.sin(3*x), 0.1, 3, {"a": "3"}, 5, True),
    ("x^3-a", lambda x: x**3 - 2, 0, 2, {"a": "2"}, 1, True),
    ("e^(a*x)-b", lambda x: mp.exp(x/2) - 4, -2, 5, {"a": "0.5", "b": "4"}, 1, True),
    # Ill-conditioned: roots a thousandth apart, where f' is small at the roots.
    ("(x-1)*(x-1.001)", lambda x: (x - 1)*(x - mp.mpf("1.001")), 0, 2, {}, 3, False),
]


def reference(kind, f, x):
    """The exact x of a point of this kind near x."""
    if kind == "root":
        return mp.findroot(f, x, tol=mp.mpf(10)**-28)
    return mp.findroot(lambda t: mp.diff(f, t), x, tol=mp.mpf(10)**-28)


def relative(value, exact):
    if exact == 0:
        return abs(value - exact)
    return abs((value - exact) / exact)


def main():
    cli = sys.argv[1]
    good_x, good_y, other = [], [], []
    failures = []
    rows = []
    for formula, f, a, b, params, count, well in TABLE:
        args = [cli, "analyze", formula, "--from", str(a), "--to", str(b)]
        for name, value in params.items():
            args += ["--set", name + "=" + value]
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{formula}: exit {run.returncode}: {run.stderr.strip()}")
            continue
        points = [line.split() for line in run.stdout.splitlines()]
        points = [p for p in points if p[0] in ("root", "min", "max")]
        if len(points) != count:
            failures.append(f"{formula}: {len(points)} points, {count} expected:\n{run.stdout}")
        worst = 0
        for p in points:
            kind, x = p[0], mp.mpf(p[1])
            exact = reference(kind, f, x)
            ex = relative(x, exact)
            if ex > mp.mpf("1e-6"):
                failures.append(f"{formula}: {kind} {p[1]} is not one (nearest {exact})")
                continue
            errors = [ex]
            if kind != "root":
                errors.append(relative(mp.mpf(p[2]), f(exact)))
            worst = max([worst] + errors)
            (good_x if well else other).append(ex)
            if well and kind != "root":
                good_y.append(errors[1])
        rows.append((formula, len(points), worst, well))

    print(f"{'function':<22} {'points':>6} {'worst relative error':>22}")
    for formula, n, worst, well in rows:
        mark = "" if well else "  (ill-conditioned)"
        print(f"{formula:<22} {n:>6} {mp.nstr(worst, 3):>22}{mark}")
    everything = good_x + good_y
    median = statistics.median(float(e) for e in everything)
    worst = max(float(e) for e in everything)
    print(f"\n{len(TABLE)} functions, {len(good_x)} well-conditioned points "
          f"({len(good_y)} extremum values besides): median {median:.3g}, worst {worst:.3g}")
    if other:
        print(f"ill-conditioned points: worst {max(float(e) for e in other):.3g}")
    if median > 1e-18:
        failures.append(f"median relative error {median:.3g} above 1e-18")
    if worst > 1e-15:
        failures.append(f"worst relative error {worst:.3g} above 1e-15")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(TABLE) - len([f for f in failures if ':' in f])} passed, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
