#!/usr/bin/env python3
"""Accuracy of `curvana-cli analyze` beside mpmath at 40 digits.

Every point the program reports for a table of functions is refined again with mpmath from the
reported x: a root by the function's zero, an extremum by the zero of its derivative. The
relative errors of x (absolute where the exact x is 0) and of the extremum's value are printed
as a table; the run fails when the median error of the well-conditioned points exceeds 1e-18,
the worst exceeds 1e-15, a reported point is not what it says, or a function yields fewer points
than it has.

A second table lists hard functions with all their true points (poles, jumps, holes, roots at
the ends of the domain, roots closer than any sampling, kinks, fast oscillation): every true
point must be reported with its kind within 1e-15 relative (absolute where it is 0), or lie in a
stretch named on standard error, and every reported point must be a true one or lie in such a
stretch.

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

mp.mp.dps = 40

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
    hard_failures = check_hard(cli)
    for failure in hard_failures:
        print("FAIL:", failure)
    print(f"{len(HARD)} hard functions: {len(HARD) - len(hard_failures)} passed, "
          f"{len(hard_failures)} failed")
    return 1 if failures or hard_failures else 0


def mpf(text):
    return mp.mpf(text)


def cluster(a, d):
    """The roots a, a + d, a + 2d of (x-a)(x-a-d)(x-a-2d), and its max and min between."""
    f = lambda x: (x - a) * (x - a - d) * (x - a - 2 * d)
    r = d / mp.sqrt(3)
    xmax, xmin = a + d - r, a + d + r
    return [("root", a, None), ("max", xmax, f(xmax)), ("root", a + d, None),
            ("min", xmin, f(xmin)), ("root", a + 2 * d, None)]


def sine_points(root_of_k, top_of_k, ks, tops, value_at_top):
    points = [("root", root_of_k(k), None) for k in ks]
    points += [("max" if value_at_top(k) > 0 else "min", top_of_k(k), value_at_top(k))
               for k in tops]
    return points


def sin_sq():
    pi = mp.pi
    roots = [("root", mp.sqrt(k * pi), None) for k in range(0, 28648)]
    tops = [("max" if k % 2 == 0 else "min", mp.sqrt(pi / 2 + k * pi), 1 if k % 2 == 0 else -1)
            for k in range(0, 28648)]
    return roots + tops


def sin_fast():
    pi = mp.pi
    roots = [("root", k * pi / 10000, None) for k in range(0, 31831)]
    tops = [("max" if k % 2 == 0 else "min", (pi / 2 + k * pi) / 10000, 1 if k % 2 == 0 else -1)
            for k in range(0, 31831)]
    return roots + tops


def sin_inverse():
    pi = mp.pi
    roots = [("root", 1 / (k * pi), None) for k in range(1, 3184)]
    tops = [("max" if k % 2 == 0 else "min", 1 / (pi / 2 + k * pi), 1 if k % 2 == 0 else -1)
            for k in range(0, 3183)]
    return roots + tops


def sin_inverse_from(a, b):
    """The roots and turns of sin(1/x) on [a, b] (0 < a < b)."""
    pi = mp.pi
    a, b = mpf(a), mpf(b)
    roots = [("root", 1 / (k * pi), None)
             for k in range(int(mp.ceil(1 / (b * pi))), int(mp.floor(1 / (a * pi))) + 1)]
    tops = [("max" if k % 2 == 0 else "min", 1 / (pi / 2 + k * pi), 1 if k % 2 == 0 else -1)
            for k in range(int(mp.ceil(1 / (b * pi) - mpf(0.5))),
                           int(mp.floor(1 / (a * pi) - mpf(0.5))) + 1)]
    return [p for p in roots + tops if a <= p[1] <= b]


def double_beside(a, d):
    """(x-a)^2 (x-a-d): a double root at a (a maximum of value 0), a minimum, a root at a + d."""
    f = lambda x: (x - a) ** 2 * (x - a - d)
    return [("root", a, None), ("max", a, 0), ("min", a + 2 * d / 3, f(a + 2 * d / 3)),
            ("root", a + d, None)]


S3 = 1 / mp.sqrt(3) if "mp" in globals() else None
SEVENTH_PI = "0.4487989505128276054946633404685"  # pi/7, for --set c=

# (arguments after "analyze", true points as (kind, x, y or None)); 0.3 and the like stand for
# the decimal numbers the formulas hold.
HARD = [
    (["1/x^2", "--from", "-1.3", "--to", "2.1"], lambda: [("pole", 0, None)]),
    (["ln(abs(x-0.3))", "--from", "0", "--to", "1.1"], lambda: [("pole", mpf("0.3"), None)]),
    (["1/(x-0.3)^2", "--from", "0", "--to", "1.1"], lambda: [("pole", mpf("0.3"), None)]),
    (["abs(x-0.3)/(x-0.3)+5", "--from", "0", "--to", "1.1"],
     lambda: [("jump", mpf("0.3"), None)]),
    (["1/x", "--from", "-1", "--to", "1"], lambda: [("pole", 0, None)]),
    (["1/(x-0.5)", "--from", "-1", "--to", "1"], lambda: [("pole", mpf("0.5"), None)]),
    (["1/x", "--from", "-1", "--to", "2"], lambda: [("pole", 0, None)]),
    (["x*(x-1)*(x-2)", "--from", "-5000", "--to", "5000"],
     lambda: [("root", 0, None), ("max", 1 - S3, 2 * S3 / 3), ("root", 1, None),
              ("min", 1 + S3, -2 * S3 / 3), ("root", 2, None)]),
    (["sqrt(x)", "--from", "-2", "--to", "2.3"], lambda: [("root", 0, None)]),
    (["sqrt(1-x^2)", "--from", "-1.3", "--to", "1.7"],
     lambda: [("root", -1, None), ("max", 0, 1), ("root", 1, None)]),
    (["sqrt(x-0.3)", "--from", "0", "--to", "1.1"], lambda: [("root", mpf("0.3"), None)]),
    (["sqrt(0.3-x)", "--from", "0", "--to", "1.1"], lambda: [("root", mpf("0.3"), None)]),
    (["arccos(x)", "--from", "-1.3", "--to", "1.7"], lambda: [("root", 1, None)]),
    (["sqrt(x)", "--with", "x", "--from", "-2", "--to", "2.3"],
     lambda: [("root", 0, None), ("intersection", 0, 0), ("intersection", 1, 1)]),
    (["x^2-1e-30", "--from", "-1", "--to", "1.3"],
     lambda: [("root", mpf("-1e-15"), None), ("min", 0, mpf("-1e-30")),
              ("root", mpf("1e-15"), None)]),
    (["x^2", "--with", "1e-30", "--from", "-1", "--to", "1.3"],
     lambda: [("intersection", mpf("-1e-15"), mpf("1e-30")), ("root", 0, None), ("min", 0, 0),
              ("intersection", mpf("1e-15"), mpf("1e-30"))]),
    (["(x-0.3)*(x-0.3-1e-15)*(x-0.3-2*1e-15)", "--from", "0", "--to", "1.1"],
     lambda: cluster(mpf("0.3"), mpf("1e-15"))),
    (["(x-0.3)*(x-0.3-1e-5)*(x-0.3-2*1e-5)", "--from", "0", "--to", "1.1"],
     lambda: cluster(mpf("0.3"), mpf("1e-5"))),
    (["sin(x^2)", "--from", "0", "--to", "300"], sin_sq),
    (["sin(10000*x)", "--from", "0", "--to", "10"], sin_fast),
    (["sin(1/x)", "--from", "0.0001", "--to", "1"], sin_inverse),
    (["1/(x-0.3)-1e6", "--from", "0", "--to", "10"],
     lambda: [("pole", mpf("0.3"), None), ("root", mpf("0.3") + mpf("1e-6"), None)]),
    (["x/(x^2+1e-20)", "--from", "-1", "--to", "1.3"],
     lambda: [("min", mpf("-1e-10"), mpf("-5e9")), ("root", 0, None),
              ("max", mpf("1e-10"), mpf("5e9"))]),
    (["abs(x-0.3)", "--from", "0", "--to", "1.1"],
     lambda: [("root", mpf("0.3"), None), ("min", mpf("0.3"), 0)]),
    (["abs(sin(x))", "--from", "0.1", "--to", "7"],
     lambda: [("max", mp.pi / 2, 1), ("root", mp.pi, None), ("min", mp.pi, 0),
              ("max", 3 * mp.pi / 2, 1), ("root", 2 * mp.pi, None), ("min", 2 * mp.pi, 0)]),
    (["cosh(x-0.3)", "--from", "0", "--to", "1.1"], lambda: [("min", mpf("0.3"), 1)]),
    (["sin(x)/x", "--from", "-1.3", "--to", "1.7"], lambda: [("hole", 0, 1)]),
    (["sin(x)/x", "--from", "-1", "--to", "1"], lambda: [("hole", 0, 1)]),
    # Harder ones of the same kinds.
    (["x^2+1e-30", "--from", "-1", "--to", "1.3"], lambda: [("min", 0, mpf("1e-30"))]),
    (["sqrt(x^2-2)", "--from", "-3", "--to", "3"],
     lambda: [("root", -mp.sqrt(2), None), ("root", mp.sqrt(2), None)]),
    (["tg(x)^2", "--from", "1", "--to", "4"],
     lambda: [("pole", mp.pi / 2, None), ("root", mp.pi, None), ("min", mp.pi, 0)]),
    (["sqrt(abs(x-0.3))", "--from", "-4", "--to", "4"],
     lambda: [("root", mpf("0.3"), None), ("min", mpf("0.3"), 0)]),
    (["abs(x^2-4)+x", "--from", "-4", "--to", "4"],
     lambda: [("root", (-1 - mp.sqrt(17)) / 2, None), ("min", -2, -2),
              ("root", (1 - mp.sqrt(17)) / 2, None), ("max", mpf("0.5"), mpf("4.25")),
              ("min", 2, 2)]),
    (["abs(x-0.3)+0.5*x", "--from", "0", "--to", "1.1"], lambda: [("min", mpf("0.3"), mpf("0.15"))]),
    (["(x-1)^2*(x-2)", "--from", "0", "--to", "3"],
     lambda: [("root", 1, None), ("max", 1, 0), ("min", mpf(5) / 3, mpf(-4) / 27),
              ("root", 2, None)]),
    (["x^3", "--from", "-1", "--to", "2"], lambda: [("root", 0, None)]),
    (["ln(x)", "--from", "-1", "--to", "3"], lambda: [("root", 1, None)]),
    (["x/(x-1)", "--from", "0.5", "--to", "3"], lambda: [("pole", 1, None)]),
    (["(x-0.7)/abs(x-0.7)*x", "--from", "0", "--to", "1.1"],
     lambda: [("root", 0, None), ("jump", mpf("0.7"), None)]),
    (["x^2*x/x", "--from", "-1", "--to", "1"], lambda: [("hole", 0, 0)]),
    (["(x^2-0.09)/(x-0.3)", "--from", "0", "--to", "1.1"], lambda: [("hole", mpf("0.3"), mpf("0.6"))]),
    (["1/(x-0.3)+1/(x-0.3-1e-9)", "--from", "0", "--to", "1.1"],
     lambda: [("pole", mpf("0.3"), None), ("root", mpf("0.3") + mpf("0.5e-9"), None),
              ("pole", mpf("0.3") + mpf("1e-9"), None)]),
    # Turns that samples agreeing with a plain curve hid, roots a few units of long double
    # apart, single undefined points at constants that are no short decimals.
    (["sin(1/x)", "--from", "0.00001", "--to", "1"], lambda: sin_inverse_from("0.00001", "1")),
    (["(x-0.3)*(x-0.3-1e-18)*(x-0.3-2*1e-18)", "--from", "0", "--to", "1.1"],
     lambda: cluster(mpf("0.3"), mpf("1e-18"))),
    (["(x-0.3)^2*(x-0.3-1e-15)", "--from", "0", "--to", "1.1"],
     lambda: double_beside(mpf("0.3"), mpf("1e-15"))),
    (["(x-1/3)/(x-1/3)", "--from", "0", "--to", "1.1"],
     lambda: [("hole", mpf(1) / 3, 1)]),
    (["(x^2-1/9)/(x-1/3)", "--from", "0", "--to", "1.1"],
     lambda: [("hole", mpf(1) / 3, mpf(2) / 3)]),
    (["sin(x-c)/(x-c)", "--set", "c=" + SEVENTH_PI, "--from", "0", "--to", "1.1"],
     lambda: [("hole", mpf(SEVENTH_PI), 1)]),
    (["1/(x-c)", "--set", "c=" + SEVENTH_PI, "--from", "0", "--to", "1.1"],
     lambda: [("pole", mpf(SEVENTH_PI), None)]),
    (["sqrt(x-1/3)", "--from", "0", "--to", "1.1"], lambda: [("root", mpf(1) / 3, None)]),
    (["ln(abs(x))", "--from", "-1", "--to", "1"],
     lambda: [("root", -1, None), ("pole", 0, None), ("root", 1, None)]),
    (["sin(x)*1e-300", "--from", "1", "--to", "7"],
     lambda: [("max", mp.pi / 2, mpf("1e-300")), ("root", mp.pi, None),
              ("min", 3 * mp.pi / 2, mpf("-1e-300")), ("root", 2 * mp.pi, None)]),
]


def close(value, exact):
    value, exact = mp.mpf(value), mp.mpf(exact)
    if exact == 0:
        return abs(value) <= mp.mpf("1e-15")
    return abs((value - exact) / exact) <= mp.mpf("1e-15")


def check_hard(cli):
    """Failures of the hard table: true points missed silently, reported points not true."""
    import bisect
    failures = []
    for args, truth in HARD:
        name = " ".join(args)
        run = subprocess.run([cli, "analyze"] + args, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{name}: exit {run.returncode}: {run.stderr.strip()}")
            continue
        stretches = []
        for line in run.stderr.splitlines():
            if "могут быть пропущены" in line:
                inside = line[line.index("[") + 1:line.index("]")]
                lo, hi = inside.split("; ")
                stretches.append((mp.mpf(lo), mp.mpf(hi)))
        named = lambda x: any(lo <= x <= hi for lo, hi in stretches)
        reported = []
        for line in run.stdout.splitlines():
            p = line.split()
            reported.append((p[0], mp.mpf(p[1]), mp.mpf(p[2]) if len(p) > 2 else None))
        expected = [(k, mp.mpf(x), y) for k, x, y in truth()]
        missed, invented = [], []
        for kinds, ours, theirs, out in ((0, expected, reported, missed),
                                         (1, reported, expected, invented)):
            index = {}
            for kind, x, y in theirs:
                index.setdefault(kind, []).append((x, y))
            for entries in index.values():
                entries.sort(key=lambda e: e[0])
            keys = {kind: [e[0] for e in entries] for kind, entries in index.items()}
            for kind, x, y in ours:
                entries = index.get(kind, [])
                i = bisect.bisect_left(keys.get(kind, []), x)
                found = False
                for j in (i - 1, i):
                    if 0 <= j < len(entries) and (close(entries[j][0], x) if kinds == 0
                                                  else close(x, entries[j][0])):
                        ty, oy = entries[j][1], y
                        truey = oy if kinds == 0 else ty
                        gotyv = ty if kinds == 0 else oy
                        # Values below 1e-30 are below the rounding of the formula's constants.
                        if truey is None or gotyv is None or close(gotyv, truey) or \
                                abs(gotyv - truey) <= mp.mpf("1e-30"):
                            found = True
                            break
                if not found and not named(x):
                    out.append(f"{kind} {mp.nstr(x, 22)}" + (f" {mp.nstr(y, 22)}" if y is not None else ""))
        if missed or invented:
            failures.append(f"{name}: missed {missed[:5]} ({len(missed)}), "
                            f"not true {invented[:5]} ({len(invented)})")
        print(f"{name:<60} {len(expected):>6} true, {len(reported):>6} reported, "
              f"{len(stretches)} stretches named")
    return failures


if __name__ == "__main__":
    sys.exit(main())
