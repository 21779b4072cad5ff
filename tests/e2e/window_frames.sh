#!/bin/bash
# The real program under a window manager that draws frames (openbox): the windows' design
# places and sizes are their outer rectangles, the placement file stores outer rectangles, and
# at twice the scale a main window wider than the screen is fitted onto it.
# Usage: window_frames.sh BUILD_DIR   (runs itself under xvfb-run when there is no display)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v openbox >/dev/null; then
    echo "openbox is missing: skipped"
    exit 77
fi
if [ -z "${CURVANA_E2E_INNER:-}" ]; then
    CURVANA_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
work=$(mktemp -d)
pid=""; wm=""
trap 'kill $pid 2>/dev/null || true; kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/app/curvana" "$work/"
cp "$build/app"/*.so "$work/" 2>/dev/null || true
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*" >&2; exit 1; }
outer() { /usr/bin/python3 "$here/xwin.py" outer "$1"; }

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
sleep 0.5 # the manager's start-up is through
# Starts the program with arguments $@ and waits for its main window.
start() {
    "$work/curvana" --no-splash "$@" >"$work/out.txt" 2>&1 &
    pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Curvana' >/dev/null ||
        fail "the main window did not show"
}

# Waits until the window's outer rectangle is $2 ("x y width height"); fails with what it is.
expect_outer() {
    local got=""
    for _ in $(seq 50); do
        got=$(outer "$1" 2>/dev/null || true)
        [ "$got" = "$2" ] && { echo "$1: $got"; return 0; }
        sleep 0.1
    done
    fail "$1 is '$got' outside, not '$2'"
}
quit() {
    /usr/bin/python3 "$here/xwin.py" close Curvana
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    wait $pid || fail "the program ended with status $?"
    pid=""
}

# First run: no placement file; the frame is learnt after the show.
start
expect_outer Curvana "3 3 722 507"
expect_outer "Список функций" "637 182 162 270"
info=$(outer "Информация о функции")
[ "$(echo "$info" | cut -d' ' -f1-3)" = "-1 503 476" ] || fail "the function info window is '$info'"
quit
grep -qx 'BoundsRectNorm=\[3,3,725,510\]' "$work/curvana.ini" \
    || fail "the main window's stored rectangle: $(grep -A1 GraphForm "$work/curvana.ini")"
grep -qx 'BoundsRectNorm=\[637,182,799,452\]' "$work/curvana.ini" \
    || fail "the function list's stored rectangle: $(grep -A1 GListForm "$work/curvana.ini")"

# Second run: the stored outer rectangles come back, frame included.
start
expect_outer Curvana "3 3 722 507"
expect_outer "Список функций" "637 182 162 270"
quit

# Twice the scale: 722 logical pixels are wider than the 1280-pixel screen.
rm "$work/curvana.ini"
QT_SCALE_FACTOR=2 start
sleep 1
read -r x y w h <<<"$(outer Curvana)"
echo "main window at twice the scale: $x $y $w $h"
[ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] \
    || fail "the main window does not fit the screen: $x $y $w $h"
quit
[ -s "$work/out.txt" ] && fail "the program wrote to its output: $(cat "$work/out.txt")"
echo "PASS"
