#!/bin/bash
# The whole program under an X server, as a user drives it: a function typed into the list, a
# parameter added, the formula changed to use it, the simplified second derivative shown, the
# tangent drawn, the grid hidden through the picture menu, the picture saved as PNG and the list
# as INI through the dialogs; a second run loads that list and saves an identical copy.
# Results come from the files the program writes, the derivative from the clipboard.
# Usage: whole_program.sh BUILD_DIR   (runs itself under xvfb-run when there is no display)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${CURVANA_E2E_INNER:-}" ]; then
    CURVANA_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
# A fresh program folder without default.ini: the program starts with an empty list.
mkdir "$work/prog"
cp "$build/app/curvana" "$work/prog/"
cp "$build/app"/*.so "$work/prog/" 2>/dev/null || true
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

# CURVANA_E2E_SHOT=FILE keeps a picture of the screen at a failure.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${CURVANA_E2E_SHOT:-}" ]; then import -window root "$CURVANA_E2E_SHOT" || true; fi
    exit 1
}
# Qt's own dialogs, in English or translated.
save_title='^(Save As|Сохранить как)$'
open_title='^(Open|Открыть)$'
xwin() { /usr/bin/python3 "$here/xwin.py" "$@"; }
# Prints the id of the visible window whose title matches $1, waiting for it to appear.
window() {
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$id" ] || fail "no window '$1'"
    echo "$id"
}
# Sets X, Y, WIDTH and HEIGHT to the place of window $1.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
click() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}
# Without a window manager a closed dialog leaves the focus nowhere; keys go to the main window.
focus_main() {
    xdotool windowfocus --sync "$main"
    sleep 0.2
}
# Replaces the text of the edit box under the point ($1, $2) with $3 and presses Enter.
enter_text() {
    click "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
    xdotool key Return
    sleep 0.3
}
wait_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "the program did not write $1"
}
# Types the full name $2 into the name box of Qt's file dialog titled $1 (the second row from
# its bottom) and accepts it.
accept_file_dialog() {
    geometry "$(window "$1")"
    sleep 0.3
    click $((X + WIDTH / 2)) $((Y + HEIGHT - 48))
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
}
# Saves the list to $1 with the tool bar's key.
save_list() {
    focus_main
    xdotool key ctrl+s
    accept_file_dialog "$save_title" "$1"
    wait_file "$1"
}
# Saves the picture as PNG to $1 through the picture menu (F10): "&Сохранить..." is its first
# item, and the kind of picture follows the filter chosen in the dialog.
save_picture() {
    focus_main
    xdotool key F10
    sleep 0.4
    xdotool key Down Return
    geometry "$(window "$save_title")"
    # The filter box is the lowest row of Qt's dialog; PNG is its fifth filter.
    click $((X + WIDTH / 2)) $((Y + HEIGHT - 22))
    xdotool key Home Down Down Down Down Return
    sleep 0.3
    accept_file_dialog "$save_title" "$1"
    wait_file "$1"
}
# The picture $1 must be the graph without its 17-pixel strip: the main window less the tool
# bar on its right (24 pixels) and the hint panel at its bottom (17). With $2 = grid the plot
# area must show the grid's silver, with $2 = none not a pixel of it.
check_picture() {
    geometry "$main"
    /usr/bin/python3 - "$1" $((WIDTH - 24)) $((HEIGHT - 17 - 17)) "$2" <<'PYTHON' ||
import struct, sys, zlib

name, width, height, grid = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
data = open(name, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG file")
pos, idat, header = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
w, h, depth, colour, _, _, interlace = header
print(f"{name}: {w}x{h}, depth {depth}, colour type {colour}")
if (w, h) != (width, height):
    sys.exit(f"the picture is {w}x{h}, the graph less its strip {width}x{height}")
if depth != 8 or colour not in (2, 6) or interlace:
    sys.exit("unexpected pixel format")
bpp = 3 if colour == 2 else 4
raw = zlib.decompress(idat)
stride = w * bpp
rows, prev, i = [], bytearray(stride), 0
for _ in range(h):
    kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b, c = prev[x], prev[x - bpp] if x >= bpp else 0
        if kind == 1:
            line[x] = (line[x] + a) & 255
        elif kind == 2:
            line[x] = (line[x] + b) & 255
        elif kind == 3:
            line[x] = (line[x] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
# The plot area lies right of the vertical numbers and above the horizontal ones; the axes
# and the curves are black, never silver.
silver = sum(1 for y in range(5, h - 30) for x in range(80, w - 5)
             if rows[y][x * bpp:x * bpp + 3] == b"\xc0\xc0\xc0")
print(f"{silver} pixels of the grid's colour in the plot area")
if (silver > 0) != (grid == "grid"):
    sys.exit("the grid is " + ("missing" if grid == "grid" else "shown"))
PYTHON
        fail "bad picture $1"
}
start() {
    "$work/prog/curvana" --no-splash >>"$work/out.txt" 2>&1 &
    pid=$!
    main=$(window '^Curvana')
    glist=$(window '^Список функций$')
    params=$(window '^Параметры$')
    info=$(window '^Информация о функции$')
    sleep 0.5
}
quit() {
    xwin close Curvana
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
    wait "$pid" || fail "the program ended with status $?"
    pid=""
}

start
# The function list: "Добавить" on the second panel from the bottom, the edit box above it.
geometry "$glist"
list_add=($((X + 40)) $((Y + HEIGHT - 23 - 25 + 12)))
list_edit=($((X + 60)) $((Y + HEIGHT - 23 - 25 - 12)))
click "${list_add[@]}"
enter_text "${list_edit[@]}" 'x^2'
save_list "$work/first.ini"
grep -qx 'f0=0|x^2|\$[0-9A-F]\{6\}|1' "$work/first.ini" ||
    fail "x^2 is not in the list: $(cat "$work/first.ini")"

# The parameters window: "Доб." asks for the name.
geometry "$params"
click $((X + WIDTH - 51)) $((Y + 15))
window '^Новый параметр$' >/dev/null
sleep 0.2
xdotool key ctrl+a
xdotool type c
xdotool key Return
sleep 0.3
enter_text "${list_edit[@]}" 'c*sin(x)'

# The function info window: the order box keeps its place from the right edge, the check box
# from the left; the tangent button stands above the order box.
geometry "$info"
enter_text $((X + WIDTH - 49 + 10)) $((Y + 36)) 2
click $((X + 40)) $((Y + 56))
# The derivative comes from another thread; its box is read-only, but its text can be copied.
derivative=""
for _ in $(seq 20); do
    click $((X + 200)) $((Y + 36))
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    derivative=$(xwin clipboard)
    [ "${derivative,,}" = "-c*sin(x)" ] && break
done
[ "${derivative,,}" = "-c*sin(x)" ] || fail "the simplified second derivative is '$derivative'"
click $((X + WIDTH - 38 + 10)) $((Y + 12))

save_picture "$work/grid.png"
check_picture "$work/grid.png" grid
# The picture menu: "С&етка" is its fifth item.
focus_main
xdotool key F10
sleep 0.4
xdotool key Down Down Down Down Down Return
sleep 0.5
save_picture "$work/picture.png"
check_picture "$work/picture.png" none

save_list "$work/list.ini"
quit

# The list holds what was typed: the formula, the tangent at x0 and the parameters c and x0.
list=$(cat "$work/list.ini")
echo "$list"
grep -qx '\[Functions\]' <<<"$list" || fail "no [Functions] section"
grep -qx 'f0=0|c\*sin(x)|\$[0-9A-F]\{6\}|1' <<<"$list" || fail "c*sin(x) is not the first function"
grep -Eiq '^f1=0\|.*sin\(x0\).*cos\(x0\)\*\(x-x0\)' <<<"$list" || fail "no tangent at x0"
grep -qx 'p[0-9]*=c|1|-10|10|c|1' <<<"$list" || fail "no parameter c"
grep -qx 'p[0-9]*=x0|1|-10|10|x0|1' <<<"$list" || fail "no parameter x0"

# A second run loads the list (Ctrl+L) and saves a copy equal to it.
start
focus_main
xdotool key ctrl+l
accept_file_dialog "$open_title" "$work/list.ini"
sleep 0.5
save_list "$work/again.ini"
quit
cmp "$work/list.ini" "$work/again.ini" ||
    fail "the loaded list saved differently: $(diff "$work/list.ini" "$work/again.ini")"

# Lists named on the command line that are missing or no lists: one error box says so for all.
head -c 3000 /dev/urandom >"$work/junk.ini"
"$work/prog/curvana" --no-splash "$work/missing.ini" "$work/junk.ini" "$work" >>"$work/out.txt" 2>&1 &
pid=$!
window '^Ошибка$' >/dev/null
sleep 1
boxes=$(xdotool search --onlyvisible --name '^Ошибка$' | wc -l)
[ "$boxes" -eq 1 ] || fail "$boxes error boxes at start, not one"
xdotool key Return
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Ошибка$' | wc -l)" -eq 0 ] || fail "another error box"
window '^Curvana' >/dev/null
quit
echo "PASS"
