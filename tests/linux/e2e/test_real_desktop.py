#!/usr/bin/python3
"""Sonaro among real desktop components on the private screen and bus: its
tray item in a real panel's tray (xfce4-panel, lxqt-panel), drawn there and
back after the panel restarts, and its announcements answered and shown by a
real notification server (xfce4-notifyd, notification-daemon). The python
stand-ins of test_desktop.py cover what needs a recording of every call.
"""

import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

# Re-executes inside tools/linuxbench.sh when started outside it.
from test_desktop import LEFT_40, Sonaro, set_volume, sink_words, start_private_bus, stop_private_bus

import dbus  # noqa: E402  (after the re-exec: python3-dbus is Debian's)

from real_desktop import NOTIFICATIONS, BusMonitor, NotificationServer, TrayHost, bus_pid, wait_until

ITEM_IFACE = "org.kde.StatusNotifierItem"
# An icon in a panel: columns with at least this many pixels apart from the
# panel's background; a border or a separator line has one or two.
ICON_COLUMN_PIXELS = 8
ICON_MIN_COLUMNS = 10


def screenshot():
    """The whole screen as (width, height, RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    return int(header.group(1)), int(header.group(2)), data[header.end():]


def icon_columns(region):
    """How many columns of the screen's region hold a drawing: at least
    ICON_COLUMN_PIXELS pixels apart from the region's most common colour."""
    x0, y0, w, h = region
    width, height, pixels = screenshot()
    rows = [pixels[(y * width + x0) * 3:(y * width + x0 + w) * 3] for y in range(max(y0, 0), min(y0 + h, height))]
    background = collections.Counter(row[i:i + 3] for row in rows for i in range(0, len(row), 3)).most_common(1)[0][0]

    def apart(pixel):
        return max(abs(a - b) for a, b in zip(pixel, background)) > 48

    return sum(1 for c in range(w) if sum(1 for row in rows if apart(row[c * 3:c * 3 + 3])) >= ICON_COLUMN_PIXELS)


def icon_centre(region):
    """The screen point in the middle of the drawing in the region."""
    x0, y0, w, h = region
    width, height, pixels = screenshot()
    rows = [pixels[(y * width + x0) * 3:(y * width + x0 + w) * 3] for y in range(max(y0, 0), min(y0 + h, height))]
    background = collections.Counter(row[i:i + 3] for row in rows for i in range(0, len(row), 3)).most_common(1)[0][0]
    drawn = [c for c in range(w)
             if sum(1 for row in rows if max(abs(a - b) for a, b in zip(row[c * 3:c * 3 + 3], background)) > 48)
             >= ICON_COLUMN_PIXELS]
    return x0 + drawn[len(drawn) // 2], y0 + h // 2


class RealDesktop:
    """The cases for one tray host and one notification server."""

    HOST = SERVER = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sonaro-real-")
        self.bus = dbus.SessionBus()
        self.monitor = BusMonitor(self.folder)
        self.host = TrayHost(self.HOST, self.folder, self.bus)
        self.server = NotificationServer(self.SERVER, self.folder, self.bus)
        self.components = [self.monitor, self.host, self.server]
        self.host.start()
        self.server.start()
        self.runs = []
        set_volume(LEFT_40)
        # Read back before the program starts: a level still landing then
        # would be announced as a change.
        wait_until(lambda: sink_words() == (LEFT_40, LEFT_40), "the sink at 40 %")

    def tearDown(self):
        for r in self.runs:
            r.end()
        result = getattr(self._outcome, "result", None)
        if result and any(test is self for test, _ in result.errors + result.failures):
            shots = os.environ.get("SONARO_E2E_SHOTS")
            if shots:
                subprocess.run(["import", "-window", "root", os.path.join(shots, self.id() + ".png")])
            for part in self.components + self.runs:
                path = part.log
                with open(path, encoding="utf-8", errors="replace") as f:
                    print("--- %s\n%s" % (path, f.read()[-6000:]), file=sys.stderr)
        for part in reversed(self.components):
            part.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, **kwargs):
        r = Sonaro(os.path.join(self.folder, "sonaro%d" % len(self.runs)), **kwargs)
        self.runs.append(r)
        return r

    def item_in_the_host(self, run):
        """Sonaro's item, once the host's own watcher lists it."""
        item = wait_until(lambda: self.host.item_of(run.proc.pid), "Sonaro's item in the watcher of " + self.HOST)
        name, _, path = item.partition("/")
        title = self.bus.get_object(name, "/" + (path or "StatusNotifierItem")).Get(
            ITEM_IFACE, "Title", dbus_interface="org.freedesktop.DBus.Properties")
        self.assertEqual(title, "Sonaro")
        return item

    def expect_icon_drawn(self):
        panel = self.host.window()
        wait_until(lambda: icon_columns(panel) >= ICON_MIN_COLUMNS, "the icon drawn in the panel of " + self.HOST)

    def connections_of(self, run):
        names = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").ListNames(
            dbus_interface="org.freedesktop.DBus")
        return {str(n) for n in names if n.startswith(":") and bus_pid(self.bus, n) == run.proc.pid}

    @staticmethod
    def notch_up():
        before = sink_words()[0]
        subprocess.run(["xdotool", "keydown", "ctrl+alt"], check=True)
        try:
            subprocess.run(["xdotool", "click", "4"], check=True)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt"], check=True)
        wait_until(lambda: sink_words()[0] > before, "a step up")

    def test_tray_icon_is_listed_and_drawn_by_the_host(self):
        panel = self.host.window()
        self.assertEqual(icon_columns(panel), 0, "the panel holds a drawing before Sonaro starts")
        run = self.start()
        self.item_in_the_host(run)
        self.expect_icon_drawn()

    def test_the_wheel_over_the_icon_in_the_panel_steps_up_and_down(self):
        run = self.start()
        self.item_in_the_host(run)
        self.expect_icon_drawn()
        x, y = icon_centre(self.host.window())
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "4"], check=True)
        wait_until(lambda: round(sink_words()[0] / 65535 * 100) == 45, "45 % after a notch up over the icon")
        subprocess.run(["xdotool", "click", "5"], check=True)
        subprocess.run(["xdotool", "click", "5"], check=True)
        wait_until(lambda: round(sink_words()[0] / 65535 * 100) == 35, "35 % after two notches down")

    def test_wheel_notch_is_answered_and_shown_by_the_notification_server(self):
        # Announcements that stay long enough to be seen, and replaced, on a
        # loaded machine.
        run = self.start(options={"ShowTrailerMS": 8000})
        self.item_in_the_host(run)
        self.assertEqual(self.server.windows(), [], "a notification shown before any change")
        self.notch_up()
        sonaro = self.connections_of(run)
        server = self.bus.get_name_owner(NOTIFICATIONS)

        def answered(count):
            calls = self.monitor.notify_calls(sonaro)
            return calls if len(calls) >= count and all(c["reply"] for c in calls) else None

        first = wait_until(lambda: answered(1), "Sonaro's notification answered")[0]
        self.assertEqual((first["reply"], first["answered_by"]), ("method return", server))
        self.assertGreater(first["id"], 0)
        wait_until(self.server.windows, "the window of " + self.SERVER)
        # The next change replaces the notification on screen.
        self.notch_up()
        second = wait_until(lambda: answered(2), "the second notification answered")[1]
        self.assertEqual(second["replaces_id"], first["id"])
        self.assertEqual((second["reply"], second["id"]), ("method return", first["id"]))

    def test_panel_restart_brings_the_icon_back(self):
        run = self.start()
        self.item_in_the_host(run)
        self.host.stop_panel()
        self.host.start()
        self.item_in_the_host(run)
        self.expect_icon_drawn()
        self.assertIsNone(run.proc.poll())


class XfceDesktopTest(RealDesktop, unittest.TestCase):
    HOST, SERVER = "xfce4-panel", "xfce4-notifyd"


class LxqtDesktopTest(RealDesktop, unittest.TestCase):
    HOST, SERVER = "lxqt-panel", "notification-daemon"


if __name__ == "__main__":
    bus_pid_, bus_folder = start_private_bus()
    try:
        outcome = unittest.main(verbosity=2, exit=False).result
    finally:
        stop_private_bus(bus_pid_, bus_folder)
    # A selection (-k) that matches nothing is a failure, not a pass.
    sys.exit(0 if outcome.wasSuccessful() and outcome.testsRun > 0 else 1)
