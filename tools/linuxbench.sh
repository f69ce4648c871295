#!/usr/bin/env bash
# Runs a command in a private desktop session of its own, so tests never touch
# the user's display, sound server or session bus: a private $HOME and XDG
# folders, an X server (Xvfb), a session bus and a PulseAudio server with a
# null sink. Everything it starts is stopped on exit, also when the command
# fails or the bench is interrupted.
#
#   tools/linuxbench.sh BUILD_DIR COMMAND [ARG...]
#
# The command sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER and
# SONARO_PRIVATE_PULSE (tools/private_pulse.sh, to kill or restart the server).
# SONARO_SOUND_SERVER=pipewire runs PipeWire's PulseAudio server in place of
# PulseAudio (see tools/private_pulse.sh).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR COMMAND [ARG...]" >&2; exit 2; }
# Root called through sudo is a user who meant their own tests: running them
# as root would let the input tests reach the machine's real devices.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" -ne 0 ]; then
  echo "linuxbench: run as root through sudo; run it as the user (tools/as_user.sh $0 ...)" >&2
  exit 2
fi
build_dir=$(realpath -m "$1"); shift
mkdir -p "$build_dir"
tools_dir=$(cd "$(dirname "$0")" && pwd)

# Nothing of the user's own session may leak in.
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER \
  PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_COOKIE PULSE_CLIENTCONFIG PULSE_RUNTIME_PATH PULSE_STATE_PATH \
  PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CONFIG_DIR \
  XDG_SESSION_TYPE XDG_SESSION_ID XDG_SEAT XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_DATA_HOME XDG_CACHE_HOME

bench_root=$(mktemp -d "${TMPDIR:-/tmp}/sonaro-bench.XXXXXX")
export HOME="$bench_root/home"
export XDG_RUNTIME_DIR="$bench_root/runtime"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$bench_root" "$XDG_RUNTIME_DIR"

xvfb_pid=""
bus_pid=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  "$tools_dir/private_pulse.sh" stop || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$bench_root"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

wait_for() { # seconds, test command...
  local tries=$(($1 * 20)); shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The X server picks a free display itself and writes its number when ready.
# -noreset: an X server resets when its last client goes, and refuses new
# clients meanwhile; between two programs of a test nobody may be connected.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$bench_root/display" \
  </dev/null >"$bench_root/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 grep -qs '[0-9]' "$bench_root/display" || { echo "linuxbench: Xvfb did not start" >&2; cat "$bench_root/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$bench_root/display")"

# A session bus without the system's service files: nothing installed on the
# machine (a notification daemon, say) is started behind the tests' back.
cat >"$bench_root/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus_info=$(dbus-daemon --config-file="$bench_root/bus.conf" --fork --print-address=1 --print-pid=1 </dev/null)
bus_pid=$(sed -n 2p <<<"$bus_info")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus_info")

export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse.sock"
export SONARO_PRIVATE_PULSE="$tools_dir/private_pulse.sh"
"$SONARO_PRIVATE_PULSE" start

# Qt must use the private X server, never a Wayland compositor.
export QT_QPA_PLATFORM=xcb

set +e
"$@"
status=$?
set -e
exit "$status"
