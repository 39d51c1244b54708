#!/usr/bin/python3
# Presses an element of a running application through the accessibility bus, as a screen reader
# would: the first element named NAME inside the application whose process is PID. With --find it
# only says whether there is one.
#   press_accessible.py PID NAME [--find]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_name() == name and node.get_action_iface() is not None:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), name, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    only_find = sys.argv[3:] == ["--find"]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        element = find(app, name)
        if element is not None and only_find:
            print("found")
            return 0
        if element is not None and element.get_action_iface().do_action(0):
            print("pressed")
            return 0
    return 1


sys.exit(main())
