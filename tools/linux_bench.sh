#!/usr/bin/env bash
# The Linux edition's benchmarks; `make bench` runs this inside the private
# session of tools/linuxbench.sh, so X, the session bus and PulseAudio are
# the bench's own. Prints a table of the figures.
#
#   tools/linux_bench.sh BUILD_DIR [IDLE_SECONDS]
set -euo pipefail

build_dir=$(realpath "$1")
idle_s=${2:-60}
tools_dir=$(cd "$(dirname "$0")" && pwd)
mixer_changes=200
wheel_notches=100
notify_changes=40

cmake --build "$build_dir" --target sonaro sonaro_mixer_latency wheel_latency_bench >/dev/null
sonaro="$build_dir/bin/sonaro"
work=$(mktemp -d)
sonaro_pid=""
cleanup() {
  [ -n "$sonaro_pid" ] && kill "$sonaro_pid" 2>/dev/null && wait "$sonaro_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A user who has run Sonaro before: no settings dialog in the way.
mkdir -p "$XDG_CONFIG_HOME/Orvane"
printf '[General]\nFirstRunDone=1\n' >"$XDG_CONFIG_HOME/Orvane/Sonaro.ini"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# 1. An outside change reaches the engine's reading (in-process mixer).
"$build_dir/bench/sonaro_mixer_latency" "$mixer_changes" >"$work/mixer"
mixer_ms=$(median <"$work/mixer")

# 2. A wheel notch through the X server: idle X client vs the sink changed by
#    the running Sonaro.
pactl set-sink-volume @DEFAULT_SINK@ 50%
"$sonaro" >/dev/null 2>&1 &
sonaro_pid=$!
for _ in $(seq 200); do
  pactl list clients 2>/dev/null | grep -q 'application.name = "Sonaro"' && break
  sleep 0.05
done
"$build_dir/tests/wheel_latency_bench" --notches "$wheel_notches" --external >"$work/wheel"
kill "$sonaro_pid"; wait "$sonaro_pid" 2>/dev/null || true; sonaro_pid=""
wheel() { awk -v key="$1" '$1 == key { print $2 }' "$work/wheel"; }

# 3. Notifications after an outside change, and the idle figures, beside pasystray.
/usr/bin/python3 "$tools_dir/linux_bench_notify.py" "$sonaro" "$notify_changes" "$idle_s" >"$work/notify"
figure() { awk -v key="$1" '$1 == key { $1 = ""; sub(/^ /, ""); print }' "$work/notify"; }

printf '\nSonaro for Linux: benchmarks (private X, session bus and PulseAudio; medians)\n\n'
printf '%-58s %s\n' "Figure" "Result"
printf '%-58s %s\n' "----------------------------------------------------------" "-------------------------"
printf '%-58s %s ms (%s changes)\n' "outside change (libpulse) -> engine reading" "$mixer_ms" "$(wc -l <"$work/mixer")"
printf '%-58s %s ms (%s notches, %s missed)\n' "wheel notch (XTest) -> idle X client" \
  "$(wheel notch_to_idle_client_median_ms)" "$(wheel notches)" "$(wheel missed)"
printf '%-58s %s ms\n' "wheel notch (XTest, Ctrl+Alt) -> sink changed by Sonaro" "$(wheel notch_to_sink_changed_median_ms)"
printf '%-58s %s ms (p90 %s ms)\n' "  added by Sonaro over the idle X client" "$(wheel added_by_sonaro_median_ms)" \
  "$(wheel added_by_sonaro_p90_ms)"
printf '%-58s %s\n' "outside change (pactl) -> Sonaro's notification" "$(figure notify_sonaro_median)"
printf '%-58s %s\n' "outside change (pactl) -> pasystray's notification" "$(figure notify_pasystray_median)"
printf '%-58s %s\n' "idle CPU, Sonaro" "$(figure idle_cpu_sonaro)"
printf '%-58s %s\n' "idle CPU, pasystray --notify=all" "$(figure idle_cpu_pasystray)"
printf '%-58s %s\n' "resident memory, Sonaro" "$(figure rss_sonaro)"
printf '%-58s %s\n' "resident memory, pasystray --notify=all" "$(figure rss_pasystray)"
