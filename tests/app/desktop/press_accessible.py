#!/usr/bin/python3
# Finds an element of a running application on the accessibility bus, as a screen reader would:
# the first element on screen named NAME inside the application whose process is PID (with
# --contains, the first whose name holds NAME). Presses it, or with --where prints the centre
# of its frame ("X Y", screen coordinates) for a click.
#   press_accessible.py PID NAME [--contains] [--where]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def press_index(node):
    """The index of the element's press action, or None: a label or a page title has none."""
    action = node.get_action_iface()
    if action is None:
        return None
    for i in range(action.get_n_actions()):
        if action.get_action_name(i).lower() in ("press", "click"):
            return i
    return None


def find(node, matches, wanted, depth=0):
    if node is None or depth > 40:
        return None
    try:
        showing = node.get_state_set().contains(Atspi.StateType.SHOWING)
        if showing and matches(node.get_name() or "") and wanted(node):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), matches, wanted, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def main():
    pid, name, flags = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if "--contains" in flags:
        matches = lambda found: name in found  # noqa: E731
    else:
        matches = lambda found: found == name  # noqa: E731
    where = "--where" in flags
    if where:
        wanted = lambda node: node.get_component_iface() is not None  # noqa: E731
    else:
        wanted = lambda node: press_index(node) is not None  # noqa: E731
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        element = find(app, matches, wanted)
        if element is None:
            continue
        if where:
            box = element.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
            if box.width <= 0 or box.height <= 0:
                return 1
            print(box.x + box.width // 2, box.y + box.height // 2)
            return 0
        if element.get_action_iface().do_action(press_index(element)):
            print("pressed")
            return 0
    return 1


sys.exit(main())
