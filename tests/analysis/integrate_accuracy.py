#!/usr/bin/env python3
"""Accuracy of `curvana-cli integrate` beside mpmath at 40 digits.

Each integral of the table is computed by the program and by mpmath (at the numbers the program
reads the ends as: long double, 64-bit significands). The relative error (absolute where the
integral is 0, or within the rounding of the integrand's values of 0) is printed by group with
its median and worst. The run fails when
  - the median error of the smooth integrals exceeds 1e-18, of the integrable singularities
    (at an end or inside) 1e-15;
  - a result without an error estimate on standard error is off by more than 1e-15, or one with
    an estimate is off by more than ten times the estimate (the estimate must be honest);
  - a divergent integral or one over a stretch where the function is undefined gets a number
    or an exit status other than 3.

usage: integrate_accuracy.py CURVANA_CLI   (exit 77 when mpmath is missing: the test is skipped)
"""
import re
import statistics
import subprocess
import sys

try:
    import mpmath as mp
except ImportError:
    print("mpmath is missing: skipped")
    sys.exit(77)

mp.mp.dps = 40
PI = "3.14159265358979323846264338327950288"

SMOOTH, SINGULAR_END, SINGULAR_INSIDE, OSCILLATING, DIVERGENT, UNDEFINED = (
    "smooth", "end singularity", "interior singularity", "oscillating", "divergent",
    "undefined")
GOALS = {SMOOTH: 1e-18, SINGULAR_END: 1e-15, SINGULAR_INSIDE: 1e-15}

# (group, formula, function for mpmath, from, to, parameters, points where mpmath splits)
TABLE = [
    (SMOOTH, "x^2", lambda x: x**2, "0", "1", {}, []),
    (SMOOTH, "x^3-2*x+1", lambda x: x**3 - 2*x + 1, "-2", "3", {}, []),
    (SMOOTH, "x^7-x^4+0.5", lambda x: x**7 - x**4 + mp.mpf("0.5"), "-1.5", "1.25", {}, []),
    (SMOOTH, "(x-1)*(x-2)*(x-3)*(x-4)", lambda x: (x-1)*(x-2)*(x-3)*(x-4), "0", "5", {}, []),
    (SMOOTH, "x^10", lambda x: x**10, "0", "2", {}, []),
    (SMOOTH, "x", lambda x: x, "-1", "1", {}, []),
    (SMOOTH, "x^2", lambda x: x**2, "1", "0", {}, []),
    (SMOOTH, "e^x", mp.exp, "0", "1", {}, []),
    (SMOOTH, "e^(-x)", lambda x: mp.exp(-x), "0", "30", {}, []),
    (SMOOTH, "e^(x/3)*x", lambda x: mp.exp(x/3)*x, "-10", "10", {}, []),
    (SMOOTH, "sin(x)", mp.sin, "0", PI, {}, []),
    (SMOOTH, "cos(x)", mp.cos, "-10", "10", {}, []),
    (SMOOTH, "sin(x)^2", lambda x: mp.sin(x)**2, "0", "7", {}, []),
    (SMOOTH, "sin(x)/x", lambda x: mp.sin(x)/x, "0.5", "20", {}, []),
    (SMOOTH, "sin(3*x)*cos(x)", lambda x: mp.sin(3*x)*mp.cos(x), "-2", "5", {}, []),
    (SMOOTH, "tg(x)", mp.tan, "-1.5", "1.2", {}, []),
    (SMOOTH, "arctg(x)", mp.atan, "-3", "8", {}, []),
    (SMOOTH, "arcsin(x)", mp.asin, "-0.5", "0.9", {}, []),
    (SMOOTH, "1/(1+x^2)", lambda x: 1/(1 + x**2), "-1", "1", {}, []),
    (SMOOTH, "1/(1+x^2)", lambda x: 1/(1 + x**2), "-100", "100", {}, []),
    (SMOOTH, "x/(x^2+4)", lambda x: x/(x**2 + 4), "-3", "7", {}, []),
    (SMOOTH, "1/x", lambda x: 1/x, "1", "10", {}, []),
    (SMOOTH, "1/x", lambda x: 1/x, "1e-30", "1", {}, "log"),
    (SMOOTH, "(x^2+1)/(x^3+2)", lambda x: (x**2 + 1)/(x**3 + 2), "0", "4", {}, []),
    (SMOOTH, "ln(x)", mp.log, "1", "5", {}, []),
    (SMOOTH, "sqrt(x)", mp.sqrt, "1", "9", {}, []),
    (SMOOTH, "sqrt(1+x^2)", lambda x: mp.sqrt(1 + x**2), "-2", "3", {}, []),
    (SMOOTH, "e^(-x^2)", lambda x: mp.exp(-x**2), "-1", "1", {}, []),
    (SMOOTH, "e^(-x^2)", lambda x: mp.exp(-x**2), "-100", "100", {}, []),
    (SMOOTH, "e^(-x^2/2)", lambda x: mp.exp(-x**2/2), "-7.5", "1000", {}, []),
    (SMOOTH, "1/(1+1e4*x^2)", lambda x: 1/(1 + 10**4*x**2), "-1", "1", {}, []),
    (SMOOTH, "1/(1+1e4*(x-0.3)^2)", lambda x: 1/(1 + 10**4*(x - mp.mpf("0.3"))**2), "0", "1",
     {}, [mp.mpf("0.3")]),
    (SMOOTH, "1/(0.001+x^2)", lambda x: 1/(mp.mpf("0.001") + x**2), "-2", "1", {}, [0]),
    (SMOOTH, "a*x^2+b", lambda x: 3*x**2 + mp.mpf("0.5"), "-1", "2", {"a": "3", "b": "0.5"}, []),
    (SMOOTH, "sin(x)", mp.sin, "0", "100", {}, []),
    (SMOOTH, "abs(x-0.25)", lambda x: abs(x - mp.mpf("0.25")), "-1", "1",
     {}, [mp.mpf("0.25")]),
    (SINGULAR_END, "1/sqrt(x)", lambda x: 1/mp.sqrt(x), "0", "1", {}, []),
    (SINGULAR_END, "ln(x)", mp.log, "0", "1", {}, []),
    (SINGULAR_END, "x*ln(x)", lambda x: x*mp.log(x), "0", "2", {}, []),
    (SINGULAR_END, "ln(x)^2", lambda x: mp.log(x)**2, "0", "1", {}, []),
    (SINGULAR_END, "x^(-0.75)", lambda x: x**mp.mpf("-0.75"), "0", "3", {}, "x^-0.75"),
    (SINGULAR_END, "1/sqrt(sin(x))", lambda x: 1/mp.sqrt(mp.sin(x)), "0", "1", {}, []),
    (SINGULAR_END, "e^x/sqrt(x)", lambda x: mp.exp(x)/mp.sqrt(x), "0", "1", {}, []),
    (SINGULAR_END, "ln(x)/(1+x)", lambda x: mp.log(x)/(1 + x), "0", "1", {}, []),
    (SINGULAR_END, "1/sqrt(x)", lambda x: 1/mp.sqrt(x), "1", "0", {}, []),
    (SINGULAR_END, "sqrt(1-x^2)", lambda x: mp.sqrt(1 - x**2), "-1", "1", {}, []),
    (SINGULAR_END, "ln(-x)", lambda x: mp.log(-x), "-2", "0", {}, []),
    (SINGULAR_END, "1/sqrt(1-x)", lambda x: 1/mp.sqrt(1 - x), "0", "1", {}, []),
    (SINGULAR_END, "1/sqrt(1-x^2)", lambda x: 1/mp.sqrt(1 - x**2), "-1", "1", {}, []),
    (SINGULAR_END, "ln(1-x)", lambda x: mp.log(1 - x), "0", "1", {}, []),
    (SINGULAR_END, "(1-x)^(-0.75)", lambda x: (1 - x)**mp.mpf("-0.75"), "0", "1", {},
     "(1-x)^-0.75"),
    (SINGULAR_END, "(1-x)^(-0.9)", lambda x: (1 - x)**mp.mpf("-0.9"), "0", "1", {},
     "(1-x)^-0.9"),
    (SINGULAR_END, "e^x/(2-x)^(1/3)", lambda x: mp.exp(x)/mp.cbrt(2 - x), "0", "2", {}, []),
    (SINGULAR_END, "sqrt(x)/sqrt(3-x)", lambda x: mp.sqrt(x/(3 - x)), "0", "3", {}, []),
    (SINGULAR_INSIDE, "1/sqrt(abs(x))", lambda x: 1/mp.sqrt(abs(x)), "-1", "1", {}, [0]),
    (SINGULAR_INSIDE, "ln(abs(x))", lambda x: mp.log(abs(x)), "-1", "2", {}, [0]),
    (SINGULAR_INSIDE, "abs(x)^(-1/3)", lambda x: abs(x)**(-mp.mpf(1)/3), "-2", "1", {}, [0]),
    (SINGULAR_INSIDE, "sin(x)/x", lambda x: mp.sin(x)/x if x != 0 else mp.mpf(1), "-1", "1",
     {}, [0]),
    (SINGULAR_INSIDE, "ln(abs(x-0.5))", lambda x: mp.log(abs(x - mp.mpf("0.5"))), "0", "1",
     {}, [mp.mpf("0.5")]),
    (SINGULAR_INSIDE, "1/sqrt(abs(x-0.5))", lambda x: 1/mp.sqrt(abs(x - mp.mpf("0.5"))), "0",
     "1", {}, [mp.mpf("0.5")]),
    (OSCILLATING, "sin(1000*x)", lambda x: mp.sin(1000*x), "0", "100", {}, "sin1000"),
    (OSCILLATING, "sin(1/x)", lambda x: mp.sin(1/x), "0.001", "1", {}, "sin1/x"),
    (OSCILLATING, "sin(50*x)*e^(-x)", lambda x: mp.sin(50*x)*mp.exp(-x), "0", "20", {},
     "sin50"),
    (OSCILLATING, "cos(x^2)", lambda x: mp.cos(x**2), "0", "30", {}, "cosx2"),
    (DIVERGENT, "1/x", None, "-1", "1", {}, []),
    (DIVERGENT, "1/x^2", None, "0", "1", {}, []),
    (DIVERGENT, "1/(x-0.5)", None, "0", "1", {}, []),
    (DIVERGENT, "1/x", None, "0", "1", {}, []),
    (DIVERGENT, "tg(x)", None, "0", "2", {}, []),
    (DIVERGENT, "1/(x^2-1)", None, "-3", "0", {}, []),
    (DIVERGENT, "1/(x*ln(x))", None, "0", "0.5", {}, []),
    (UNDEFINED, "sqrt(x)", None, "-1", "1", {}, []),
    (UNDEFINED, "ln(x)", None, "-1", "1", {}, []),
    (UNDEFINED, "arcsin(x)", None, "0", "2", {}, []),
]


def long_double(text):
    """The number the program reads for text: rounded to a 64-bit significand."""
    with mp.workprec(64):
        return +mp.mpf(text)


def closed_form(kind, a, b):
    """Integrals whose reference is a formula: fast oscillation, and a power singularity too
    strong for mpmath's own rule at 40 digits."""
    if kind == "log":
        return mp.log(b) - mp.log(a)
    if kind == "x^-0.75":
        F = lambda x: 4*x**mp.mpf("0.25")
        return F(b) - F(a)
    if kind.startswith("(1-x)^"):
        p = mp.mpf(kind[6:])
        F = lambda x: -(1 - x)**(p + 1)/(p + 1)
        return F(b) - F(a)
    if kind == "sin1000":
        return (mp.cos(1000*a) - mp.cos(1000*b))/1000
    if kind == "sin1/x":
        F = lambda x: x*mp.sin(1/x) - mp.ci(1/x)
        return F(b) - F(a)
    if kind == "sin50":
        F = lambda x: -mp.exp(-x)*(mp.sin(50*x) + 50*mp.cos(50*x))/2501
        return F(b) - F(a)
    if kind == "cosx2":
        C = lambda x: mp.sqrt(mp.pi/2)*mp.fresnelc(x*mp.sqrt(2/mp.pi))
        return C(b) - C(a)
    raise ValueError(kind)


def reference(f, a, b, points):
    lo, hi = min(a, b), max(a, b)
    cuts = [lo] + sorted(p for p in points if lo < p < hi) + [hi]
    # Finer cuts for wide ranges, so that mpmath's own rule converges.
    fine = []
    for p, q in zip(cuts, cuts[1:]):
        n = max(1, int(min(64, (q - p))))
        fine += [p + (q - p)*k/n for k in range(n)]
    fine.append(hi)
    value = mp.quad(f, fine, maxdegree=12)
    return value if a < b else -value


def main():
    cli = sys.argv[1]
    errors = {}
    failures = []
    for group, formula, f, a_text, b_text, params, points in TABLE:
        args = [cli, "integrate", formula, "--from", a_text, "--to", b_text]
        for name, value in params.items():
            args += ["--set", name + "=" + value]
        run = subprocess.run(args, capture_output=True, text=True)
        name = f"{formula} on [{a_text[:8]}, {b_text[:8]}]"
        if group in (DIVERGENT, UNDEFINED):
            word = "расходится" if group == DIVERGENT else "не определена"
            if run.returncode != 3 or run.stdout or word not in run.stderr:
                failures.append(f"{name}: exit {run.returncode}, out {run.stdout.strip()!r}, "
                                f"err {run.stderr.strip()!r}")
            continue
        if run.returncode != 0:
            failures.append(f"{name}: exit {run.returncode}: {run.stderr.strip()}")
            continue
        a, b = long_double(a_text), long_double(b_text)
        exact = (closed_form(points, a, b) if isinstance(points, str)
                 else reference(f, a, b, points))
        value = mp.mpf(run.stdout.strip())
        estimate = None
        match = re.search(r"погрешности ([0-9.eE+-]+)", run.stderr)
        if match:
            estimate = mp.mpf(match.group(1))
        scale = abs(exact)
        error = abs(value - exact)/scale if scale > mp.mpf("1e-30") else abs(value - exact)
        errors.setdefault(group, []).append((float(error), name, estimate))
        if estimate is None and error > 1e-15:
            failures.append(f"{name}: relative error {float(error):.3g} without an estimate")
        if estimate is not None and abs(value - exact) > 10*estimate:
            failures.append(f"{name}: off by {float(abs(value - exact)):.3g}, "
                            f"estimate {float(estimate):.3g}")

    print(f"{'integral':<44} {'relative error':>15} {'estimate':>10}")
    for group in (SMOOTH, SINGULAR_END, SINGULAR_INSIDE, OSCILLATING):
        print(f"-- {group}")
        for error, name, estimate in errors.get(group, []):
            shown = f"{float(estimate):.3g}" if estimate is not None else ""
            print(f"{name:<44} {error:>15.3g} {shown:>10}")
    print(f"\n{'group':<22} {'count':>5} {'median':>10} {'worst':>10} {'goal':>8}")
    for group in (SMOOTH, SINGULAR_END, SINGULAR_INSIDE, OSCILLATING):
        values = [e for e, _, _ in errors.get(group, [])]
        if not values:
            continue
        median, worst = statistics.median(values), max(values)
        goal = GOALS.get(group)
        print(f"{group:<22} {len(values):>5} {median:>10.3g} {worst:>10.3g} "
              f"{goal if goal else '-':>8}")
        if goal and median > goal:
            failures.append(f"{group}: median relative error {median:.3g} above {goal}")
    for group in (DIVERGENT, UNDEFINED):
        count = sum(1 for row in TABLE if row[0] == group)
        print(f"{group:<22} {count:>5}   (exit 3 with a message, no number)")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(TABLE)} integrals, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
