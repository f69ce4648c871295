"""Real desktop components for Sonaro's tests, each started privately on the
bench's X screen and the test's session bus (nothing is activated behind the
test's back): a tray host that brings its own StatusNotifierWatcher
(xfce4-panel with xfconfd, or lxqt-panel), a notification server
(xfce4-notifyd or notification-daemon), and dbus-monitor to see what went
over the bus. Each keeps its configuration and its output in a folder of its
own. Runs under /usr/bin/python3 (Debian's python3-dbus).
"""

import os
import re
import signal
import subprocess
import time

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFICATIONS = "org.freedesktop.Notifications"
DEADLINE_S = 20

# One bottom panel holding the tray plugin alone, which hosts
# StatusNotifierItems and XEmbed icons alike.
XFCE_PANEL_LAYOUT = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""

LXQT_PANEL_CONF = """panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
desktop=0

[statusnotifier]
alignment=Right
type=statusnotifier
"""

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"
SERVERS = {
    "xfce4-notifyd": "/usr/lib/x86_64-linux-gnu/xfce4/notifyd/xfce4-notifyd",
    "notification-daemon": "/usr/lib/notification-daemon/notification-daemon",
}


def wait_until(check, what, timeout=DEADLINE_S):
    end = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def bus_pid(bus, name):
    """The process behind a bus name, or None when nobody owns it."""
    try:
        return int(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus").GetConnectionUnixProcessID(
            name, dbus_interface="org.freedesktop.DBus"))
    except dbus.DBusException:
        return None


def visible_windows(pid):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ""],
                         capture_output=True, text=True).stdout
    return out.split()


class Processes:
    """The processes of one component, their output in one log file."""

    def __init__(self, folder, name):
        self.folder = os.path.join(folder, name)
        os.makedirs(self.folder, exist_ok=True)
        self.log = os.path.join(self.folder, "output.log")
        self.procs = []

    def env(self):
        # No accessibility bus and no session manager here: keep the logs to
        # what matters.
        return dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                    XDG_CACHE_HOME=os.path.join(self.folder, "cache"), NO_AT_BRIDGE="1")

    def spawn(self, *command, **env):
        with open(self.log, "ab") as out:
            proc = subprocess.Popen(list(command), env=dict(self.env(), **env), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def config_file(self, relative, text):
        path = os.path.join(self.folder, "config", relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(DEADLINE_S)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        self.procs = []

    def output(self):
        if not os.path.exists(self.log):
            return ""
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()


class TrayHost(Processes):
    """xfce4-panel (with xfconfd, its settings store) or lxqt-panel: a panel
    at the bottom of the screen with the host's own tray watcher."""

    def __init__(self, kind, folder, bus):
        super().__init__(folder, kind)
        self.kind, self.bus, self.panel = kind, bus, None
        if kind == "xfce4-panel":
            self.config_file("xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", XFCE_PANEL_LAYOUT)
        else:
            self.config_file("lxqt/panel.conf", LXQT_PANEL_CONF)

    def start(self):
        if self.kind == "xfce4-panel":
            if not self.procs:
                self.spawn(XFCONFD)
                wait_until(lambda: self.bus.name_has_owner("org.xfce.Xfconf"), "xfconfd on the bus")
            # No window manager on the bench's screen: do not wait for one.
            self.panel = self.spawn("xfce4-panel", "--disable-wm-check")
        else:
            # The stock theme and settings of LXQt live below /usr/share.
            self.panel = self.spawn("lxqt-panel", XDG_CONFIG_DIRS="/etc/xdg:/usr/share")
        wait_until(lambda: self.bus.name_has_owner(WATCHER), "the watcher of " + self.kind)
        wait_until(self.window, "the panel of " + self.kind)

    def stop_panel(self):
        """The panel alone ends, as when it crashes or is restarted."""
        self.panel.send_signal(signal.SIGTERM)
        self.panel.wait(DEADLINE_S)
        self.procs.remove(self.panel)
        wait_until(lambda: not self.bus.name_has_owner(WATCHER), "the watcher to leave with its panel")

    def items(self):
        watcher = self.bus.get_object(WATCHER, "/StatusNotifierWatcher")
        return [str(i) for i in watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                            dbus_interface="org.freedesktop.DBus.Properties")]

    def item_of(self, pid):
        """The registered item ("connection/path" or a bus name) of process pid."""
        for item in self.items():
            if bus_pid(self.bus, item.split("/", 1)[0]) == pid:
                return item
        return None

    def window(self):
        """The panel's window as (x, y, width, height): the widest visible one."""
        best = None
        for window in visible_windows(self.panel.pid):
            out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
            values = [int(re.search(r"%s:\s+(-?\d+)" % k, out).group(1))
                      for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
            if best is None or values[2] > best[2]:
                best = tuple(values)
        return best


class NotificationServer(Processes):
    def __init__(self, kind, folder, bus):
        super().__init__(folder, kind)
        self.kind, self.bus, self.proc = kind, bus, None

    def start(self):
        self.proc = self.spawn(SERVERS[self.kind])
        wait_until(lambda: bus_pid(self.bus, NOTIFICATIONS) == self.proc.pid, self.kind + " on the bus")

    def windows(self):
        return visible_windows(self.proc.pid)


class BusMonitor(Processes):
    """dbus-monitor on the test's bus: every Notifications call, and every
    reply, in a log that notify_calls() reads."""

    KINDS = ("method call", "method return", "error", "signal")

    def __init__(self, folder):
        super().__init__(folder, "dbus-monitor")
        self.spawn("dbus-monitor", "--session",
                   "type='method_call',interface='%s'" % NOTIFICATIONS, "type='method_return'", "type='error'")
        # Ready once it has said that it became a monitor.
        wait_until(lambda: "NameLost" in self.output(), "dbus-monitor to watch the bus")

    def messages(self):
        messages = []
        for line in self.output().split("\n"):
            kind = next((k for k in self.KINDS if line.startswith(k + " time=")), None)
            if kind:
                # "method call time=... sender=:1.9 -> destination=... serial=16 path=...; member=Notify"
                fields = dict(re.findall(r"([a-z_]+)=([^\s;]+)", line))
                messages.append(dict(fields, kind=kind, args=[]))
            elif messages and line.startswith("   "):
                messages[-1]["args"].append(line.strip())
        return messages

    def notify_calls(self, senders):
        """Each Notify call from one of the connections `senders`, with the
        reply it got: {"replaces_id", "reply" ("method return" or "error"),
        "answered_by", "id"}; "reply" is None while none has come."""
        messages = self.messages()
        calls = []
        for call in messages:
            if call["kind"] != "method call" or call.get("member") != "Notify" or call["sender"] not in senders:
                continue
            if len(call["args"]) < 2:
                break  # still being written
            entry = {"replaces_id": int(call["args"][1].split()[1]), "reply": None, "answered_by": None, "id": None}
            for reply in messages:
                if reply["kind"] in ("method return", "error") and reply.get("destination") == call["sender"] \
                        and reply.get("reply_serial") == call["serial"]:
                    if reply["kind"] == "method return" and not reply["args"]:
                        break  # still being written
                    entry["reply"], entry["answered_by"] = reply["kind"], reply["sender"]
                    if reply["kind"] == "method return":
                        entry["id"] = int(reply["args"][0].split()[1])
            calls.append(entry)
        return calls
