#!/usr/bin/python3
"""End-to-end tests of Sonaro's desktop surfaces on Linux.

The real program runs on the private X screen, session bus and PulseAudio of
tools/linuxbench.sh (started here when the environment has none), beside
small test servers for notifications and the tray watcher
(desktop_services.py). xdotool sends real key and wheel events; the tray menu
is read over com.canonical.dbusmenu as a panel would read it.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SERVICES = os.path.join(HERE, "desktop_services.py")
SONARO = os.environ.get("SONARO_EXECUTABLE", os.path.join(ROOT, "build", "linux", "bin", "sonaro"))

if "PULSE_SERVER" not in os.environ or "DISPLAY" not in os.environ:
    # Never the user's own session: run inside a private one.
    bench = os.path.join(ROOT, "tools", "linuxbench.sh")
    os.execv(bench, [bench, os.path.join(ROOT, "build", "linux"), sys.executable] + sys.argv)

# A session bus of this test's own, without service activation: nothing the
# bench's bus may have started (a notification server) stands in the way of
# the test servers, and nothing is started behind the test's back.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_private_bus():
    folder = tempfile.mkdtemp(prefix="sonaro-e2e-bus-")
    config = os.path.join(folder, "bus.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(BUS_CONFIG % os.path.join(folder, "socket"))
    out = subprocess.run(["dbus-daemon", "--config-file=" + config, "--fork", "--print-address=1", "--print-pid=1"],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = out[0].strip()
    return int(out[1]), folder


def stop_private_bus(pid, folder):
    os.kill(pid, signal.SIGTERM)
    shutil.rmtree(folder, ignore_errors=True)


import dbus  # noqa: E402  (after the re-exec: python3-dbus is Debian's)

DEADLINE_S = 15
WATCHER = "org.kde.StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
LEFT_40 = 26214          # 40 % as a channel word
EXIT_ALREADY_RUNNING = 183
SONARO_BUS_NAME = "org.orvane.Sonaro"   # the running copy's name on the session bus


def wait_until(check, what, timeout=DEADLINE_S):
    end = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def set_volume(left, right=None):
    run("pactl", "set-sink-volume", "@DEFAULT_SINK@", str(left), str(left if right is None else right))


def sink_words():
    out = run("pactl", "get-sink-volume", "@DEFAULT_SINK@")
    words = [int(w) for w in re.findall(r"front-(?:left|right): (\d+)", out)]
    return words[0], words[1]


def read_log(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def windows(name, visible=True):
    args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
    return run(*args, check=False).split()


def viewable(window):
    """Whether the window is mapped; a window gone for good is not, and a
    query that failed otherwise says nothing yet, so counts as mapped."""
    out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True)
    if out.returncode != 0:
        return "BadWindow" not in out.stderr
    return "Map State: IsViewable" in out.stdout


def geometry(window):
    out = run("xwininfo", "-id", window)
    value = {k: int(re.search(r"%s:\s+(-?\d+)" % k, out).group(1))
             for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"]


def screen_size():
    out = run("xdpyinfo")
    w, h = re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups()
    return int(w), int(h)


def press(window, *keys):
    """Real key events (XTEST) to the window, once it has the focus; there is
    no window manager on the private screen to give it."""
    run("xdotool", "windowfocus", window)
    wait_until(lambda: run("xdotool", "getwindowfocus", check=False).strip() == window, "the focus")
    run("xdotool", "key", *keys)


def parse_exec(value):
    """The argument vector of an Exec= value: the string escapes first, then
    the Desktop Entry quoting, then %% as a literal percent sign."""
    unescaped, i = "", 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            unescaped += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            unescaped += c
            i += 1
    args, cur, quoted, has = [], "", False, False
    i = 0
    while i < len(unescaped):
        c = unescaped[i]
        if quoted:
            if c == "\\" and i + 1 < len(unescaped) and unescaped[i + 1] in '"`$\\':
                cur += unescaped[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                cur += c
        elif c == '"':
            quoted, has = True, True
        elif c == " ":
            if has or cur:
                args.append(cur)
            cur, has = "", False
        else:
            cur += c
        i += 1
    if has or cur:
        args.append(cur)
    return [a.replace("%%", "%") for a in args]


class Services:
    """The notification server and the tray watcher, each in a process of its own."""

    def __init__(self, folder):
        self.folder = folder
        self.notify_log = os.path.join(folder, "notify.log")
        self.watch_log = os.path.join(folder, "watch.log")
        self.procs = {}
        self.start("notifications", self.notify_log)
        self.start("watcher", self.watch_log)

    def start(self, role, log, on_register=None):
        name = "org.freedesktop.Notifications" if role == "notifications" else WATCHER
        self.procs[role] = subprocess.Popen(["/usr/bin/python3", SERVICES, role, log]
                                            + ([on_register] if on_register else []))
        bus = dbus.SessionBus()
        wait_until(lambda: bus.name_has_owner(name), role + " on the bus")

    def stop(self, role):
        proc = self.procs.pop(role)
        proc.terminate()
        proc.wait()

    def close(self):
        for role in list(self.procs):
            self.stop(role)


class Sonaro:
    """One run of the program with a configuration folder of its own."""

    def __init__(self, config_home, executable=SONARO, options=None, first_run=False, locale="C.UTF-8"):
        self.config_home = config_home
        self.ini = os.path.join(config_home, "Orvane", "Sonaro.ini")
        if options is not None or not first_run:
            os.makedirs(os.path.dirname(self.ini), exist_ok=True)
            lines = ["[General]"]
            if not first_run:
                lines.append("FirstRunDone=1")
            lines += ["%s=%s" % kv for kv in (options or {}).items()]
            with open(self.ini, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
        env = dict(os.environ, XDG_CONFIG_HOME=config_home,
                   XDG_STATE_HOME=os.path.join(config_home, "state"), LANG=locale, LC_ALL=locale)
        # Its messages go to a file: a pipe nobody reads could fill and stop it.
        self.log = os.path.join(config_home, "sonaro.log")
        os.makedirs(config_home, exist_ok=True)
        with open(self.log, "wb") as out:
            command = list(executable) if isinstance(executable, (list, tuple)) else [executable]
            self.proc = subprocess.Popen(command, env=env, stdout=out, stderr=subprocess.STDOUT)

    def options(self):
        values = {}
        with open(self.ini, encoding="utf-8") as f:
            for line in f:
                if "=" in line:
                    k, v = line.strip().split("=", 1)
                    values[k] = v
        return values

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(DEADLINE_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="sonaro-e2e-")
        self.services = Services(self.folder)
        self.bus = dbus.SessionBus()
        self.runs = []
        run("pactl", "set-sink-mute", "@DEFAULT_SINK@", "0")
        set_volume(LEFT_40)
        # Read back before the program starts: a level still landing then
        # would be announced as a change.
        wait_until(lambda: sink_words() == (LEFT_40, LEFT_40), "the sink at 40 %")

    def tearDown(self):
        for r in self.runs:
            r.end()
        failed = any(error for _, error in self._outcome.result.errors + self._outcome.result.failures
                     if _ is self) if hasattr(self._outcome, "result") else False
        if failed:
            # What the screen and the program looked like, for the report.
            print(run("xwininfo", "-root", "-tree", check=False), file=sys.stderr)
            print("--- notifications\n%s" % "\n".join(json.dumps(n) for n in self.notifications()), file=sys.stderr)
            for r in self.runs:
                with open(r.log, encoding="utf-8", errors="replace") as f:
                    print("--- %s\n%s" % (r.log, f.read()), file=sys.stderr)
        self.services.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, **kwargs):
        r = Sonaro(os.path.join(self.folder, "config%d" % len(self.runs)), **kwargs)
        self.runs.append(r)
        return r

    def registered_item(self, log=None):
        entries = wait_until(lambda: read_log(log or self.services.watch_log), "a registered tray item")
        return entries[-1]["item"]

    def item_property(self, item, name):
        obj = self.bus.get_object(item, "/StatusNotifierItem")
        return obj.Get(ITEM_IFACE, name, dbus_interface="org.freedesktop.DBus.Properties")

    def menu_labels(self, item):
        obj = self.bus.get_object(item, str(self.item_property(item, "Menu")))
        obj.AboutToShow(0, dbus_interface=MENU_IFACE)
        _, layout = obj.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU_IFACE)
        items = []
        for child in layout[2]:
            props = child[1]
            kind = str(props.get("type", "standard"))
            items.append(("-" if kind == "separator" else str(props.get("label", "")),
                          bool(props.get("enabled", True))))
        # As a panel does when its menu closes.
        obj.Event(0, "closed", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE)
        return items

    def notifications(self):
        return read_log(self.services.notify_log)

    def wait_ready(self, run):
        # Ready once its tray item is there: the monitor has its first level.
        item = self.registered_item()
        self.assertIsNone(run.proc.poll())
        return item

    # --- tray -------------------------------------------------------------

    def test_tray_item_and_menu_with_the_level_of_the_moment(self):
        run = self.start()
        item = self.wait_ready(run)
        self.assertEqual(self.item_property(item, "Title"), "Sonaro")
        self.assertEqual(self.item_property(item, "ToolTip")[2], "Sonaro")
        expected = [("Settings...", True), ("-", True), ("Current Volume:    40%", False),
                    ("|" * 12 + "-" * 16, False), ("Mute", True), ("-", True), ("Info about Sonaro", True),
                    ("Orvane Software on the Web", True), ("-", True), ("Exit Sonaro", True)]
        self.assertEqual(self.menu_labels(item), expected)
        set_volume("100%")
        wait_until(lambda: self.menu_labels(item)[2][0] == "Current Volume:   100%", "the menu at 100 %")
        self.assertEqual(self.menu_labels(item)[3][0], "|" * 28)

    def test_a_change_while_the_icon_registers_is_announced(self):
        # The icon shows last, after the first level is read and changes are
        # followed: a change made the moment the tray host sees the icon is
        # the first thing announced.
        self.services.stop("watcher")
        left_55 = 36044
        self.services.start("watcher", self.services.watch_log,
                            on_register="pactl set-sink-volume @DEFAULT_SINK@ %d %d" % (left_55, left_55))
        run = self.start()
        self.wait_ready(run)
        notes = wait_until(self.notifications, "the change announced")
        self.assertEqual(notes[0]["body"].split("\n")[0], "Volume:  55%")

    def test_the_wheel_over_the_item_steps_without_the_combination(self):
        run = self.start(options={"ShowTrailerMS": 300})
        item = self.wait_ready(run)
        obj = self.bus.get_object(item, "/StatusNotifierItem")

        def scroll(delta, orientation="vertical"):
            obj.Scroll(dbus.Int32(delta), orientation, dbus_interface=ITEM_IFACE)

        # Qt's hosts send 120 units a notch, up positive; GTK's one call a
        # notch with a delta of 1, up negative.
        cases = [(120, 45), (-1, 50), (-240, 40), (1, 35), (360, 50)]
        for delta, percent in cases:
            scroll(delta)
            wait_until(lambda: round(sink_words()[0] / 65535 * 100) == percent,
                       "%d %% after Scroll(%d)" % (percent, delta))
        self.last_level_line("Volume:  50%", "the last step announced")
        scroll(120, "horizontal")
        # The sideways call changed nothing: the next change announced is this one.
        set_volume("20%")
        self.last_level_line("Volume:  20%", "the outside change")
        self.assertEqual(round(sink_words()[0] / 65535 * 100), 20)

    def test_the_wheel_over_the_item_can_be_switched_off(self):
        run = self.start(options={"WheelOverIcon": 0})
        item = self.wait_ready(run)
        self.bus.get_object(item, "/StatusNotifierItem").Scroll(dbus.Int32(120), "vertical",
                                                                  dbus_interface=ITEM_IFACE)
        set_volume("20%")
        self.last_level_line("Volume:  20%", "the outside change")
        self.assertEqual([n["body"].split("\n")[0] for n in self.notifications()], ["Volume:  20%"])

    def test_german_menu(self):
        run = self.start(options={"Language": 1031})
        item = self.wait_ready(run)
        labels = [label for label, _ in self.menu_labels(item)]
        self.assertEqual(labels[0], "Einstellungen...")
        self.assertEqual(labels[2], "Aktuelle Lautst\u00e4rke:    40%")
        self.assertEqual(labels[-1], "Sonaro beenden")

    def test_german_locale_without_a_stored_language(self):
        run = self.start(locale="de_DE.UTF-8")
        item = self.wait_ready(run)
        self.assertEqual(self.menu_labels(item)[0][0], "Einstellungen...")

    def test_exit_item_ends_with_0_and_the_item_is_gone(self):
        run = self.start()
        item = self.wait_ready(run)
        menu = self.bus.get_object(item, str(self.item_property(item, "Menu")))
        menu.AboutToShow(0, dbus_interface=MENU_IFACE)
        _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU_IFACE)
        exit_id = [c[0] for c in layout[2] if str(c[1].get("label", "")) == "Exit Sonaro"][0]
        menu.Event(exit_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE)
        self.assertEqual(run.proc.wait(DEADLINE_S), 0)
        wait_until(lambda: not self.bus.name_has_owner(item), "the tray item to leave the bus")

    def test_tray_host_restart_brings_the_icon_back(self):
        run = self.start()
        first = self.wait_ready(run)
        self.services.stop("watcher")
        restarted_log = os.path.join(self.folder, "watch2.log")
        self.services.start("watcher", restarted_log)
        again = self.registered_item(restarted_log)
        self.assertEqual(self.item_property(again, "Title"), "Sonaro")
        pid = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
            again, dbus_interface="org.freedesktop.DBus")
        self.assertEqual(pid, run.proc.pid)
        self.assertIsNone(run.proc.poll())
        del first

    def test_a_tray_host_that_comes_after_sonaro_gets_the_icon(self):
        self.services.stop("watcher")
        run = self.start()
        # Sonaro is up (it owns its name on the bus) and waits for a panel.
        wait_until(lambda: self.bus.name_has_owner(SONARO_BUS_NAME), "Sonaro on the bus")
        late_log = os.path.join(self.folder, "late-watch.log")
        self.services.start("watcher", late_log)
        item = self.registered_item(late_log)
        self.assertEqual(self.item_property(item, "Title"), "Sonaro")
        self.assertIsNone(run.proc.poll())

    def test_second_copy_ends_with_183_and_the_first_keeps_its_icon(self):
        first = self.start()
        item = self.wait_ready(first)
        second = self.start()
        box = wait_until(lambda: windows("^Orvane Sonaro$"), "the second-copy message")[0]
        press(box, "Return")
        self.assertEqual(second.proc.wait(DEADLINE_S), EXIT_ALREADY_RUNNING)
        self.assertIsNone(first.proc.poll())
        self.assertEqual(len(read_log(self.services.watch_log)), 1)
        self.assertEqual(self.item_property(item, "Title"), "Sonaro")

    # --- announcements ------------------------------------------------------

    def expect_popup_then_hidden(self, show_ms, changed_after):
        """The popup appears at its place and goes away show_ms after the
        change, which came after the moment changed_after."""
        popup = wait_until(lambda: windows("^Sonaro Volume$"), "the popup")[0]
        width, height = screen_size()
        x, y, w, h = geometry(popup)
        self.assertEqual((x + w, y + h), (width - 10, height - 40))
        # That very window, by its map state: a search over every window
        # once came back empty 1.6 s into a 2 s show on a loaded machine.
        wait_until(lambda: not viewable(popup), "the popup to hide")
        self.assertGreaterEqual(time.monotonic() - changed_after, show_ms / 1000.0)

    def test_wheel_notch_steps_the_sink_and_is_announced(self):
        # Shown long enough to be seen on a loaded machine, and looked for
        # before anything else.
        run = self.start(options={"ShowTrailerMS": 2000})
        self.wait_ready(run)
        run_x = subprocess.run
        before = time.monotonic()
        run_x(["xdotool", "keydown", "ctrl+alt"], check=True)
        try:
            run_x(["xdotool", "click", "4"], check=True)
        finally:
            run_x(["xdotool", "keyup", "ctrl+alt"], check=True)
        self.expect_popup_then_hidden(2000, before)
        left, right = wait_until(lambda: sink_words() if sink_words()[0] != LEFT_40 else None, "a step")
        self.assertEqual(left, right)
        self.assertAlmostEqual(left / 65535 * 100, 45, delta=0.01)
        notes = wait_until(self.notifications, "a notification")
        self.assertEqual(len(notes), 1)
        level = round(left / 65535 * 100)
        self.assertEqual(notes[0]["summary"], "Sonaro")
        self.assertEqual(notes[0]["app_name"], "Sonaro")
        self.assertEqual(notes[0]["body"].split("\n")[0], "Volume: %3d%%" % level)
        self.assertEqual(len(notes[0]["body"].split("\n")[1]), 50)
        self.assertEqual(notes[0]["hints"]["value"], level)
        # The server finds the name and icon through the installed launcher.
        launcher = notes[0]["hints"]["desktop-entry"] + ".desktop"
        self.assertTrue(os.path.isfile(os.path.join(ROOT, "src", "linux", "resources", launcher)), launcher)

    def test_outside_changes_replace_one_notification_and_right_only_is_silent(self):
        run = self.start(options={"ShowTrailerMS": 300})
        self.wait_ready(run)
        before = time.monotonic()
        set_volume("30%")
        first = wait_until(lambda: self.notifications(), "the first notification")[0]
        self.assertEqual(first["body"], "Volume:  30%\n" + "|" * 15 + "-" * 35)
        self.assertEqual(first["hints"]["value"], 30)
        self.expect_popup_then_hidden(300, before)
        # The right channel alone: not a change of the level.
        left, _ = sink_words()
        set_volume(left, 60000)
        set_volume("70%")
        notes = wait_until(lambda: self.notifications() if len(self.notifications()) >= 2 else None,
                           "the second notification")
        self.assertEqual(len(notes), 2, "the right-channel change was announced")
        self.assertEqual(notes[1]["body"].split("\n")[0], "Volume:  70%")
        self.assertEqual(notes[1]["replaces_id"], first["id"])

    def notch(self, button):
        """One Ctrl+Alt wheel notch: 4 up, 5 down."""
        subprocess.run(["xdotool", "keydown", "ctrl+alt"], check=True)
        try:
            subprocess.run(["xdotool", "click", str(button)], check=True)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt"], check=True)

    def last_level_line(self, wanted, what):
        """Waits until the newest notification's first line is `wanted`."""
        return wait_until(lambda: self.notifications()[-1] if self.notifications()
                          and self.notifications()[-1]["body"].split("\n")[0] == wanted else None, what)

    def start_app_window(self, name, x, y, play):
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, "app_window.py"), name, str(x), str(y)]
                                + (["play"] if play else []), stdout=subprocess.PIPE, text=True,
                                start_new_session=True)
        self.addCleanup(lambda: (os.killpg(proc.pid, signal.SIGKILL), proc.wait(), proc.stdout.close()))
        self.assertEqual(proc.stdout.readline().strip(), "ready")
        wait_until(lambda: windows("^%s$" % name), "the window " + name)
        return proc

    def stream_volumes(self, app_name):
        """Each stream of that application: its channel volumes."""
        streams = json.loads(run("pactl", "-f", "json", "list", "sink-inputs"))
        return sorted([v["value"] for v in s["volume"].values()] for s in streams
                      if s["properties"].get("application.name") == app_name)

    def app_notch(self, button):
        subprocess.run(["xdotool", "keydown", "ctrl+alt+shift"], check=True)
        try:
            subprocess.run(["xdotool", "click", str(button)], check=True)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt+shift"], check=True)

    def test_the_combination_with_shift_steps_only_the_streams_of_the_window_under_the_pointer(self):
        run_ = self.start(options={"ShowTrailerMS": 60000})
        self.wait_ready(run_)
        self.start_app_window("player", 0, 0, play=True)
        self.start_app_window("silent", 500, 0, play=False)
        other = subprocess.Popen(["pacat", "--playback", "--raw", "--property=application.name=other", "/dev/zero"],
                                 start_new_session=True)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wait_until(lambda: len(self.stream_volumes("player")) == 2 and self.stream_volumes("other"), "three streams")
        streams = json.loads(run("pactl", "-f", "json", "list", "sink-inputs"))
        ids = {s["properties"]["application.name"]: [] for s in streams}
        for s in streams:
            ids[s["properties"]["application.name"]].append(s["index"])
        # A balance of its own on one stream (30 % / 50 %), 40 % on the other.
        run("pactl", "set-sink-input-volume", str(ids["player"][0]), "19661", "32768")
        run("pactl", "set-sink-input-volume", str(ids["player"][1]), "26214")
        run("pactl", "set-sink-input-volume", str(ids["other"][0]), "26214")
        player_before = wait_until(lambda: (lambda v: v if v == [[19661, 32768], [26214, 26214]] else None)(
            self.stream_volumes("player")), "the streams' levels")
        self.assertEqual(len(player_before), 2)
        run("xdotool", "mousemove", "200", "150")
        self.app_notch(4)
        # Each by one step from its own level: 50 -> 55 keeping 30:50, 40 -> 45.
        after = wait_until(lambda: (lambda v: v if v != player_before else None)(self.stream_volumes("player")),
                           "the player's streams to step")
        wait_until(lambda: (lambda v: v if len(v) == 2 and v[0][0] != v[0][1] and v[1][0] == v[1][1]
                            and abs(max(v[0]) - 36045) <= 1 and abs(v[1][0] - 29491) <= 1 else None)(
            self.stream_volumes("player")), "the player at 55 (balance kept) and 45: %s" % after)
        stepped = self.stream_volumes("player")
        self.assertAlmostEqual(stepped[0][0] / stepped[0][1], 0.6, delta=0.001)
        self.assertEqual(self.stream_volumes("other"), [[26214, 26214]])
        self.assertEqual(sink_words(), (LEFT_40, LEFT_40))
        self.assertEqual(self.notifications(), [], "a change of one program is not notified")
        wait_until(lambda: windows("^Sonaro Volume$"), "the popup")
        # Over the window without streams nothing changes.
        run("xdotool", "mousemove", "700", "150")
        self.app_notch(5)
        self.app_notch(4)
        # The next plain notch is a marker: once the sink stepped, both app
        # notches before it were handled.
        self.notch(4)
        wait_until(lambda: sink_words() != (LEFT_40, LEFT_40), "the marker notch")
        self.assertEqual(self.stream_volumes("player"), stepped)
        self.assertEqual(self.stream_volumes("other"), [[26214, 26214]])

    def test_outside_mute_and_unmute_are_announced_and_a_notch_keeps_the_mute(self):
        sonaro = self.start(options={"ShowTrailerMS": 60000})
        item = self.wait_ready(sonaro)
        run("pactl", "set-sink-mute", "@DEFAULT_SINK@", "1")
        self.last_level_line("Volume:  40% \u2013 Muted", "the mute announced")
        wait_until(lambda: windows("^Sonaro Volume$"), "the popup")
        self.assertEqual(self.menu_labels(item)[2][0], "Current Volume:    40% \u2013 Muted")
        # A notch changes the level and leaves the sink muted, and says so.
        self.notch(4)
        self.last_level_line("Volume:  45% \u2013 Muted", "the step while muted")
        self.assertIn("yes", run("pactl", "get-sink-mute", "@DEFAULT_SINK@"))
        run("pactl", "set-sink-mute", "@DEFAULT_SINK@", "0")
        self.last_level_line("Volume:  45%", "the unmute announced")
        wait_until(lambda: self.menu_labels(item)[2][0] == "Current Volume:    45%", "the menu unmuted")

    def menu_item(self, item, label):
        """(id, properties) of the menu's item with that label."""
        obj = self.bus.get_object(item, str(self.item_property(item, "Menu")))
        _, layout = obj.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU_IFACE)
        return [(int(c[0]), c[1]) for c in layout[2] if str(c[1].get("label", "")) == label][0]

    def muted(self):
        return "yes" in run("pactl", "get-sink-mute", "@DEFAULT_SINK@")

    def test_middle_click_on_the_item_and_the_menu_item_toggle_mute(self):
        sonaro = self.start(options={"ShowTrailerMS": 300})
        item = self.wait_ready(sonaro)
        obj = self.bus.get_object(item, "/StatusNotifierItem")
        unmuted_icon = [bytes(p[2]) for p in self.item_property(item, "IconPixmap")]
        _, mute = self.menu_item(item, "Mute")
        self.assertEqual((str(mute["toggle-type"]), int(mute["toggle-state"])), ("checkmark", 0))

        obj.SecondaryActivate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM_IFACE)
        wait_until(self.muted, "the sink muted by a middle click")
        self.last_level_line("Volume:  40% \u2013 Muted", "the mute announced")
        wait_until(lambda: int(self.menu_item(item, "Mute")[1]["toggle-state"]) == 1, "Mute checked")
        muted_icon = wait_until(lambda: [bytes(p[2]) for p in self.item_property(item, "IconPixmap")]
                                if [bytes(p[2]) for p in self.item_property(item, "IconPixmap")] != unmuted_icon
                                else None, "the muted icon")
        self.assertEqual(len(muted_icon), len(unmuted_icon))

        # The menu's item, clicked as a panel does.
        menu = self.bus.get_object(item, str(self.item_property(item, "Menu")))
        menu.AboutToShow(0, dbus_interface=MENU_IFACE)
        mute_id, _ = self.menu_item(item, "Mute")
        menu.Event(mute_id, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE)
        menu.Event(0, "closed", dbus.Int32(0, variant_level=1), dbus.UInt32(0), dbus_interface=MENU_IFACE)
        wait_until(lambda: not self.muted(), "the sink unmuted by the menu")
        self.last_level_line("Volume:  40%", "the unmute announced")
        wait_until(lambda: [bytes(p[2]) for p in self.item_property(item, "IconPixmap")] == unmuted_icon,
                   "the plain icon back")

    def test_the_combination_with_a_middle_click_toggles_mute(self):
        sonaro = self.start(options={"ShowTrailerMS": 300})
        self.wait_ready(sonaro)
        # A plain middle click is no gesture.
        run("xdotool", "click", "2")
        subprocess.run(["xdotool", "keydown", "ctrl+alt"], check=True)
        try:
            subprocess.run(["xdotool", "click", "2"], check=True)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt"], check=True)
        wait_until(self.muted, "the sink muted by Ctrl+Alt and a middle click")
        self.last_level_line("Volume:  40% \u2013 Muted", "the mute announced")
        self.assertEqual(len(self.notifications()), 1, "the plain middle click toggled mute too")
        subprocess.run(["xdotool", "keydown", "ctrl+alt"], check=True)
        try:
            subprocess.run(["xdotool", "click", "2"], check=True)
        finally:
            subprocess.run(["xdotool", "keyup", "ctrl+alt"], check=True)
        wait_until(lambda: not self.muted(), "the sink unmuted")

    def test_german_muted_text(self):
        sonaro = self.start(options={"Language": 1031})
        item = self.wait_ready(sonaro)
        run("pactl", "set-sink-mute", "@DEFAULT_SINK@", "1")
        self.last_level_line("Volume:  40% \u2013 Stumm", "the mute announced in German")
        self.assertEqual(self.menu_labels(item)[2][0], "Aktuelle Lautst\u00e4rke:    40% \u2013 Stumm")

    def test_levels_above_full_are_announced_and_a_notch_steps_from_the_real_level(self):
        sonaro = self.start(options={"ShowTrailerMS": 60000})
        item = self.wait_ready(sonaro)
        set_volume("150%")
        note = self.last_level_line("Volume: 150%", "150 % announced")
        self.assertEqual(note["body"].split("\n")[1], "|" * 50)
        self.assertEqual(note["hints"]["value"], 100)
        self.assertEqual(self.menu_labels(item)[2][0], "Current Volume:   150%")
        self.assertEqual(self.menu_labels(item)[3][0], "|" * 28)
        set_volume("140%")
        self.last_level_line("Volume: 140%", "a change between levels above 100 %")
        # Up leaves 140 % (it neither raises nor lowers it); down gives 135 %,
        # not 100 - 5: a lowered level would show in the notification.
        self.notch(4)
        self.notch(5)
        self.last_level_line("Volume: 135%", "one step down from 140 %")
        left, right = sink_words()
        self.assertEqual(left, right)
        self.assertAlmostEqual(left / 65536 * 100, 135, delta=0.01)

    def test_popup_off_still_notifies(self):
        run = self.start(options={"ShowTrailerWnd": 0})
        self.wait_ready(run)
        set_volume("55%")
        wait_until(self.notifications, "a notification")
        self.assertEqual(windows("^Sonaro Volume$"), [])

    def test_without_a_notification_server_the_popup_still_shows(self):
        run = self.start(options={"ShowTrailerMS": 300})
        self.wait_ready(run)
        self.services.stop("notifications")
        before = time.monotonic()
        set_volume("20%")
        self.expect_popup_then_hidden(300, before)
        self.assertIsNone(run.proc.poll())

    # --- first run, settings, language --------------------------------------

    def test_language_dialog_stores_the_choice_and_the_next_texts_follow(self):
        run = self.start(first_run=True)
        item = self.registered_item()
        dialog = wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog")[0]
        x, y, _, h = geometry(dialog)
        # The "Language Settings" link, bottom left.
        run_cmd = subprocess.run
        run_cmd(["xdotool", "mousemove", str(x + 20), str(y + h - 20), "click", "1"], check=True)
        language = wait_until(lambda: windows("^Language Settings$"), "the language dialog")[0]
        press(language, "Down", "Return")
        wait_until(lambda: run.options().get("Language") == "1031", "Language=1031 in the option file")
        # The open settings dialog keeps its language; the next texts change.
        self.assertTrue(windows("^Sonaro Settings$"))
        self.assertEqual(self.menu_labels(item)[0][0], "Einstellungen...")


    def test_first_run_settings_before_splash_and_ok_stores_eight_options(self):
        run = self.start(first_run=True)
        dialog = wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog")[0]
        self.assertEqual(windows("^Sonaro$"), [], "the splash came before the settings dialog")
        press(dialog, "Return")
        wait_until(lambda: windows("^Sonaro$"), "the splash after the settings dialog")
        stored = run.options()
        self.assertEqual({k: stored.get(k) for k in (
            "TriggerMouseWheel", "TriggerArrowKeys", "TriggerPageUpDownKeys", "HotkeyControl",
            "HotkeyAlt", "HotkeyShift", "ShowTrailerWnd", "WheelOverIcon")},
            {"TriggerMouseWheel": "1", "TriggerArrowKeys": "0", "TriggerPageUpDownKeys": "0",
             "HotkeyControl": "1", "HotkeyAlt": "1", "HotkeyShift": "0", "ShowTrailerWnd": "1",
             "WheelOverIcon": "1"})
        wait_until(lambda: not windows("^Sonaro$"), "the splash to go")

    def test_end_request_during_the_first_run_dialog_ends_sonaro(self):
        run = self.start(first_run=True)
        wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog")
        run.proc.send_signal(signal.SIGTERM)
        self.assertEqual(run.proc.wait(DEADLINE_S), 0)

    def test_cancel_stores_nothing_and_german_dialog_for_1031(self):
        run = self.start(first_run=True, options={"Language": 1031, "TriggerArrowKeys": 1})
        dialog = wait_until(lambda: windows("^Sonaro Einstellungen$"), "the German settings dialog")[0]
        press(dialog, "Escape")
        wait_until(lambda: windows("^Sonaro$"), "the splash")
        stored = run.options()
        self.assertNotIn("HotkeyControl", stored)
        self.assertEqual(stored["TriggerArrowKeys"], "1")

    def test_autostart_entry_for_a_path_with_blanks_and_quotes(self):
        odd = os.path.join(self.folder, "Sonaro's \"odd\" $HOME folder 100%", "bin dir")
        os.makedirs(odd)
        binary = os.path.join(odd, "sonaro")
        shutil.copy2(SONARO, binary)
        config = os.path.join(self.folder, "autostart-config")
        entry = os.path.join(config, "autostart", "sonaro.desktop")

        def settings_ok_with_autostart_toggled(command):
            run = Sonaro(config, executable=command, first_run=True)
            self.runs.append(run)
            dialog = wait_until(lambda: windows("^Sonaro Settings$"), "the settings dialog")[0]
            # From OK: Cancel, then from the top left the wheel and arrow
            # boxes, the wheel over the icon, Ctrl, Alt, Shift, the program
            # under the pointer, then the logon box.
            press(dialog, *(["Tab"] * 9 + ["space", "Return"]))
            wait_until(lambda: not windows("^Sonaro Settings$"), "the dialog to close")
            run.end()
            os.remove(run.ini)   # a first run again next time

        settings_ok_with_autostart_toggled(binary)
        with open(entry, encoding="utf-8") as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(keys["Type"], "Application")
        self.assertEqual(keys["Name"], "Sonaro")
        self.assertEqual(keys["Icon"], "sonaro")
        self.assertEqual(parse_exec(keys["Exec"]), [os.path.realpath(binary), "--autorun"])
        self.assertEqual([n for n in os.listdir(os.path.dirname(entry))], ["sonaro.desktop"])

        # The entry's own command line starts Sonaro; its box opens ticked,
        # and unticking it removes the entry.
        settings_ok_with_autostart_toggled(parse_exec(keys["Exec"]))
        self.assertFalse(os.path.exists(entry))


if __name__ == "__main__":
    bus_pid, bus_folder = start_private_bus()
    try:
        outcome = unittest.main(verbosity=2, exit=False).result
    finally:
        stop_private_bus(bus_pid, bus_folder)
    # A selection (-k) that matches nothing is a failure, not a pass.
    sys.exit(0 if outcome.wasSuccessful() and outcome.testsRun > 0 else 1)
