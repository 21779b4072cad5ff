#!/bin/bash
# The real program under an X server: a view stored with Ctrl+Shift+3 comes back with Ctrl+3
# pressed while another window has the focus, and closing the window writes the placement file.
# Usage: hotkeys_placement.sh BUILD_DIR   (runs itself under xvfb-run when there is no display)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${CURVANA_E2E_INNER:-}" ]; then
    CURVANA_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; kill $other 2>/dev/null || true; rm -rf "$work"' EXIT
pid=""; other=""
# The program folder is a fresh copy, so the placement file is written where the test looks.
cp "$build/app/curvana" "$work/"
cp "$build/app"/*.so "$work/" 2>/dev/null || true
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export CURVANA_VIEW_LOG=$work/view.txt

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits until the view log differs from $1 (or exists, for an empty $1); prints it.
wait_view() {
    for _ in $(seq 100); do
        if [ -f "$work/view.txt" ] && [ "$(cat "$work/view.txt")" != "$1" ]; then
            cat "$work/view.txt"; return 0
        fi
        sleep 0.1
    done
    fail "the view did not change from '$1'"
}

"$work/curvana" --no-splash >"$work/out.txt" 2>&1 &
pid=$!
win=$(xdotool search --sync --onlyvisible --name '^Curvana' | head -1)
first=$(wait_view "")
echo "first view: $first"

xdotool key ctrl+shift+3
sleep 0.3
# A right click on the graph zooms out about the centre.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 3)) click 3
zoomed=$(wait_view "$first")
echo "zoomed view: $zoomed"

# Another window takes the focus; the hot key still reaches the program.
coproc OTHER { /usr/bin/python3 "$here/xwin.py" focus-other "another program" 20 2>/dev/null; }
other=$OTHER_PID
read -r ready <&"${OTHER[0]}"
[ "$ready" = ready ] || fail "the other window did not start"
focused=$(/usr/bin/python3 "$here/xwin.py" focused)
[ "$focused" = "another program" ] || fail "focus is on '$focused'"
xdotool key ctrl+3
back=$(wait_view "$zoomed")
echo "recalled view: $back"
[ "$back" = "$first" ] || fail "Ctrl+3 gave '$back', stored '$first'"

/usr/bin/python3 "$here/xwin.py" close Curvana
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end after its window was closed"
wait $pid || fail "the program ended with status $?"
pid=""
grep -q '^\[GraphForm\]' "$work/curvana.ini" || fail "no placement section in curvana.ini"
grep -Eq '^BoundsRectNorm=\[-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+\]' "$work/curvana.ini" \
    || fail "no BoundsRectNorm in curvana.ini"
echo "PASS"
