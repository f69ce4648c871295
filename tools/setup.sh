#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Sonaro need.
# As root it runs apt-get; otherwise it prints the one line to run.
set -euo pipefail

packages=(
  cmake ninja-build make g++ zip
  googletest libgtest-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 fonts-wine
  xvfb xauth x11-utils xdotool imagemagick
  # The Windows installer.
  nsis
  # The Linux edition's wheel and keys: XInput 2 raw events and evdev.
  pkg-config libx11-dev libxi-dev libevdev-dev libxtst-dev
  # The Linux edition's program and its private test session: Qt 6, libpulse,
  # a PulseAudio server with pactl, a session bus, and D-Bus test services.
  qt6-base-dev qt6-qpa-plugins libpulse-dev pulseaudio pulseaudio-utils dbus-daemon python3-dbus
  # Its surfaces, its package, and the desktop the tests and screenshots run
  # on: GLib for the test services, an XEmbed tray, a notification server
  # that draws, a compositor.
  libxcb1-dev dpkg-dev fonts-dejavu-core python3-gi trayer dunst xcompmgr
  # Real tray hosts and a window manager for the desktop tests: panels with
  # StatusNotifierItem hosts (xfce4-panel needs xfconf), and openbox.
  lxqt-panel xfce4-panel xfconf openbox
  # make bench compares the Linux edition with this tray volume applet.
  pasystray
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Sonaro needs these Debian packages. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
