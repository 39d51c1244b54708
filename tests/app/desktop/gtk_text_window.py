#!/usr/bin/python3
# A GTK window holding lines of text for the screen-read tests, nothing selected:
#   gtk_text_window.py X Y WIDTH HEIGHT LINE...
# Prints "word X Y W H TEXT" for every word of every line, in the order of the text, with its box
# in root coordinates from GTK's own layout, then "ready" once the window is drawn.
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, GLib

x, y, width, height = (int(v) for v in sys.argv[1:5])
lines = sys.argv[5:]
text = "\n".join(lines)
win = Gtk.Window(title="gtk-text-window")
win.set_default_size(width, height)
win.move(x, y)
view = Gtk.TextView()
view.set_cursor_visible(False)
view.set_left_margin(20)
view.set_right_margin(20)
view.set_top_margin(16)
view.set_pixels_below_lines(14)
css = Gtk.CssProvider()
css.load_from_data(b"textview { font: 26px Sans; }")
view.get_style_context().add_provider(css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
buf = view.get_buffer()
buf.set_text(text)
win.add(view)
win.connect("destroy", Gtk.main_quit)
win.show_all()


def report():
    _, ox, oy = view.get_window(Gtk.TextWindowType.TEXT).get_origin()
    i = 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        j = i
        while j < len(text) and not text[j].isspace():
            j += 1
        xs, ys = [], []
        for cp in range(i, j):
            r = view.get_iter_location(buf.get_iter_at_offset(cp))
            wx, wy = view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, r.x, r.y)
            xs += [ox + wx, ox + wx + r.width]
            ys += [oy + wy, oy + wy + r.height]
        print("word %d %d %d %d %s" % (min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys),
                                       text[i:j]))
        i = j
    print("ready", flush=True)
    return False


GLib.timeout_add(400, report)
Gtk.main()
