#!/usr/bin/env bash
# Runs a fixed set of curvana-cli commands and writes every output (standard output, standard
# error and exit status of each) into one file, so that two builds can be compared byte for byte:
#   scripts/compare_outputs.sh OUTPUT [BASELINE]
# With BASELINE the new file is compared with it and the script fails on any difference.
# The set: derivatives of orders 1-6, plain and simplified, tangents plain and simplified and
# `simplify` of a list of formulas (those of the benchmarks, the tests' and fuzzers' seeds and
# more), and `eval` sweeps and single points of formulas that meet domain errors and faults.
# CLI=path overrides build/cli/curvana-cli.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
cli="${CLI:-$here/build/cli/curvana-cli}"
out="${1:?usage: compare_outputs.sh OUTPUT [BASELINE]}"
baseline="${2:-}"
[ -x "$cli" ] || { echo "no $cli: build the curvana-cli target" >&2; exit 64; }

# Formulas for the differentiator: one a line.
derive_formulas=$(cat <<'EOF'
x^x
sin(x)*ln(x)/(1+x^2)
x^3
arctg(x)*sqrt(x)
sin(x)*a
x^3-2*x+1
sqrt(1-x^2)
ln(x)/x
sin(x)^2+cos(x)^2
a*x^4+b*x^3-x^2+5*x-7
arctg(x)+sin(2*x)*cos(3*x)/(1+x^2)
cos(x)*x
e^(2*x)
log(2;x)
lg(x)*sqr(x)
tg(x)/ctg(x)
arcsin(x)+arccos(x)+arcctg(x)
abs(x)
sinh(x)*x
((x-1)^2)^0.5
1/2^x
2^5/2^3*x
x^2^3
(x+1)*(x+1)-(x-1)
x/x^3
-x^(-1)
2.5E-3*x+1E2
pi*x-e
(((x)))
x^0.5*x^0.5
log(x;x^2)
sqrt(sqrt(x))
a*b/(a+b)*x
-(x-1)*-1
x0*x+t
3^0.5*x
0*x+0
x^a/x^b
power(x;2)+x
e^x
sin(x)
x*sin(x)
1/(1+x^2)
x^2^0.5
x^2^1.5^3
(2*x+3)^5
sqrt(x^2+1)/(x-1)
ln(sin(x)^2+1)
arcctg(x)*arccos(x)
tg(x)^3-ctg(2*x)
e^(-x^2/2)
x^(1/3)+x^(-2.5)
(x-1)*(x-2)*(x-3)*(x-4)
lg(x^2+1)*log(3;x)
sin(cos(tg(x)))
x^sin(x)
(1+1/x)^x
a*x^2+b*x+c-d/x
1.5*x^2-0.25*x+1E-3
2^x*3^x/6^x
x*e^x*ln(x)
sqrt(x)*sqrt(x)*sqrt(x)
EOF
)

# Formulas for `eval`: FORMULA|FROM|TO|COUNT (a sweep) or FORMULA|X (one point).
eval_cases=$(cat <<'EOF'
sin(x)*a|-10|10|97
x^3-2*x+1|-3|3|97
sqrt(1-x^2)|-1.5|1.5|97
ln(x)/x|-1|10|97
sin(x)^2+cos(x)^2|-10|10|97
a*x^4+b*x^3-x^2+5*x-7|-3|3|97
arctg(x)+sin(2*x)*cos(3*x)/(1+x^2)|-5|5|97
x^x|-2|3|61
1/x|-1|1|21
x/(x-x)|-1|1|5
tg(x)|-2|2|41
ctg(x)|-1|1|21
1/sinh(x*1e5)|-1|1|21
sinh(x*1000)|-12|12|25
cosh(x)^x|-20|20|41
e^x|11000|12000|11
x^3000000000|-1.1|1.1|23
intpower(0;x-1)|-2|2|9
log(x;x)|-1|3|17
(-8)^(1/3)|0
0^x|-1|1|5
power(x;0.5)|-1|1|9
arcsin(x)+arccos(x)|-1.2|1.2|25
lg(x)+log2(x)+sqr(x)+abs(x)|-2|2|17
1e4932*x|-2|2|9
x/1e-4000|-1|1|5
x^-1|-1|1|5
2*-3|0
x^1E10|-1.01|1.01|9
x^0.5|-1|1|9
a*x^2+b|-1|1|9
sin(x)*x-x^2/(1+e^x)|-3|3|31
x*x*x*x*x*x*x*x|-1e700|1e700|11
(x+1|0
sin()|0
x+2y|0
1;2;3|0
EOF
)

run() { # prints the command line, then the output and status of one call
    printf '### %s\n' "$*"
    "$cli" "$@" 2>&1
    printf '### status %d\n' "$?"
}

{
    while IFS= read -r f; do
        for k in 1 2 3 4 5 6; do
            run derive "$f" --order "$k"
            run derive "$f" --order "$k" --simplify
        done
        run tangent "$f"
        run tangent "$f" --simplify
        run simplify "$f"
    done <<<"$derive_formulas"
    run derive "x*1,5+sin(x)" --decimal-separator , --order 2
    run derive "x*1,5+sin(x)" --decimal-separator , --order 2 --simplify
    run tangent "x^2,5" --decimal-separator ,
    run derive "x*sin(x)" --order 2147483647 --simplify
    run derive "e^x" --order 2147483647
    while IFS='|' read -r f a b n; do
        if [ -n "${n:-}" ]; then
            run eval "$f" --set a=1.5 --set b=-0.75 --sweep "$a" "$b" "$n"
        else
            run eval "$f" --x "$a"
        fi
    done <<<"$eval_cases"
} >"$out"

echo "$(grep -c '^### status' "$out") outputs in $out ($(wc -c <"$out") bytes)"
if [ -n "$baseline" ]; then
    if cmp -s "$out" "$baseline"; then
        echo "identical to $baseline"
    else
        echo "DIFFERENT from $baseline:" >&2
        diff "$baseline" "$out" | head -20 >&2
        exit 1
    fi
fi
