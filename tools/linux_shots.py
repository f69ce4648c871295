#!/usr/bin/python3
"""Screenshots of Sonaro's Linux surfaces on a private desktop.

    linux_shots.py run SONARO OUT_DIR       start Sonaro, turn the wheel once
                                            with Ctrl+Alt, save the popup and
                                            the tray menu, end
    linux_shots.py screens SONARO OUT_DIR   every surface in English and
                                            German at 100, 150 and 200 %

Runs inside tools/linuxbench.sh (private X screen, session bus, PulseAudio).
An XEmbed tray (trayer) holds the icon and dunst draws the notifications, as
on a plain X11 desktop.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE_S = 15

# A notification server as a desktop would set it up: wide enough for the
# 50-cell bar, a proportional font, the progress bar from the value hint.
DUNSTRC = """[global]
width = %(width)d
origin = top-right
offset = 10x10
font = DejaVu Sans %(size)d
frame_width = 1
frame_color = "#8aa4c8"
padding = 10
horizontal_padding = 12
progress_bar = true
[urgency_normal]
background = "#2b2b2b"
foreground = "#ffffff"
timeout = 10
"""


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


def wait_until(check, what, timeout=DEADLINE_S):
    end = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise SystemExit("linux_shots: timed out waiting for " + what)
        time.sleep(0.05)


def windows(name):
    return run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()


def geometry(window):
    out = run("xwininfo", "-id", window)
    get = lambda k: int(re.search(r"%s:\s+(-?\d+)" % k, out).group(1))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"), get("Height")


def screen_size():
    w, h = re.search(r"dimensions:\s+(\d+)x(\d+)", run("xdpyinfo")).groups()
    return int(w), int(h)


def shoot(path, box, margin=0):
    """The screen's pixels in box (x, y, w, h), with margin around them."""
    x, y, w, h = box
    sw, sh = screen_size()
    x0, y0 = max(0, x - margin), max(0, y - margin)
    x1, y1 = min(sw, x + w + margin), min(sh, y + h + margin)
    run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (x1 - x0, y1 - y0, x0, y0), "+repage", path)
    print("linux_shots: " + path)


def settle():
    # Fades and first paints take a few frames; a screenshot is no test.
    time.sleep(0.4)


def set_volume(percent):
    run("pactl", "set-sink-volume", "@DEFAULT_SINK@", "%d%%" % percent)


def press(window, *keys):
    run("xdotool", "windowfocus", window)
    wait_until(lambda: run("xdotool", "getwindowfocus", check=False).strip() == window, "the focus")
    run("xdotool", "key", *keys)


class Desktop:
    """A panel with an XEmbed tray and a notification server that draws."""

    def __init__(self, scale):
        env = dict(os.environ, QT_SCALE_FACTOR=str(scale))
        self.procs = [self.start_tray(str(int(24 * scale)))]
        self.dunstrc = tempfile.NamedTemporaryFile("w", suffix=".dunstrc", delete=False)
        self.dunstrc.write(DUNSTRC % {"width": int(420 * scale), "size": round(10 * scale)})
        self.dunstrc.close()
        self.procs.append(subprocess.Popen(
            ["dunst", "-config", self.dunstrc.name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def start_tray(self, height):
        # trayer now and then ends at once when started without a window
        # manager: give it a few tries.
        for _ in range(3):
            tray = subprocess.Popen(
                ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                 "--height", height, "--transparent", "false", "--tint", "0x2b2b2b", "--SetDockType", "true"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end = time.monotonic() + 5
            while time.monotonic() < end and tray.poll() is None and not self.tray_ready():
                time.sleep(0.05)
            if tray.poll() is None and self.tray_ready():
                return tray
            tray.terminate()
            tray.wait()
        raise SystemExit("linux_shots: the tray (trayer) did not start")

    @staticmethod
    def tray_ready():
        out = run("xdotool", "search", "--classname", "^panel$", check=False)
        return bool(out.split())

    def close(self):
        for p in self.procs:
            p.terminate()
            p.wait()
        os.remove(self.dunstrc.name)


class Sonaro:
    def __init__(self, executable, folder, scale, language, first_run=False, options=None):
        self.folder = folder
        ini = os.path.join(folder, "Orvane", "Sonaro.ini")
        os.makedirs(os.path.dirname(ini), exist_ok=True)
        lines = ["[General]", "Language=%d" % (1031 if language == "de" else 1033)]
        if not first_run:
            lines.append("FirstRunDone=1")
        lines += ["%s=%s" % kv for kv in (options or {}).items()]
        with open(ini, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ, XDG_CONFIG_HOME=folder, XDG_STATE_HOME=os.path.join(folder, "state"),
                   QT_SCALE_FACTOR=str(scale))
        self.proc = subprocess.Popen([executable], env=env)

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(DEADLINE_S)


def tray_icon_point():
    """The middle of Sonaro's icon in the tray: the tray's rightmost child."""
    tray = run("xdotool", "search", "--classname", "^panel$").split()[0]
    x, y, w, h = geometry(tray)
    return x + w - h // 2, y + h // 2


def open_menu():
    x, y = tray_icon_point()
    run("xdotool", "mousemove", str(x), str(y), "click", "3")
    return wait_until(lambda: menu_window(), "the tray menu")


def menu_window():
    found = windows("^Sonaro Menu$")
    return found[0] if found else None


def popup_box():
    return geometry(wait_until(lambda: windows("^Sonaro Volume$"), "the popup")[0])


def turn_wheel_once():
    run("xdotool", "keydown", "ctrl+alt")
    try:
        run("xdotool", "click", "4")
    finally:
        run("xdotool", "keyup", "ctrl+alt")


def do_run(executable, out):
    os.makedirs(out, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="sonaro-run-")
    desktop = Desktop(1)
    set_volume(40)
    sonaro = Sonaro(executable, folder, 1, "en", options={"ShowTrailerMS": 3000})
    try:
        wait_until(lambda: not windows("^Sonaro$"), "the splash to go")
        before = run("pactl", "get-sink-volume", "@DEFAULT_SINK@")
        turn_wheel_once()
        try:
            wait_until(lambda: run("pactl", "get-sink-volume", "@DEFAULT_SINK@") != before, "the wheel step", 5)
            print("linux_shots: Ctrl+Alt and one notch up: " +
                  re.search(r"front-left: \d+ /\s*(\d+%)", run("pactl", "get-sink-volume", "@DEFAULT_SINK@")).group(1))
        except SystemExit:
            print("linux_shots: the wheel did not move the volume; showing an outside change instead")
            set_volume(45)
        settle()
        shoot(os.path.join(out, "popup.png"), popup_box(), 12)
        menu = open_menu()
        settle()
        shoot(os.path.join(out, "tray-menu.png"), geometry(menu), 12)
        run("xdotool", "key", "Escape")
    finally:
        sonaro.end()
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)


def composited_popup(executable, out):
    """The popup where a compositor runs: faded in, with its soft shadow."""
    compositor = subprocess.Popen(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    folder = tempfile.mkdtemp(prefix="sonaro-screens-")
    try:
        set_volume(40)
        sonaro = Sonaro(executable, folder, 1, "en", options={"ShowTrailerMS": 3000})
        wait_until(lambda: windows("^Sonaro$"), "the splash")
        wait_until(lambda: not windows("^Sonaro$"), "the splash to go")
        set_volume(42)
        settle()
        shoot(os.path.join(out, "popup-42-en-100-composited.png"), popup_box(), 4)
        sonaro.end()
    finally:
        compositor.terminate()
        compositor.wait()
        shutil.rmtree(folder, ignore_errors=True)


def do_screens(executable, out):
    os.makedirs(out, exist_ok=True)
    composited_popup(executable, out)
    for scale in (1, 1.5, 2):
        tag = "%d" % round(scale * 100)
        desktop = Desktop(scale)
        try:
            for language in ("en", "de"):
                shots_for(executable, out, scale, tag, language)
        finally:
            desktop.close()


def shots_for(executable, out, scale, tag, language):
    name = lambda what: os.path.join(out, "%s-%s-%s.png" % (what, language, tag))
    folder = tempfile.mkdtemp(prefix="sonaro-screens-")
    # The last round's notification would lie over this round's dialogs.
    run("dunstctl", "close-all", check=False)
    try:
        # First run: the settings dialog, then the language dialog from its link.
        set_volume(40)
        sonaro = Sonaro(executable, os.path.join(folder, "first"), scale, language, first_run=True)
        title = "^Sonaro Einstellungen$" if language == "de" else "^Sonaro Settings$"
        dialog = wait_until(lambda: windows(title), "the settings dialog")[0]
        settle()
        shoot(name("settings"), geometry(dialog), 8)
        x, y, w, h = geometry(dialog)
        run("xdotool", "mousemove", str(x + int(20 * scale)), str(y + h - int(20 * scale)), "click", "1")
        lang_title = "^Spracheinstellungen$" if language == "de" else "^Language Settings$"
        lang = wait_until(lambda: windows(lang_title), "the language dialog")[0]
        settle()
        shoot(name("language"), geometry(lang), 8)
        press(lang, "Escape")
        press(dialog, "Escape")
        splash = wait_until(lambda: windows("^Sonaro$"), "the splash")[0]
        settle()
        shoot(name("splash"), geometry(splash), 8)
        wait_until(lambda: not windows("^Sonaro$"), "the splash to go")

        # The popup at three levels, the notification, the menu, the info dialog.
        for level in (5, 42, 100):
            set_volume(level)
            settle()
            shoot(name("popup-%d" % level), popup_box(), 12)
        note = wait_until(lambda: run("xdotool", "search", "--onlyvisible", "--classname", "dunst",
                                      check=False).split(), "the notification")[0]
        shoot(name("notification"), geometry(note), 8)
        menu = open_menu()
        settle()
        shoot(name("menu"), geometry(menu), 8)
        # Settings, Mute, then the info item.
        run("xdotool", "key", "Down", "Down", "Down", "Return")
        info_title = "^Info \u00fcber Sonaro$" if language == "de" else "^Info about Sonaro$"
        info = wait_until(lambda: windows(info_title), "the info dialog")[0]
        settle()
        shoot(name("info"), geometry(info), 8)
        press(info, "Escape")
        sonaro.end()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("run", "screens"):
        raise SystemExit(__doc__)
    mode, executable, out = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    (do_run if mode == "run" else do_screens)(executable, out)


if __name__ == "__main__":
    main()
