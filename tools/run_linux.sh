#!/usr/bin/env bash
# make run: the Linux edition on the user's own desktop, changing the real
# volume of the user's sound server. Without a display or without a sound
# server it runs on a private X screen with a private PulseAudio instead,
# turns the wheel once with Ctrl+Alt, saves screenshots of the popup and the
# tray menu to BUILD_DIR/run/ and ends.
#   tools/run_linux.sh LINUX_BUILD_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
sonaro=$build/bin/sonaro
[ -x "$sonaro" ] || { echo "run: $sonaro is not built" >&2; exit 1; }

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && pactl info >/dev/null 2>&1; then
  echo "run: Sonaro on your desktop. Hold Ctrl+Alt and turn the mouse wheel to change"
  echo "     the volume; the tray icon's menu has the settings, the info and Exit."
  exec "$sonaro"
fi

echo "run: no display or no sound server here; running on a private X screen with a"
echo "     private PulseAudio (null sink), turning the wheel once, taking screenshots."
exec "$here/linuxbench.sh" "$build" /usr/bin/python3 "$here/linux_shots.py" run "$sonaro" "$build/run"
