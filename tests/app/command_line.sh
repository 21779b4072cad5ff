#!/bin/sh
# The program's help and version need no display and speak on standard output; a start without
# a runtime folder in the environment says nothing on standard error.
# Usage: command_line.sh PATH_TO_CURVANA
program="$1"
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
fail=0

for option in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" \
        >"$out/stdout" 2>"$out/stderr" </dev/null
    status=$?
    if [ "$status" -ne 0 ]; then echo "$option: status $status"; fail=1; fi
    if [ -s "$out/stderr" ]; then echo "$option wrote on standard error:"; cat "$out/stderr"; fail=1; fi
done
env -u DISPLAY "$program" --help >"$out/stdout" 2>/dev/null
grep -q -- "--no-splash" "$out/stdout" || { echo "--help: no option list"; cat "$out/stdout"; fail=1; }
env -u DISPLAY "$program" --version >"$out/stdout" 2>/dev/null
grep -q "^curvana 1.01" "$out/stdout" || { echo "--version: no version"; cat "$out/stdout"; fail=1; }

# A normal start on a real X server (ended after a while) with no runtime folder named:
# nothing on standard error.
if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
    mkdir "$out/home"
    env -u XDG_RUNTIME_DIR HOME="$out/home" QT_QPA_PLATFORM=xcb xvfb-run -a -e "$out/xvfb" \
        sh -c 'timeout -s TERM 5 "$0" --no-splash </dev/null' "$program" \
        >/dev/null 2>"$out/stderr"
    if [ -s "$out/stderr" ]; then
        echo "a normal start wrote on standard error:"; cat "$out/stderr"; fail=1
    fi
else
    echo "a normal start not tried: no xvfb-run"
fi

[ "$fail" -eq 0 ] && echo "command line: all passed"
exit "$fail"
