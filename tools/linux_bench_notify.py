#!/usr/bin/python3
"""Bench: outside volume changes (pactl) -> the desktop notification, for
Sonaro and for pasystray --notify=all running side by side on the bench's
servers; then both programs' CPU over an idle minute and their resident
memory. Runs inside tools/linuxbench.sh; needs Debian's python3-dbus and
python3-gi, so it runs under /usr/bin/python3.

    linux_bench_notify.py SONARO CHANGES IDLE_SECONDS

Prints one line per measured figure: "name value unit".
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NOTIFY_NAME = "org.freedesktop.Notifications"
CHANGE_TIMEOUT_S = 2.0
# A desktop has a tray: the tests' StatusNotifierWatcher stands in for it.
DESKTOP_SERVICES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "linux", "e2e",
                                "desktop_services.py")
SETTLE_S = 3.0


class Recorder(dbus.service.Object):
    """Owns the notification service; remembers when each program notified."""

    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.daemon = dbus.Interface(bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                     "org.freedesktop.DBus")
        self.pids = {}  # sender -> pid, asked once per sender
        self.arrivals = []  # (monotonic time, sender pid)
        self.next_id = 1

    @dbus.service.method(NOTIFY_NAME, in_signature="susssasa{sv}i", out_signature="u",
                         sender_keyword="sender")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout, sender=None):
        now = time.monotonic()
        if sender not in self.pids:
            self.pids[sender] = int(self.daemon.GetConnectionUnixProcessID(sender))
        pid = self.pids[sender]
        self.arrivals.append((now, pid))
        self.next_id += 1
        return dbus.UInt32(replaces_id or self.next_id)

    @dbus.service.method(NOTIFY_NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "body-markup"]

    @dbus.service.method(NOTIFY_NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        pass

    @dbus.service.method(NOTIFY_NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("bench-notifications", "Sonaro bench", "1.0", "1.2")


class SinkEvents:
    """The sound server's own "change on sink" events, as `pactl subscribe`
    reports them: the moment each program could first have known."""

    def __init__(self):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "pactl", "subscribe"], stdout=subprocess.PIPE)
        os.set_blocking(self.proc.stdout.fileno(), False)
        self.pending = b""
        self.times = []
        GLib.io_add_watch(self.proc.stdout.fileno(), GLib.IO_IN | GLib.IO_HUP, self.on_data)

    def on_data(self, fd, condition):
        now = time.monotonic()
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            return True
        if not data:
            return False
        *lines, self.pending = (self.pending + data).split(b"\n")
        self.times.extend(now for line in lines if b"'change' on sink #" in line)
        return True

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def run_loop_until(condition, timeout_s):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout_s
    while not condition() and time.monotonic() < deadline:
        context.iteration(False)
        time.sleep(0.0001)
    return condition()


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def main():
    sonaro, changes, idle_s = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NOTIFY_NAME, bus, do_not_queue=True)
    recorder = Recorder(bus)

    subprocess.run(["pactl", "set-sink-volume", "@DEFAULT_SINK@", "30%"], check=True)
    watcher = subprocess.Popen(["/usr/bin/python3", DESKTOP_SERVICES, "watcher", os.devnull])
    run_loop_until(lambda: bus.name_has_owner("org.kde.StatusNotifierWatcher"), CHANGE_TIMEOUT_S)
    programs = {"sonaro": subprocess.Popen([sonaro], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)}
    if shutil.which("pasystray"):
        programs["pasystray"] = subprocess.Popen(["pasystray", "--notify=all"],
                                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        print("pasystray - not installed", flush=True)
    events = SinkEvents()
    try:
        run_loop_until(lambda: False, SETTLE_S)
        from_command = {label: [] for label in programs}
        from_event = {label: [] for label in programs}
        pids = {p.pid: label for label, p in programs.items()}
        for i in range(changes):
            recorder.arrivals.clear()
            events.times.clear()
            percent = 31 + i % 40
            sent = time.monotonic()
            subprocess.Popen(["pactl", "set-sink-volume", "@DEFAULT_SINK@", f"{percent}%"])
            run_loop_until(lambda: {pid for _, pid in recorder.arrivals} >= set(pids), CHANGE_TIMEOUT_S)
            seen = set()
            for at, pid in recorder.arrivals:
                label = pids.get(pid)
                if label and label not in seen:  # one notification per program and change
                    seen.add(label)
                    from_command[label].append((at - sent) * 1000.0)
                    if events.times:
                        from_event[label].append((at - events.times[0]) * 1000.0)
            run_loop_until(lambda: False, 0.2)  # let both settle before the next change
        for label in programs:
            values = from_command[label]
            if values:
                print(f"notify_{label}_median {statistics.median(values):.2f} ms ({len(values)}/{changes}); "
                      f"{statistics.median(from_event[label]):.2f} ms after the server's event", flush=True)
            else:
                print(f"notify_{label}_median - no notification", flush=True)

        run_loop_until(lambda: False, SETTLE_S)
        start = {label: cpu_ticks(p.pid) for label, p in programs.items()}
        run_loop_until(lambda: False, idle_s)
        hz = os.sysconf("SC_CLK_TCK")
        for label, p in programs.items():
            used_s = (cpu_ticks(p.pid) - start[label]) / hz
            print(f"idle_cpu_{label} {100.0 * used_s / idle_s:.2f} % of a core over {idle_s:.0f} s", flush=True)
            print(f"rss_{label} {rss_mb(p.pid):.1f} MB", flush=True)
    finally:
        for p in programs.values():
            p.terminate()
        for p in programs.values():
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        watcher.terminate()
        watcher.wait()
        events.stop()


if __name__ == "__main__":
    main()
