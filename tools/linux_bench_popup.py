#!/usr/bin/python3
"""How fast Sonaro's popup comes up: from a volume change to the popup mapped
on the X screen, for an outside change (pactl) and for a Ctrl+Alt wheel
notch (xdotool), median and worst of several rounds.

    linux_bench_popup.py SONARO [ROUNDS]

Runs inside tools/linuxbench.sh. The popup's map events are read from xev on
the popup's own window, so the figure is not limited by polling.
"""

import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

DEADLINE_S = 10
SHOW_MS = 100


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def wait_until(check, what):
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        result = check()
        if result:
            return result
        time.sleep(0.02)
    raise SystemExit("linux_bench_popup: timed out waiting for " + what)


def main():
    sonaro = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    folder = tempfile.mkdtemp(prefix="sonaro-bench-popup-")
    ini = os.path.join(folder, "Orvane", "Sonaro.ini")
    os.makedirs(os.path.dirname(ini))
    with open(ini, "w", encoding="utf-8") as f:
        f.write("[General]\nFirstRunDone=1\nShowTrailerMS=%d\n" % SHOW_MS)
    run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "40%")
    proc = subprocess.Popen([sonaro], env=dict(os.environ, XDG_CONFIG_HOME=folder),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xev = None
    try:
        visible = lambda name: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                              capture_output=True, text=True).stdout.split()
        # Up once its splash has come and gone.
        wait_until(lambda: visible("^Sonaro$"), "the splash")
        wait_until(lambda: not visible("^Sonaro$"), "the splash to go")
        # The popup's X window is made when it first shows.
        run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "45%")
        popup = wait_until(lambda: visible("^Sonaro Volume$"), "the popup")[0]
        wait_until(lambda: not visible("^Sonaro Volume$"), "the popup to hide")
        xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", popup, "-event", "structure"],
                               stdout=subprocess.PIPE, text=True, bufsize=1)
        events = queue.Queue()

        def read():
            for line in xev.stdout:
                if line.startswith(("MapNotify", "UnmapNotify")):
                    events.put((line.split()[0], time.monotonic()))
        threading.Thread(target=read, daemon=True).start()
        time.sleep(0.5)   # xev has selected its events

        def measure(change):
            t0 = time.monotonic()
            change()
            kind, when = events.get(timeout=DEADLINE_S)
            assert kind == "MapNotify", kind
            kind, _ = events.get(timeout=DEADLINE_S)
            assert kind == "UnmapNotify", kind
            return (when - t0) * 1000

        outside = [measure(lambda i=i: run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "%d%%" % (30 + i % 2 * 10)))
                   for i in range(rounds)]
        run("xdotool", "keydown", "ctrl+alt")
        try:
            wheel = [measure(lambda i=i: run("xdotool", "click", "5" if i % 2 else "4")) for i in range(rounds)]
        finally:
            run("xdotool", "keyup", "ctrl+alt")
        for name, values in (("pactl change", outside), ("Ctrl+Alt wheel notch", wheel)):
            print("popup: %-22s -> mapped: median %.1f ms, worst %.1f ms (%d rounds, process start included)"
                  % (name, statistics.median(values), max(values), len(values)))
    finally:
        if xev:
            xev.terminate()
            xev.wait()
        proc.terminate()
        proc.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
