#!/usr/bin/python3
"""Small X11 helpers for the end-to-end scripts, as a window manager or another program would act.

  xwin.py focus-other TITLE SECONDS   map a small window of our own, give it the focus, keep it
  xwin.py close TITLE                 ask the window of that title to close (WM_DELETE_WINDOW)
  xwin.py focused                     print the title of the window that has the focus
  xwin.py outer TITLE                 print "x y width height" of the window with its frame
  xwin.py clipboard                   print the text on the clipboard (empty when there is none)
"""
import sys
import time

from Xlib import X, Xatom, display, protocol


def find(d, title):
    root = d.screen().root
    stack = [root]
    while stack:
        w = stack.pop()
        try:
            name = w.get_wm_name()
            net = w.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
            if net is not None:
                name = net.value.decode("utf-8", "replace")
        except Exception:
            name = None
        if name is not None and (name == title or (isinstance(name, str) and name.startswith(title))):
            return w
        try:
            stack.extend(w.query_tree().children)
        except Exception:
            pass
    return None


def main():
    d = display.Display()
    cmd = sys.argv[1]
    if cmd == "focus-other":
        title, seconds = sys.argv[2], float(sys.argv[3])
        root = d.screen().root
        w = root.create_window(700, 10, 200, 80, 0, d.screen().root_depth, X.InputOutput,
                               X.CopyFromParent, background_pixel=d.screen().white_pixel,
                               event_mask=X.KeyPressMask | X.ExposureMask)
        w.set_wm_name(title)
        w.map()
        d.sync()
        time.sleep(0.3)
        w.set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()
        print("ready", flush=True)
        end = time.time() + seconds
        while time.time() < end:
            while d.pending_events():
                d.next_event()
            time.sleep(0.05)
    elif cmd == "close":
        w = find(d, sys.argv[2])
        if w is None:
            sys.exit("no window " + sys.argv[2])
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        ev = protocol.event.ClientMessage(window=w, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        d.sync()
    elif cmd == "clipboard":
        root = d.screen().root
        w = root.create_window(0, 0, 1, 1, 0, d.screen().root_depth)
        target = d.intern_atom("UTF8_STRING")
        prop = d.intern_atom("XWIN_CLIPBOARD")
        w.convert_selection(d.intern_atom("CLIPBOARD"), target, prop, X.CurrentTime)
        d.flush()
        end = time.time() + 5
        while time.time() < end:
            if not d.pending_events():
                time.sleep(0.05)
                continue
            ev = d.next_event()
            if ev.type == X.SelectionNotify:
                if ev.property != X.NONE:
                    value = w.get_full_property(prop, X.AnyPropertyType)
                    if value is not None:
                        sys.stdout.write(bytes(value.value).decode("utf-8", "replace"))
                break
    elif cmd == "outer":
        w = find(d, sys.argv[2])
        if w is None:
            sys.exit("no window " + sys.argv[2])
        g = w.get_geometry()
        at = w.translate_coords(d.screen().root, 0, 0)
        extents = w.get_full_property(d.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        left, right, top, bottom = extents.value if extents is not None else (0, 0, 0, 0)
        print(-at.x - left, -at.y - top, g.width + left + right, g.height + top + bottom)
    elif cmd == "focused":
        f = d.get_input_focus().focus
        try:
            print(f.get_wm_name())
        except Exception:
            print("")


if __name__ == "__main__":
    main()
