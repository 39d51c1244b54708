#!/usr/bin/python3
# Presses an element of a running application through the accessibility bus, as a screen reader
# would: the first element named NAME inside the application whose process is PID, among those
# on screen (a hidden window can hold an element of the same name). With ACTION, that action of
# the element instead of its first (a checkable row's first is "Toggle"; "SetFocus" lets the
# keyboard press it). With --find in its place, only whether there is one.
#   press_accessible.py PID NAME [ACTION | --find]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(node, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if depth > 0 and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        if node.get_name() == name and node.get_action_iface() is not None:
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), name, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def action_index(element, action):
    if action is None:
        return 0
    for i in range(element.get_n_actions()):
        if element.get_action_name(i) == action:
            return i
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    action = sys.argv[3] if len(sys.argv) > 3 else None
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        element = find(app, name)
        if element is None:
            continue
        if action == "--find":
            print("found")
            return 0
        index = action_index(element, action)
        if index is not None and element.get_action_iface().do_action(index):
            print("pressed")
            return 0
    return 1


sys.exit(main())
