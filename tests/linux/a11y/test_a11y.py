#!/usr/bin/python3
"""Sonaro as a screen reader meets it: a walk through its accessibility tree.

The real program runs on the private desktop of tools/linuxbench.sh (started
here when the environment has none) with a private AT-SPI bus of its own, and
is read over AT-SPI as Orca reads it: the settings, info and language dialogs
(names, roles, the links' actions, no decorative icon, Alt+letters, Tab
order) and the popup after an outside change (its name, its value, and the
change event a reader announces). xdotool sends the real Tab key.
"""

import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SERVICES = os.path.join(ROOT, "tests", "linux", "e2e", "desktop_services.py")
SONARO = os.environ.get("SONARO_EXECUTABLE", os.path.join(ROOT, "build", "linux", "bin", "sonaro"))

if "PULSE_SERVER" not in os.environ or "DISPLAY" not in os.environ:
    # Never the user's own session: run inside a private one.
    bench = os.path.join(ROOT, "tools", "linuxbench.sh")
    os.execv(bench, [bench, os.path.join(ROOT, "build", "linux"), "/usr/bin/python3"] + sys.argv)

import dbus  # noqa: E402  (Debian's python3-dbus, python3-gi and python3-pyatspi)
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE_S = 20
MENU_IFACE = "com.canonical.dbusmenu"


def wait_until(check, what, timeout=DEADLINE_S):
    end = time.monotonic() + timeout
    while True:
        # Events and replies reach libatspi through the GLib main context.
        while GLib.MainContext.default().iteration(False):
            pass
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def first_line(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.readline()


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


# --- the accessibility tree ------------------------------------------------

def sonaro_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                # Fresh answers on every read: nothing cached from before a change.
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        except GLib.GError:
            continue
    return None


def descendants(node):
    """Every node below `node`, depth first, in the order of the tree."""
    found = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        found.append(child)
        found.extend(descendants(child))
    return found


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(pid, name):
    """The showing top-level window of the program with that name."""
    def find():
        app = sonaro_app(pid)
        if app is None:
            return None
        app.clear_cache()
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top is not None and top.name == name and shown(top):
                return top
        return None
    return wait_until(find, "the window %r in the accessibility tree" % name)


def controls(top):
    """(role, name) of every showing node in a window that is not a plain
    container: what a reader reads, in tree order."""
    skip = {"filler", "panel"}
    return [(n.getRoleName(), n.name) for n in descendants(top) if shown(n) and n.getRoleName() not in skip]


def named(top, role, name):
    for node in descendants(top):
        if node.getRoleName() == role and node.name == name:
            return node
    raise AssertionError("no %s %r in %r" % (role, name, top.name))


def focused_name(top):
    """The name of the control with the focus. A list's current item keeps
    its focused state when the list loses the focus, and an unnamed
    container may carry it too: neither is a Tab stop."""
    top.clear_cache()
    names = [n.name for n in descendants(top)
             if n.getState().contains(pyatspi.STATE_FOCUSED) and n.name and n.getRoleName() != "list item"]
    return names[0] if names else None


def screen_pixels(node):
    """The screen's pixels where the node is."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "rgb:-"],
                          check=True, capture_output=True).stdout


def actions(node):
    action = node.queryAction()
    return [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


# --- the program and its desktop --------------------------------------------

def x_window(title):
    return run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False).split()


def press(title, *keys):
    """Real key events (XTEST) to the window, once it has the focus; there is
    no window manager on the private screen to give it."""
    target = wait_until(lambda: x_window(title), "the X window " + title)[0]
    run("xdotool", "windowfocus", target)
    wait_until(lambda: run("xdotool", "getwindowfocus", check=False).strip() == target, "the focus")
    run("xdotool", "key", *keys)


class Session:
    """The private AT-SPI bus on the bench's session bus, for the whole run."""

    def __init__(self):
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        bus = dbus.SessionBus()
        wait_until(lambda: bus.name_has_owner("org.a11y.Bus"), "the AT-SPI bus")

    def close(self):
        # The launcher takes its bus and the registry with it.
        self.launcher.terminate()
        self.launcher.wait()


class Sonaro:
    """One run of the program with a configuration folder of its own."""

    def __init__(self, folder, options=None, first_run=False):
        config = os.path.join(folder, "config")
        os.makedirs(os.path.join(config, "Orvane"))
        lines = ["[General]"] + ([] if first_run else ["FirstRunDone=1"])
        lines += ["%s=%s" % kv for kv in (options or {}).items()]
        with open(os.path.join(config, "Orvane", "Sonaro.ini"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        # Links open through xdg-open: this one notes the address instead.
        fake_bin = os.path.join(folder, "bin")
        os.makedirs(fake_bin)
        self.opened = os.path.join(folder, "opened.log")
        opener = os.path.join(fake_bin, "xdg-open")
        with open(opener, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened)
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)
        env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_STATE_HOME=os.path.join(folder, "state"),
                   LANG="C.UTF-8", LC_ALL="C.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   PATH=fake_bin + os.pathsep + os.environ.get("PATH", ""))
        env.pop("BROWSER", None)
        self.log = os.path.join(folder, "sonaro.log")
        with open(self.log, "wb") as out:
            self.proc = subprocess.Popen([SONARO], env=env, stdout=out, stderr=subprocess.STDOUT)
        wait_until(lambda: sonaro_app(self.proc.pid), "Sonaro on the AT-SPI bus")

    def opened_addresses(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened, encoding="utf-8") as f:
            return f.read().split()

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(DEADLINE_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sonaro-a11y-")
        self.runs = []
        self.helpers = []
        run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "40%")

    def tearDown(self):
        for r in self.runs:
            r.end()
        for helper in self.helpers:
            helper.terminate()
            helper.wait()
        if any(test is self for test, _ in self._outcome.result.errors + self._outcome.result.failures):
            for r in self.runs:
                with open(r.log, encoding="utf-8", errors="replace") as f:
                    print("--- %s\n%s" % (r.log, f.read()), file=sys.stderr)
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, **kwargs):
        r = Sonaro(os.path.join(self.folder, "run%d" % len(self.runs)), **kwargs)
        self.runs.append(r)
        return r

    def tab_cycle(self, title, top, count):
        """The names the focus visits from where it is, Tab after Tab."""
        visited = [wait_until(lambda: focused_name(top), "the first focus")]
        for _ in range(count):
            before = visited[-1]
            press(title, "Tab")
            visited.append(wait_until(lambda: (lambda n: n if n and n != before else None)(focused_name(top)),
                                      "the focus to move on from %r" % before))
        return visited

    def expect_link(self, top, name):
        link = named(top, "link", name)
        self.assertIn("Press", [a for a, _ in actions(link)], "a link a reader can follow")
        self.assertTrue(link.getState().contains(pyatspi.STATE_FOCUSABLE))
        return link

    def expect_no_icon(self, top):
        self.assertEqual([n for n in controls(top) if n[0] in ("image", "icon")], [],
                         "the decorative icon is not read")

    def test_settings_dialog(self):
        sonaro = self.start(first_run=True)
        top = window(sonaro.proc.pid, "Sonaro Settings")
        self.assertEqual(top.getRoleName(), "dialog")
        boxes = [name for role, name in controls(top) if role == "check box"]
        self.assertEqual(boxes, ["Use Mouse Wheel", "Use Up and Down Keys",
                                 "Change the volume with the wheel over the icon", "Ctrl", "Alt", "Shift",
                                 "Add Shift to change only the program under the pointer",
                                 "Start Sonaro when I log in", "Show Notification when Volume changes"])
        buttons = [name for role, name in controls(top) if role == "push button"]
        self.assertEqual(buttons, ["OK", "Cancel"])
        self.expect_link(top, "Language Settings")
        self.expect_no_icon(top)
        # Each box and button has an Alt+letter of its own.
        bindings = [actions(named(top, role, name))[0][1]
                    for role, name in controls(top) if role in ("check box", "push button")]
        self.assertTrue(all(b.lower().startswith("alt+") and len(b) == 5 for b in bindings), bindings)
        self.assertEqual(len(set(b.lower() for b in bindings)), len(bindings), bindings)

        # The focus starts on OK; Tab goes round from the top left.
        order = self.tab_cycle("Sonaro Settings", top, 12)
        self.assertEqual(order, ["OK", "Cancel", "Use Mouse Wheel", "Use Up and Down Keys",
                                 "Change the volume with the wheel over the icon", "Ctrl", "Alt", "Shift",
                                 "Add Shift to change only the program under the pointer",
                                 "Start Sonaro when I log in", "Show Notification when Volume changes",
                                 "Language Settings", "OK"])

        # The focus on the link shows: its pixels differ from those without.
        link = named(top, "link", "Language Settings")
        unfocused = screen_pixels(link)
        press("Sonaro Settings", "shift+Tab")
        wait_until(lambda: focused_name(top) == "Language Settings", "the focus back on the link")
        self.assertNotEqual(wait_until(lambda: (lambda p: p if p != unfocused else None)(screen_pixels(link)),
                                       "a visible focus on the link"), unfocused)

        # The link's action opens the language dialog.
        link.queryAction().doAction([a for a, _ in actions(link)].index("Press"))
        language = window(sonaro.proc.pid, "Language Settings")
        prompt = "Choose the language of Orvane Sonaro:"
        self.assertIn(("list", prompt), controls(language), "the list is named by its prompt")
        self.assertEqual([n for r, n in controls(language) if r == "list item"],
                         ["English (USA)", "Deutsch (Deutschland)"])
        self.assertEqual([n for r, n in controls(language) if r == "push button"], ["OK", "Cancel"])
        self.assertEqual(self.tab_cycle("Language Settings", language, 3), [prompt, "OK", "Cancel", prompt])
        press("Language Settings", "Escape")
        wait_until(lambda: not x_window("Language Settings"), "Escape to close the language dialog")
        # An Alt+letter works as it reads: Alt+U ticks "Use Up and Down Keys".
        arrows = named(top, "check box", "Use Up and Down Keys")
        self.assertFalse(arrows.getState().contains(pyatspi.STATE_CHECKED))
        press("Sonaro Settings", "alt+u")
        wait_until(lambda: arrows.getState().contains(pyatspi.STATE_CHECKED), "Alt+U to tick its box")
        press("Sonaro Settings", "Escape")
        wait_until(lambda: not x_window("Sonaro Settings"), "Escape to close the settings")

    def test_info_dialog(self):
        log = os.path.join(self.folder, "watch.log")
        self.helpers.append(subprocess.Popen(["/usr/bin/python3", SERVICES, "watcher", log]))
        bus = dbus.SessionBus()
        wait_until(lambda: bus.name_has_owner("org.kde.StatusNotifierWatcher"), "the tray watcher")
        sonaro = self.start()
        item = json.loads(wait_until(lambda: first_line(log), "the tray item"))["item"]
        path = bus.get_object(item, "/StatusNotifierItem").Get(
            "org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        menu = bus.get_object(item, str(path))
        menu.AboutToShow(0, dbus_interface=MENU_IFACE)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU_IFACE)
        info = [c[0] for c in layout[2] if str(c[1].get("label", "")) == "Info about Sonaro"][0]
        menu.Event(info, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE,
                   ignore_reply=True)

        top = window(sonaro.proc.pid, "Info about Sonaro")
        self.assertEqual(top.getRoleName(), "dialog")
        website = self.expect_link(top, "https://www.orvane.example/")
        self.expect_link(top, "Terms of Use")
        self.assertEqual([n for r, n in controls(top) if r == "push button"], ["OK"])
        self.assertIn(("label", "Orvane Sonaro"), controls(top))
        self.expect_no_icon(top)
        self.assertEqual(self.tab_cycle("Info about Sonaro", top, 3),
                         ["OK", "https://www.orvane.example/", "Terms of Use", "OK"])
        website.queryAction().doAction(0)
        wait_until(lambda: sonaro.opened_addresses() == ["https://www.orvane.example/"], "the link to open")
        press("Info about Sonaro", "Return")
        wait_until(lambda: not x_window("Info about Sonaro"), "Enter to close the info dialog")

    def test_popup_after_an_outside_change(self):
        sonaro = self.start(options={"KeepTrailerWindow": 1})
        heard = []

        def on_event(event):
            try:
                if event.source.get_process_id() == sonaro.proc.pid:
                    heard.append((event.type, event.source.name, event.source.queryValue().currentValue))
            except GLib.GError:  # a source gone meanwhile says nothing
                pass

        kinds = ["object:property-change:accessible-value", "object:property-change:accessible-name"]
        pyatspi.Registry.registerEventListener(on_event, *kinds)
        try:
            run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "45%")
            popup = window(sonaro.proc.pid, "Volume: 45%")
            self.assertEqual(popup.getRoleName(), "notification")
            value = popup.queryValue()
            self.assertEqual((value.currentValue, value.minimumValue, value.maximumValue), (45, 0, 100))
            # A change while it is up: the reader hears it.
            run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "60%")
            try:
                wait_until(lambda: ("object:property-change:accessible-value", "Volume: 60%", 60) in heard,
                           "the value change event")
            except AssertionError:
                print(heard, file=sys.stderr)
                raise
            self.assertIn(("object:property-change:accessible-name", "Volume: 60%", 60), heard)
            self.assertEqual(popup.name, "Volume: 60%")
        finally:
            pyatspi.Registry.deregisterEventListener(on_event, *kinds)


if __name__ == "__main__":
    session = Session()
    try:
        outcome = unittest.main(verbosity=2, exit=False).result
    finally:
        session.close()
    sys.exit(0 if outcome.wasSuccessful() else 1)
