#!/usr/bin/python3
# A GTK text window for the selection tests: TEXT with [START, END) selected (code points), at
# 100,100. Prints one line per selected word: "box START END X Y W H" with UTF-16 offsets relative
# to the selection and the box in root coordinates from GTK's own layout, then "ready".
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, GLib

text, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
win = Gtk.Window(title="gtk-selection-window")
win.set_default_size(600, 200)
win.move(100, 100)
view = Gtk.TextView()
buf = view.get_buffer()
buf.set_text(text)
buf.select_range(buf.get_iter_at_offset(start), buf.get_iter_at_offset(end))
win.add(view)
win.connect("destroy", Gtk.main_quit)
win.show_all()
view.grab_focus()


def utf16(s):
    return len(s.encode("utf-16-le")) // 2


def report():
    selected = text[start:end]
    i = 0
    while i < len(selected):
        if not selected[i].isalnum():
            i += 1
            continue
        j = i
        while j < len(selected) and selected[j].isalnum():
            j += 1
        xs, ys = [], []
        for cp in range(start + i, start + j):
            r = view.get_iter_location(buf.get_iter_at_offset(cp))
            wx, wy = view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, r.x, r.y)
            _, ox, oy = view.get_window(Gtk.TextWindowType.TEXT).get_origin()
            xs += [ox + wx, ox + wx + r.width]
            ys += [oy + wy, oy + wy + r.height]
        print("box %d %d %d %d %d %d" % (utf16(selected[:i]), utf16(selected[:j]), min(xs), min(ys),
                                         max(xs) - min(xs), max(ys) - min(ys)))
        i = j
    print("ready", flush=True)
    return False


GLib.timeout_add(300, report)
Gtk.main()
