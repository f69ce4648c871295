#!/usr/bin/python3
"""A stand-in for logind on a private "system" bus, for Sonaro's tests.

    stand_in_logind.py ACTIVE     owns org.freedesktop.login1 on the bus of
                                  $DBUS_SYSTEM_BUS_ADDRESS, with one session
                                  whose Active starts as ACTIVE (0 or 1)

The test flips the session with the method SetActive(b) of the interface
org.sonaro.Test on the session's object, which emits PropertiesChanged as
logind does. Runs until killed; needs Debian's python3-dbus and python3-gi.
"""

import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

LOGIN = "org.freedesktop.login1"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
PROPS = "org.freedesktop.DBus.Properties"
SESSION_PATH = "/org/freedesktop/login1/session/c1"


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        return dbus.ObjectPath(SESSION_PATH)


class Session(dbus.service.Object):
    def __init__(self, bus, active):
        super().__init__(bus, SESSION_PATH)
        self.active = active

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SESSION and name == "Active":
            return dbus.Boolean(self.active)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Active": dbus.Boolean(self.active)} if interface == SESSION else {}

    @dbus.service.signal(PROPS, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.method("org.sonaro.Test", in_signature="b", out_signature="")
    def SetActive(self, active):
        self.active = bool(active)
        self.PropertiesChanged(SESSION, {"Active": dbus.Boolean(self.active)}, dbus.Array([], signature="s"))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
    keep = [Manager(bus), Session(bus, sys.argv[1] == "1")]
    bus.request_name(LOGIN)
    GLib.MainLoop().run()
    del keep


if __name__ == "__main__":
    main()
