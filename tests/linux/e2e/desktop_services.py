#!/usr/bin/python3
"""Small stand-ins for the desktop's session-bus services, for Sonaro's tests.

    desktop_services.py notifications LOG   owns org.freedesktop.Notifications;
                                            appends each Notify call to LOG as
                                            one JSON line
    desktop_services.py watcher LOG [CMD]   owns org.kde.StatusNotifierWatcher
                                            with a registered host; appends each
                                            registered item to LOG; with CMD,
                                            runs it (a shell command) at the
                                            first registration, before answering

Runs until killed. Needs Debian's python3-dbus and python3-gi, so it runs
under /usr/bin/python3.
"""

import json
import subprocess
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOTIFY_NAME = "org.freedesktop.Notifications"
WATCHER_NAME = "org.kde.StatusNotifierWatcher"
PROPS = "org.freedesktop.DBus.Properties"


def append(log, record):
    with open(log, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")


def image_summary(image):
    """The "image-data" hint as [width, height, rowstride, has_alpha,
    bits_per_sample, channels, bytes, opaque pixels], or None."""
    if image is None:
        return None
    width, height, stride, alpha, bits, channels, data = image
    pixels = bytes(data)
    opaque = sum(1 for i in range(3, len(pixels), 4) if pixels[i] > 0) if channels == 4 else len(pixels) // 3
    return [int(width), int(height), int(stride), bool(alpha), int(bits), int(channels), len(pixels), opaque]


class Notifications(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.log = log
        self.next_id = 1

    @dbus.service.method(NOTIFY_NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        if replaces_id:
            nid = int(replaces_id)
        else:
            nid = self.next_id
            self.next_id += 1
        append(self.log, {
            "app_name": str(app_name), "replaces_id": int(replaces_id), "id": nid,
            "summary": str(summary), "body": str(body),
            "hints": {str(k): (int(v) if isinstance(v, (dbus.Int32, dbus.UInt32, dbus.Byte, dbus.Int64))
                               else str(v)) for k, v in hints.items() if k != "image-data"},
            "app_icon": str(app_icon), "image": image_summary(hints.get("image-data")),
            "value_type": hints["value"].signature if "value" in hints and hasattr(hints["value"], "signature")
            else type(hints.get("value")).__name__,
            "timeout": int(timeout)})
        return dbus.UInt32(nid)

    @dbus.service.method(NOTIFY_NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NOTIFY_NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        pass

    @dbus.service.method(NOTIFY_NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test-notifications", "Sonaro tests", "1.0", "1.2")


WATCHER_XML = """<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg direction="out" type="s"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg direction="in" type="s"/><arg direction="in" type="s"/>
      <arg direction="out" type="v"/></method>
    <method name="GetAll"><arg direction="in" type="s"/><arg direction="out" type="a{sv}"/></method>
  </interface>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg direction="in" name="service" type="s"/></method>
    <method name="RegisterStatusNotifierHost"><arg direction="in" name="service" type="s"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Watcher(dbus.service.Object):
    def __init__(self, bus, log, on_register=None):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.log = log
        self.items = []
        self.on_register = on_register

    # Qt asks for IsStatusNotifierHostRegistered through introspection: the
    # generated XML of python-dbus has no properties, so give our own.
    @dbus.service.method("org.freedesktop.DBus.Introspectable", in_signature="", out_signature="s")
    def Introspect(self):
        return WATCHER_XML

    @dbus.service.method(WATCHER_NAME, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item may give its bus name or an object path on its connection.
        entry = str(service) if not str(service).startswith("/") else str(sender) + str(service)
        if self.on_register:
            command, self.on_register = self.on_register, None
            subprocess.run(command, shell=True, check=False)
        if entry not in self.items:
            self.items.append(entry)
        append(self.log, {"item": entry, "sender": str(sender)})
        self.StatusNotifierItemRegistered(entry)

    @dbus.service.method(WATCHER_NAME, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    def properties(self):
        return {"RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0)}

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[str(name)]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()


def main():
    role, log = sys.argv[1], sys.argv[2]
    on_register = sys.argv[3] if len(sys.argv) > 3 else None
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if role == "notifications":
        name = dbus.service.BusName(NOTIFY_NAME, bus, do_not_queue=True)
        service = Notifications(bus, log)
    else:
        name = dbus.service.BusName(WATCHER_NAME, bus, do_not_queue=True)
        service = Watcher(bus, log, on_register)
    assert name and service
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
