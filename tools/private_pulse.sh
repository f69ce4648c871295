#!/usr/bin/env bash
# Starts or stops the bench's private sound server: PulseAudio with one null
# sink ("nullsink"), its socket and pid file in $XDG_RUNTIME_DIR. Tests use
# it to kill and restart the server; tools/linuxbench.sh starts and stops it.
#
#   tools/private_pulse.sh start|stop|restart
set -euo pipefail

: "${XDG_RUNTIME_DIR:?private_pulse.sh runs inside tools/linuxbench.sh}"
socket="$XDG_RUNTIME_DIR/pulse.sock"
pid_file="$XDG_RUNTIME_DIR/pulse.pid"
log_file="$XDG_RUNTIME_DIR/pulse.log"
deadline_s=10

stop() {
  [ -f "$pid_file" ] || return 0
  local pid
  pid=$(cat "$pid_file")
  rm -f "$pid_file"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq $((deadline_s * 20))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
}

start() {
  stop
  rm -f "$socket"
  # As root and without systemd: no daemon mode, no autospawn, no idle exit,
  # and no default script, so only the modules named here are loaded.
  setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    --load="module-null-sink sink_name=nullsink" \
    </dev/null >>"$log_file" 2>&1 &
  echo $! >"$pid_file"
  for _ in $(seq $((deadline_s * 20))); do
    if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  echo "private_pulse.sh: the sound server did not start; its log:" >&2
  cat "$log_file" >&2
  return 1
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  restart) stop; start ;;
  *) echo "usage: $0 start|stop|restart" >&2; exit 2 ;;
esac
