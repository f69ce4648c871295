#!/usr/bin/python3
"""End-to-end tests of Sonaro with real desktop components on the private X
screen of tools/linuxbench.sh: tray hosts that come and go (lxqt-panel for
StatusNotifierItems, trayer for XEmbed), openbox as the window manager (work
area, its wheel binding), and the stand-ins of desktop_services.py where a
test reads what Sonaro sends.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_desktop import (  # noqa: E402  (re-executes inside the bench first)
    DesktopTest, LEFT_40, MENU_IFACE, ITEM_IFACE, WATCHER, geometry, read_log, run, screen_size,
    set_volume, sink_words, start_private_bus, stop_private_bus, wait_until, windows)
import dbus  # noqa: E402

# A tray or panel must show the icon this soon after it is there.
ICON_DEADLINE_S = 1.0


class X11:
    """The few Xlib calls the tests need, through ctypes (Debian's python3
    has no Xlib module)."""

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(None)
        assert self.display, "no X display"

    def selection_owner(self, name):
        atom = self.lib.XInternAtom(self.display, name.encode(), 0)
        return self.lib.XGetSelectionOwner(self.display, atom)

    def close(self):
        self.lib.XCloseDisplay(self.display)


def parent_of(window):
    out = run("xwininfo", "-children", "-id", window)
    line = [l for l in out.splitlines() if "Parent window id:" in l][0]
    return int(line.split("Parent window id:")[1].split()[0], 16)


def root_id():
    out = run("xwininfo", "-root")
    return int(out.split("Window id:")[1].split()[0], 16)


def work_area():
    """The current desktop's work area as the window manager sets it."""
    out = run("xprop", "-root", "_NET_WORKAREA", check=False)
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])


def net_wm_name(window):
    out = run("xprop", "-id", window, "_NET_WM_NAME")
    return out.split("=", 1)[1].strip().strip('"') if "=" in out else None


class Hosts:
    """Real tray hosts and the window manager, started and ended by a test."""

    def __init__(self, folder, x11):
        self.folder = folder
        self.x11 = x11
        self.procs = {}

    def start(self, name, args, env=None):
        log = open(os.path.join(self.folder, name + ".log"), "ab")
        # A session of its own, so its helpers (a panel's plugins) end with it.
        self.procs[name] = subprocess.Popen(args, env=dict(os.environ, **(env or {})), stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        log.close()

    def stop(self, name):
        proc = self.procs.pop(name, None)
        if proc is None:
            return
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()

    def close(self):
        for name in list(self.procs):
            self.stop(name)

    def trayer(self, height=24):
        """An XEmbed tray along the bottom edge that reserves its height.
        trayer now and then ends at once when it starts: give it a few tries."""
        for _ in range(3):
            self.start("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                  "--height", str(height), "--SetDockType", "true", "--SetPartialStrut", "true",
                                  "--expand", "true"])
            proc = self.procs["trayer"]
            try:
                wait_until(lambda: proc.poll() is not None or self.x11.selection_owner("_NET_SYSTEM_TRAY_S0"),
                           "trayer's tray selection")
            finally:
                if proc.poll() is not None:
                    self.stop("trayer")
            if "trayer" in self.procs:
                return time.monotonic()
        raise AssertionError("trayer did not start")

    def lxqt_panel(self, bus):
        """lxqt-panel with its stock layout: the watcher and a StatusNotifierItem host."""
        config = os.path.join(self.folder, "lxqt-config")
        os.makedirs(config, exist_ok=True)
        self.start("lxqt-panel", ["lxqt-panel"], env={"XDG_CONFIG_HOME": config,
                                                      "XDG_CONFIG_DIRS": "/etc/xdg:/usr/share"})
        wait_until(lambda: bus.name_has_owner(WATCHER), "lxqt-panel's watcher", timeout=30)
        return time.monotonic()

    def xfce4_panel(self, bus):
        """xfce4-panel with its stock layout (and xfconfd, which it needs):
        its tray hosts StatusNotifierItems and XEmbed icons alike."""
        config = os.path.join(self.folder, "xfce-config")
        channels = os.path.join(config, "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channels, exist_ok=True)
        shutil.copy("/etc/xdg/xfce4/panel/default.xml", os.path.join(channels, "xfce4-panel.xml"))
        env = {"XDG_CONFIG_HOME": config}
        self.start("xfconfd", ["/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"], env=env)
        wait_until(lambda: bus.name_has_owner("org.xfce.Xfconf"), "xfconfd", timeout=30)
        self.start("xfce4-panel", ["xfce4-panel"], env=env)
        wait_until(lambda: bus.name_has_owner(WATCHER), "xfce4-panel's watcher", timeout=30)
        wait_until(lambda: self.x11.selection_owner("_NET_SYSTEM_TRAY_S0"), "xfce4-panel's XEmbed tray",
                   timeout=30)

    def xfce4_notifyd(self, bus):
        """xfce4-notifyd (with the xfconfd it reads its settings from)."""
        env = {"XDG_CONFIG_HOME": os.path.join(self.folder, "notifyd-config")}
        self.start("xfconfd", ["/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"], env=env)
        wait_until(lambda: bus.name_has_owner("org.xfce.Xfconf"), "xfconfd", timeout=30)
        self.start("xfce4-notifyd", ["/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd"], env=env)
        wait_until(lambda: bus.name_has_owner("org.freedesktop.Notifications"), "xfce4-notifyd", timeout=30)

    def openbox(self):
        """openbox with its stock configuration (the bench's home has none)."""
        # An openbox of an earlier test leaves its root properties behind.
        for name in ("_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA"):
            run("xprop", "-root", "-remove", name)
        self.start("openbox", ["openbox", "--sm-disable"])
        wait_until(lambda: "window id #" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
                   and work_area(), "openbox", timeout=30)


class RealHostsTest(DesktopTest):
    def setUp(self):
        super().setUp()
        self.x11 = X11()
        self.hosts = Hosts(self.folder, self.x11)

    def tearDown(self):
        self.hosts.close()
        self.x11.close()
        super().tearDown()

    def registered_items(self):
        try:
            watcher = self.bus.get_object(WATCHER, "/StatusNotifierWatcher")
            return [str(i) for i in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                                dbus_interface="org.freedesktop.DBus.Properties")]
        except dbus.DBusException:
            return []

    def sonaro_item(self, run_):
        """Sonaro's item as the real watcher lists it (by the process that owns it)."""
        dbus_iface = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for item in self.registered_items():
            service = item.split("/", 1)[0]
            try:
                pid = dbus_iface.GetConnectionUnixProcessID(service, dbus_interface="org.freedesktop.DBus")
            except dbus.DBusException:
                continue
            if pid == run_.proc.pid:
                return item
        return None

    def embedded_icon(self):
        """Sonaro's XEmbed icon, once a tray has taken it in."""
        root = root_id()
        for window in windows("^Sonaro Tray Icon$", visible=False):
            if parent_of(window) != root:
                return window
        return None

    def wait_full_icon(self, what):
        """The icon in the tray at its full size: a tray sizes its socket by
        the icon's size hints, and a socket that missed them is a sliver."""
        return wait_until(lambda: self.embedded_icon() if self.embedded_icon()
                          and geometry(self.embedded_icon())[2] >= 22 else None,
                          "the whole icon in trayer (%s)" % what)

    def stop_watcher_stand_in(self):
        self.services.stop("watcher")
        wait_until(lambda: not self.bus.name_has_owner(WATCHER), "the stand-in watcher to leave")

    # --- 1. trays that come and go -------------------------------------------

    def test_icon_follows_trays_as_they_come_and_go(self):
        self.stop_watcher_stand_in()
        run_ = self.start()
        wait_until(lambda: self.bus.name_has_owner("org.orvane.Sonaro"), "Sonaro on the bus")
        for round_ in range(3):
            ready = self.hosts.lxqt_panel(self.bus)
            item = wait_until(lambda: self.sonaro_item(run_), "the item at lxqt-panel (round %d)" % round_)
            # The watcher may list it a little after the host is ready; the
            # item itself owned its name within the deadline.
            self.assertLess(time.monotonic() - ready, ICON_DEADLINE_S + 1.0)
            self.assertTrue(item)
            self.assertIsNone(self.embedded_icon(), "an XEmbed icon beside the StatusNotifierItem")
            self.hosts.stop("lxqt-panel")

            ready = self.hosts.trayer()
            self.wait_full_icon("round %d" % round_)
            self.assertLess(time.monotonic() - ready, ICON_DEADLINE_S, "trayer got the icon late")
            self.hosts.stop("trayer")
            # Its tray gone, the icon leaves no stray window on the screen.
            wait_until(lambda: not windows("^Sonaro Tray Icon$"), "the icon to go with trayer")
        self.assertIsNone(run_.proc.poll())

    def test_a_panel_hosting_both_kinds_shows_one_icon(self):
        self.stop_watcher_stand_in()
        run_ = self.start()
        self.hosts.xfce4_panel(self.bus)
        wait_until(lambda: self.sonaro_item(run_), "the item at xfce4-panel")
        # Settled: the item stays registered and no XEmbed icon is beside it.
        wait_until(lambda: not windows("^Sonaro Tray Icon$", visible=False), "no XEmbed icon")
        self.assertTrue(self.sonaro_item(run_))
        self.assertIsNone(run_.proc.poll())

    def test_a_tray_that_comes_late_gets_the_icon_at_once(self):
        self.stop_watcher_stand_in()
        run_ = self.start()
        wait_until(lambda: self.bus.name_has_owner("org.orvane.Sonaro"), "Sonaro on the bus")
        # Long enough for a back-off poll to have stretched its pause.
        deadline = time.monotonic() + 3.0
        wait_until(lambda: time.monotonic() > deadline, "a while without any tray")
        ready = self.hosts.trayer()
        self.wait_full_icon("late")
        self.assertLess(time.monotonic() - ready, ICON_DEADLINE_S)
        self.assertIsNone(run_.proc.poll())

    # --- 2. a click on a StatusNotifierItem ----------------------------------

    def test_activate_opens_the_settings_and_a_second_one_raises_them(self):
        run_ = self.start()
        item = self.wait_ready(run_)
        obj = self.bus.get_object(item, "/StatusNotifierItem")
        obj.Activate(dbus.Int32(100), dbus.Int32(100), dbus_interface=ITEM_IFACE)
        wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog after Activate")
        obj.Activate(dbus.Int32(100), dbus.Int32(100), dbus_interface=ITEM_IFACE)
        # The second click is answered (the call returns) and opens no second dialog.
        obj.Activate(dbus.Int32(100), dbus.Int32(100), dbus_interface=ITEM_IFACE)
        self.assertEqual(len(windows("^Sonaro Settings$")), 1)
        self.assertIsNone(run_.proc.poll())

    def test_double_click_on_the_xembed_icon_opens_the_settings(self):
        self.stop_watcher_stand_in()
        self.hosts.trayer()
        run_ = self.start()
        icon = wait_until(self.embedded_icon, "the icon in trayer")
        x, y, w, h = geometry(icon)
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2", "--delay", "60", "1")
        wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog after a double click")
        self.assertIsNone(run_.proc.poll())

    def test_the_wheel_over_the_xembed_icon_steps_without_the_combination(self):
        self.stop_watcher_stand_in()
        self.hosts.trayer()
        # Ctrl alone: with Alt, Qt would turn the notch sideways before the icon sees it.
        run_ = self.start(options={"ShowTrailerMS": 300, "HotkeyAlt": 0})
        icon = self.wait_full_icon("wheel")
        x, y, w, h = geometry(icon)
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        for button, percent in (("4", 45), ("4", 50), ("5", 45)):
            run("xdotool", "click", button)
            wait_until(lambda: round(sink_words()[0] / 65535 * 100) == percent,
                       "%d %% after button %s" % (percent, button))
        # With the combination held, the desktop-wide wheel takes the notch:
        # one step, not two.
        run("xdotool", "keydown", "ctrl")
        try:
            run("xdotool", "click", "4")
        finally:
            run("xdotool", "keyup", "ctrl")
        wait_until(lambda: round(sink_words()[0] / 65535 * 100) == 50, "50 % after Ctrl and a notch")
        # Away from the icon, a plain notch is no step.
        run("xdotool", "mousemove", str(x + w + 200), str(y + h // 2), "click", "4")
        set_volume("20%")
        wait_until(lambda: self.notifications() and self.notifications()[-1]["body"].startswith("Volume:  20%"),
                   "the outside change")
        self.assertEqual([n["body"].split("\n")[0] for n in self.notifications()],
                         ["Volume:  45%", "Volume:  50%", "Volume:  45%", "Volume:  50%", "Volume:  20%"])
        self.assertIsNone(run_.proc.poll())

    def test_a_middle_click_on_the_xembed_icon_toggles_mute(self):
        self.stop_watcher_stand_in()
        self.hosts.trayer()
        run_ = self.start()
        icon = self.wait_full_icon("mute")
        x, y, w, h = geometry(icon)
        muted = lambda: "yes" in run("pactl", "get-sink-mute", "@DEFAULT_SINK@")  # noqa: E731
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "2")
        wait_until(muted, "the sink muted")
        run("xdotool", "click", "2")
        wait_until(lambda: not muted(), "the sink unmuted")
        self.assertIsNone(run_.proc.poll())

    # --- 3. the popup's place ------------------------------------------------

    def popup_bottom_right(self):
        popup = wait_until(lambda: windows("^Sonaro Volume$"), "the popup")[0]
        x, y, w, h = geometry(popup)
        return x + w, y + h

    def test_popup_keeps_to_the_work_area_and_follows_it(self):
        self.hosts.openbox()
        width, height = screen_size()
        whole = work_area()
        self.hosts.trayer(height=44)
        # openbox takes trayer's strut off the bottom of the work area.
        x, y, w, h = wait_until(lambda: work_area() if work_area()[3] == whole[3] - 44 else None,
                                "openbox's work area above trayer")
        self.assertEqual(y + h, whole[1] + whole[3] - 44)
        run_ = self.start(options={"ShowTrailerMS": 300})
        self.wait_ready(run_)
        set_volume("30%")
        self.assertEqual(self.popup_bottom_right(), (x + w - 10, y + h - 40))
        wait_until(lambda: not windows("^Sonaro Volume$"), "the popup to hide")
        # The panel goes: the work area grows back, and the popup follows it.
        self.hosts.stop("trayer")
        x, y, w, h = wait_until(lambda: work_area() if work_area() == whole else None, "the work area back")
        set_volume("35%")
        wait_until(lambda: self.popup_bottom_right() == (x + w - 10, y + h - 40), "the popup at its new place")

    def test_popup_stays_away_while_the_panel_shows_the_menu(self):
        run_ = self.start(options={"ShowTrailerMS": 300})
        item = self.wait_ready(run_)
        menu = self.bus.get_object(item, str(self.item_property(item, "Menu")))
        menu.AboutToShow(0, dbus_interface=MENU_IFACE)
        set_volume("30%")
        wait_until(lambda: len(self.notifications()) >= 1, "the notification")
        self.assertEqual(windows("^Sonaro Volume$"), [], "the popup over the panel's open menu")
        menu.Event(0, "closed", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE)
        set_volume("35%")
        wait_until(lambda: windows("^Sonaro Volume$"), "the popup once the menu closed")

    def test_popup_moves_out_of_the_way_of_the_xembed_menu(self):
        self.stop_watcher_stand_in()
        self.hosts.trayer()
        run_ = self.start(options={"ShowTrailerMS": 60000})
        icon = wait_until(self.embedded_icon, "the icon in trayer")
        x, y, w, h = geometry(icon)
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "3")
        menu = wait_until(lambda: windows("^Sonaro Menu$"), "the icon's menu")[0]
        set_volume("30%")
        popup = wait_until(lambda: windows("^Sonaro Volume$"), "the popup")[0]
        mx, my, mw, mh = geometry(menu)
        px, py, pw, ph = geometry(popup)
        overlap = px < mx + mw and mx < px + pw and py < my + mh and my < py + ph
        self.assertFalse(overlap, "popup %s over the menu %s" % ((px, py, pw, ph), (mx, my, mw, mh)))
        run("xdotool", "key", "Escape")
        self.assertIsNone(run_.proc.poll())

    # --- 4. the notification's icon -------------------------------------------

    def test_notification_icon_travels_as_pixels(self):
        run_ = self.start()
        self.wait_ready(run_)
        set_volume("30%")
        note = wait_until(self.notifications, "a notification")[0]
        width, height, stride, alpha, bits, channels, size, opaque = note["image"]
        self.assertEqual((width, height, stride, alpha, bits, channels), (48, 48, 192, True, 8, 4))
        self.assertEqual(size, 48 * 192)
        self.assertGreater(opaque, 48 * 48 // 4, "an empty picture")
        # A theme name only where the icon is installed; never one a server
        # would have to draw a placeholder for.
        if note["app_icon"]:
            dirs = (os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")) + ":"
                    + os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")).split(":")
            self.assertTrue(any(os.path.exists(os.path.join(d, "icons/hicolor/48x48/apps", note["app_icon"] + ".png"))
                                for d in dirs), note["app_icon"])

    def test_xfce4_notifyd_draws_the_icon_of_a_program_not_installed(self):
        self.services.stop("notifications")
        self.hosts.xfce4_notifyd(self.bus)
        run_ = self.start(options={"ShowTrailerWnd": 0})
        self.wait_ready(run_)
        set_volume("30%")

        def bubble():
            found = [w for w in run("xdotool", "search", "--onlyvisible", "--class", "xfce4-notifyd",
                                    check=False).split() if geometry(w)[2] > 100]
            return found[0] if found else None
        window = wait_until(bubble, "xfce4-notifyd's bubble")
        # The picture sits left of the gauge; a missing one is a grey
        # placeholder, Sonaro's icon is blue.
        x, y, w, h = geometry(window)

        def blue_in_picture():
            shot = os.path.join(self.folder, "bubble.txt")
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (min(w, 70), h, x, y),
                            "txt:" + shot], check=True, capture_output=True)
            blue = 0
            with open(shot, encoding="ascii", errors="replace") as f:
                for line in f:
                    if line.startswith("#"):
                        continue
                    rgb = line.split("(", 1)[1].split(")", 1)[0].split(",")[:3] if "(" in line else None
                    if rgb and len(rgb) == 3:
                        r, g, b = (float(v) for v in rgb)
                        if b > 110 and b > r + 50:
                            blue += 1
            return blue > 200
        wait_until(blue_in_picture, "Sonaro's icon in the bubble")
        self.assertIsNone(run_.proc.poll())

    # --- 5. window titles ------------------------------------------------------

    def test_window_titles_are_exactly_the_texts(self):
        run_ = self.start(first_run=True, options={"ShowTrailerMS": 60000})
        dialog = wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog")[0]
        self.assertEqual(net_wm_name(dialog), "Sonaro Settings")
        set_volume("30%")
        popup = wait_until(lambda: windows("^Sonaro Volume$"), "the popup")[0]
        self.assertEqual(net_wm_name(popup), "Sonaro Volume")
        self.assertIsNone(run_.proc.poll())

    # --- 8. the window manager's own wheel binding -----------------------------

    def test_openbox_binding_the_wheel_combination_is_said_once_in_the_log(self):
        self.hosts.openbox()
        run_ = self.start()
        self.wait_ready(run_)
        message = "the window manager binds Ctrl+Alt+wheel"

        def said():
            with open(run_.log, encoding="utf-8", errors="replace") as f:
                return f.read().count(message)
        wait_until(said, "the warning in the log")
        run_.end()
        self.assertEqual(said(), 1)


def own_tests(names):
    """This file's tests only (not the ones DesktopTest brings along), or the
    ones named on the command line."""
    chosen = names or [n for n in RealHostsTest.__dict__ if n.startswith("test_")]
    return unittest.TestSuite(RealHostsTest(n) for n in chosen)


if __name__ == "__main__":
    bus_pid, bus_folder = start_private_bus()
    try:
        outcome = unittest.TextTestRunner(verbosity=2).run(own_tests(sys.argv[1:]))
    finally:
        stop_private_bus(bus_pid, bus_folder)
    sys.exit(0 if outcome.wasSuccessful() else 1)
