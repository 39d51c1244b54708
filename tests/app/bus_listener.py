#!/usr/bin/python3
# A plain client of the session bus that asks to hear every message of one interface, as any
# program of the session may (a match rule, no monitoring rights). Prints "ready" once its rule
# stands, then "heard MEMBER" for every message of the interface the bus routes to it.
#   bus_listener.py INTERFACE
import sys

from gi.repository import Gio, GLib

interface = sys.argv[1]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def heard(connection, message, incoming):
    if incoming and message.get_interface() == interface:
        print("heard", message.get_member(), flush=True)
    return message


bus.add_filter(heard)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
              GLib.Variant("(s)", ("interface='%s'" % interface,)), None,
              Gio.DBusCallFlags.NONE, 5000, None)
print("ready", flush=True)
GLib.MainLoop().run()
