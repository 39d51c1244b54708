#!/usr/bin/python3
# The window screen of zeto_bench_ocr, made again (needs a display of 1920x1080; see make-shot.sh):
#   gtk_text_window.py TEXT OUT.png
# Shows TEXT's paragraphs in a GTK text window and saves a shot of the whole screen once drawn.
import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gtk, Gdk, GLib

text_path, out_path = sys.argv[1], sys.argv[2]
with open(text_path, encoding="utf-8") as f:
    paragraphs = [p.strip() for p in f.read().split("\n\n") if p.strip()]

win = Gtk.Window(title="notes")
win.set_default_size(1280, 880)
win.move(200, 80)
scroll = Gtk.ScrolledWindow()
view = Gtk.TextView()
view.set_cursor_visible(False)
view.set_wrap_mode(Gtk.WrapMode.WORD)
view.set_left_margin(24)
view.set_right_margin(24)
view.set_top_margin(20)
view.set_pixels_below_lines(12)
css = Gtk.CssProvider()
css.load_from_data(b"textview { font: 16px Sans; }")
view.get_style_context().add_provider(css, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
view.get_buffer().set_text("\n".join(paragraphs))
scroll.add(view)
win.add(scroll)
win.connect("destroy", Gtk.main_quit)
win.show_all()


def shoot():
    root = Gdk.get_default_root_window()
    shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
    shot.savev(out_path, "png", [], [])
    Gtk.main_quit()
    return False


GLib.timeout_add(1500, shoot)
Gtk.main()
