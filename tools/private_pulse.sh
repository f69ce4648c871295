#!/usr/bin/env bash
# Starts or stops the bench's private sound server with one null sink
# ("nullsink"), its socket at $XDG_RUNTIME_DIR/pulse.sock. Tests use it to
# kill and restart the server; tools/linuxbench.sh starts and stops it.
#
#   tools/private_pulse.sh start|stop|restart
#
# SONARO_SOUND_SERVER picks the server: "pulseaudio" (the default), or
# "pipewire" (PipeWire, WirePlumber and pipewire-pulse, without systemd).
# Each start is a fresh server, as after a reboot: no state of an earlier one.
set -euo pipefail

: "${XDG_RUNTIME_DIR:?private_pulse.sh runs inside tools/linuxbench.sh}"
server=${SONARO_SOUND_SERVER:-pulseaudio}
socket="$XDG_RUNTIME_DIR/pulse.sock"
pid_file="$XDG_RUNTIME_DIR/pulse.pid"
log_file="$XDG_RUNTIME_DIR/pulse.log"
deadline_s=10

wait_for() { # test command...
  for _ in $(seq $((deadline_s * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

answers() { PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; }

# Stops every process in the pid file. PipeWire's take seconds to end on
# SIGTERM, so they are killed, as a crash would end them.
stop() {
  [ -f "$pid_file" ] || return 0
  local pids pid signal=TERM
  pids=$(cat "$pid_file")
  rm -f "$pid_file"
  [ "$server" = pipewire ] && signal=KILL
  for pid in $pids; do
    kill -"$signal" "$pid" 2>/dev/null || true
  done
  for pid in $pids; do
    wait_for sh -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null || true
  done
}

failed() {
  echo "private_pulse.sh: the sound server ($server) did not start; its log:" >&2
  cat "$log_file" >&2
  return 1
}

start_pulseaudio() {
  # As root and without systemd: no daemon mode, no autospawn, no idle exit,
  # and no default script, so only the modules named here are loaded.
  setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    --load="module-null-sink sink_name=nullsink" \
    </dev/null >>"$log_file" 2>&1 &
  echo $! >"$pid_file"
  wait_for answers || failed
}

default_is_nullsink() {
  PULSE_SERVER="unix:$socket" pactl info 2>/dev/null | grep -q '^Default Sink: nullsink$'
}

start_pipewire() {
  # WirePlumber keeps the default sink and volumes in its state folder;
  # a fresh server has none.
  rm -rf "${XDG_STATE_HOME:-$HOME/.local/state}/wireplumber"
  # Sockets a killed server left behind would pass for the new one's.
  rm -rf "$XDG_RUNTIME_DIR"/pipewire-0* "$XDG_RUNTIME_DIR/pulse"
  setsid pipewire </dev/null >>"$log_file" 2>&1 &
  echo $! >"$pid_file"
  wait_for test -S "$XDG_RUNTIME_DIR/pipewire-0" || { failed; return 1; }
  setsid wireplumber </dev/null >>"$log_file" 2>&1 &
  echo $! >>"$pid_file"
  setsid pipewire-pulse </dev/null >>"$log_file" 2>&1 &
  echo $! >>"$pid_file"
  # pipewire-pulse listens at $XDG_RUNTIME_DIR/pulse/native.
  ln -s pulse/native "$socket"
  wait_for answers || { failed; return 1; }
  PULSE_SERVER="unix:$socket" pactl load-module module-null-sink sink_name=nullsink object.linger=1 \
    media.class=Audio/Sink channel_map=front-left,front-right >/dev/null || { failed; return 1; }
  PULSE_SERVER="unix:$socket" pactl set-default-sink nullsink
  # The default is WirePlumber's to announce: once it does, the session runs.
  wait_for default_is_nullsink || { failed; return 1; }
  PULSE_SERVER="unix:$socket" pactl info | grep -q '^Server Name: .*PipeWire' || failed
}

start() {
  stop
  rm -f "$socket"
  case "$server" in
    pulseaudio) start_pulseaudio ;;
    pipewire) start_pipewire ;;
    *) echo "private_pulse.sh: unknown SONARO_SOUND_SERVER '$server'" >&2; return 2 ;;
  esac
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  restart) stop; start ;;
  *) echo "usage: $0 start|stop|restart" >&2; exit 2 ;;
esac
