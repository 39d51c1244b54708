#!/usr/bin/python3
# Presses an element of a running application through the accessibility bus, as a screen reader
# would: the first element named NAME inside the application whose process is PID, among those
# on screen (a hidden window can hold an element of the same name). With ACTION, that action of
# the element instead of its press (else its first: a checkable row's first is "Toggle";
# "SetFocus" lets the keyboard press it). With --contains, the first whose name holds NAME; with
# --where, nothing is pressed: the centre of the element's frame is printed ("X Y", screen
# coordinates) for a click; with --find, nothing is pressed: "found" when there is one. With
# --role=ROLE, only elements of that role ("menu item", "push button"); with --in=TEXT, only
# inside the windows whose name holds TEXT (a dialog opened over the others).
# With --texts, nothing is pressed: the text of every element on screen with a text of its own
# (a text view's content) is printed, one element a line. With --name, nothing is pressed: the
# element's whole name is printed. With --extents, nothing is pressed: "frame X Y W H", the
# element's frame on screen, then for an element with a text "text CONTENT" and "char OFFSET X Y W
# H" for each of its characters, its box on screen (where a text view lays it out, shown or not).
#   press_accessible.py PID NAME [ACTION] [--contains] [--role=ROLE] [--in=TEXT]
#                       [--where | --find | --texts | --name | --extents]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def action_index(node, action):
    """The index of the action to do on the element, or None when it has no such action."""
    actions = node.get_action_iface()
    if actions is None or actions.get_n_actions() == 0:
        return None
    names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    if action is not None:
        return names.index(action) if action in names else None
    for i, name in enumerate(names):
        if name.lower() in ("press", "click"):
            return i
    return 0


def find(node, matches, wanted, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if depth > 0 and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return None
        if matches(node.get_name() or "") and wanted(node):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), matches, wanted, depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def texts(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        if depth > 0 and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return
        text = node.get_text_iface()
        if text is not None and depth > 0:
            content = text.get_text(0, text.get_character_count())
            if content.strip():
                print(content.replace("\n", " "))
        for i in range(node.get_child_count()):
            texts(node.get_child_at_index(i), depth + 1)
    except gi.repository.GLib.Error:
        return


def extents(node):
    box = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    print("frame", box.x, box.y, box.width, box.height)
    text = node.get_text_iface()
    if text is None:
        return
    print("text", text.get_text(0, text.get_character_count()).replace("\n", " "))
    for offset in range(text.get_character_count()):
        char = text.get_character_extents(offset, Atspi.CoordType.SCREEN)
        print("char", offset, char.x, char.y, char.width, char.height)


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    flags = [a for a in sys.argv[3:] if a.startswith("--")]
    positional = [a for a in sys.argv[3:] if not a.startswith("--")]
    action = positional[0] if positional else None
    if "--contains" in flags:
        matches = lambda found: name in found  # noqa: E731
    else:
        matches = lambda found: found == name  # noqa: E731
    where = any(f in flags for f in ("--where", "--name", "--extents"))
    if where:
        wanted = lambda node: node.get_component_iface() is not None  # noqa: E731
    else:
        wanted = lambda node: action_index(node, action) is not None  # noqa: E731
    role = next((f.partition("=")[2] for f in flags if f.startswith("--role=")), None)
    inside = next((f.partition("=")[2] for f in flags if f.startswith("--in=")), None)

    def named_role(node):
        return (role is None or node.get_role_name() == role) and wanted(node)

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        if "--texts" in flags:
            texts(app)
            return 0
        element = None
        for j in range(app.get_child_count()) if inside is not None else [None]:
            top = app if j is None else app.get_child_at_index(j)
            if j is not None and (top is None or inside not in (top.get_name() or "")):
                continue
            element = find(top, matches, named_role)
            if element is not None:
                break
        if element is None:
            continue
        if "--find" in flags:
            print("found")
            return 0
        if "--name" in flags:
            print(element.get_name())
            return 0
        if "--extents" in flags:
            extents(element)
            return 0
        if where:
            box = element.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
            if box.width <= 0 or box.height <= 0:
                return 1
            print(box.x + box.width // 2, box.y + box.height // 2)
            return 0
        if element.get_action_iface().do_action(action_index(element, action)):
            print("pressed")
            return 0
    return 1


sys.exit(main())
