#!/usr/bin/python3
# A StatusNotifierItem tray host for the desktop tests, as the desktops that draw the tray's menu
# themselves are (they show no Alt-held alternates): it owns the watcher's name on the session
# bus and takes the items that register, and it opens and clicks their menus over the
# com.canonical.dbusmenu interface the way such a host does when the user clicks.
#   sni_host.py watch                      owns the watcher; prints "ready", then "item SERVICE PATH"
#   sni_host.py click LABEL [LABEL...]     opens each submenu on the way and clicks the last item
#   sni_host.py list LABEL [LABEL...]      prints the items of that submenu: "LABEL\tSTATE"
# Labels are matched without their mnemonic underscores.
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """
<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""


def watch():
    items = []
    loop = GLib.MainLoop()

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (name,) = parameters.unpack()
            service, item = (sender, name) if name.startswith("/") else (name, "/StatusNotifierItem")
            items.append(service + item)
            print("item", service, item, flush=True)
            connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (service + item,)))
        invocation.return_value(None)

    def get(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
    bus.register_object("/StatusNotifierWatcher", info, call, get, None)
    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                   lambda *a: print("ready", flush=True),
                                   lambda *a: sys.exit("the watcher's name is taken"))
    loop.run()


def bus_call(bus, service, path, interface, method, parameters, reply):
    return bus.call_sync(service, path, interface, method, parameters, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def the_menu(bus):
    (items,) = bus_call(bus, WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
                        "Get", GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")),
                        "(v)")
    if not items:
        sys.exit("no item registered")
    service, _, path = items[-1].partition("/")
    (menu,) = bus_call(bus, service, "/" + path, "org.freedesktop.DBus.Properties", "Get",
                       GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")), "(v)")
    return service, menu


def children(bus, service, menu, parent):
    bus_call(bus, service, menu, "com.canonical.dbusmenu", "AboutToShow",
             GLib.Variant("(i)", (parent,)), "(b)")
    _, layout = bus_call(bus, service, menu, "com.canonical.dbusmenu", "GetLayout",
                         GLib.Variant("(iias)", (parent, 1, [])), "(u(ia{sv}av))")
    return [(child[0], child[1]) for child in layout[2]]


def label(properties):
    return properties.get("label", "").replace("__", "\0").replace("_", "").replace("\0", "_")


def walk(labels):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    service, menu = the_menu(bus)
    parent = 0
    for wanted in labels:
        found = [(i, p) for i, p in children(bus, service, menu, parent) if label(p) == wanted]
        if not found:
            sys.exit("no item " + wanted)
        parent = found[0][0]
    return bus, service, menu, parent


def main():
    if sys.argv[1] == "watch":
        watch()
    elif sys.argv[1] == "click":
        bus, service, menu, item = walk(sys.argv[2:])
        # Sent without waiting: the item may open a dialog before the application answers.
        bus.call(service, menu, "com.canonical.dbusmenu", "Event",
                 GLib.Variant("(isvu)", (item, "clicked", GLib.Variant("i", 0), 0)), None,
                 Gio.DBusCallFlags.NONE, -1, None, None)
        bus.flush_sync(None)
    elif sys.argv[1] == "list":
        bus, service, menu, item = walk(sys.argv[2:])
        for _, properties in children(bus, service, menu, item):
            if properties.get("type") == "separator" or not properties.get("visible", True):
                continue
            print(label(properties), properties.get("toggle-state", -1), sep="\t")


if __name__ == "__main__":
    main()
