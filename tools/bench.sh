#!/usr/bin/env bash
# make bench: Sonaro's performance table. Each figure is measured beside its
# baseline in the same run, under the same Wine:
#   - tests/windows/input/hook_bench.exe times the hook procedure in-process;
#   - tests/windows/bench/sonaro_bench.exe drives the real Sonaro.exe from
#     outside in Wine's virtual desktop (SendInput, window visibility,
#     GetProcessTimes, private memory), beside an empty hook and an idle dialog;
#   - the shipped files are weighed here.
# Runs inside the Wine bench (tools/winebench.sh), on its virtual screen.
# Prints the table and writes it to BUILD_DIR/bench/table.md.
#   tools/bench.sh WINDOWS_BUILD_DIR [ticks [PROGRAM_DIR]]
# With "ticks", only Sonaro's timer ticks at rest are counted (beside the idle
# dialog's), for comparing builds: PROGRAM_DIR holds another build's Sonaro.exe
# and component DLLs.
set -euo pipefail
build=$(realpath "$1")
mode=${2:-all}
program=$(realpath "${3:-$build/bin}")
stage=$build/tests/bench
out=$build/bench
mkdir -p "$out"
rm -f "$out"/results.txt "$out"/mark "$out"/hook.txt "$out"/readings.txt

for f in bin/Sonaro.exe bin/Kernova8.dll bin/Lexora.dll bin/Panelix.dll tests/winmm.dll tests/hook_bench.exe \
         tests/bench/sonaro_bench.exe tests/bench/empty_hook.exe tests/bench/idle_dialog.exe tests/bench/tick_counter.dll; do
  if [ ! -f "$build/$f" ]; then echo "bench: $build/$f is not built" >&2; exit 1; fi
done
cp -f "$program"/{Sonaro.exe,Kernova8.dll,Lexora.dll,Panelix.dll} "$build/tests/winmm.dll" "$stage/"

if [ "$mode" = ticks ]; then
  (cd "$stage" && WINEDLLOVERRIDES=winmm=n timeout 300 wine explorer /desktop=Bench,1280x800 sonaro_bench.exe \
    "Z:${out//\//\\}" ticks </dev/null >/dev/null 2>"$out/driver.log") || true
  grep -E '^(idle_ticks|#)' "$out/results.txt" 2>/dev/null || echo "bench: the driver left no results" >&2
  exit 0
fi

echo "bench: the hook procedure in-process (hook_bench)"
# The hook benchmark steps the simulated output device (winmm.dll beside it);
# Wine's sound probing talks on stderr, which says nothing here.
(cd "$build/tests" && WINEDLLOVERRIDES=winmm=n wine hook_bench.exe 2>/dev/null) | tee "$out/hook.txt" || true

# CPU time and private memory come from /proc: Wine 8 answers GetProcessTimes
# and GetProcessMemoryInfo with zeros for another process. Each Wine process
# is a Linux process named after its executable; ours carry our prefix.
pid_of() {
  local pid
  for pid in $(pgrep -x "$1" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then echo "$pid"; return; fi
  done
  echo 0
}
# Kernel and user time in clock ticks, as GetProcessTimes would give them.
cpu_ticks() { if [ "$1" -gt 0 ]; then awk '{ print $14 + $15 }' "/proc/$1/stat"; else echo -1; fi; }
# Private memory as Windows counts it (committed, not shared): the process's
# private writable mappings, VmData. Its resident private pages
# (Private_Dirty) swing by about 0.9 MiB while Sonaro sits idle under Wine,
# so they cannot tell a leak.
private_kib() { if [ "$1" -gt 0 ]; then awk '/^VmData:/ { print $2 }' "/proc/$1/status"; else echo -1; fi; }
reading() {
  local sonaro
  sonaro=$(pid_of Sonaro.exe)
  echo "$(cpu_ticks "$(pid_of 'wineserver(64)?')") $(cpu_ticks "$sonaro") $(cpu_ticks "$(pid_of idle_dialog.exe)") $(private_kib "$sonaro")"
}

echo "bench: Sonaro.exe from outside (sonaro_bench; about four minutes)"
(cd "$stage" && WINEDLLOVERRIDES=winmm=n wine explorer /desktop=Bench,1280x800 sonaro_bench.exe "Z:${out//\//\\}" \
  </dev/null >/dev/null 2>"$out/driver.log") &
desktop=$!
# The driver asks for readings through "mark".
deadline=$((SECONDS + 900))
while kill -0 "$desktop" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  if [ -f "$out/mark" ]; then
    echo "$(tr -cd 'a-z0-9-' <"$out/mark") $(reading)" >>"$out/readings.txt"
    rm -f "$out/mark"
  fi
  sleep 0.05
done
if kill -0 "$desktop" 2>/dev/null; then echo "bench: the driver did not finish in time" >&2; exit 1; fi
wait "$desktop" || true
if [ ! -f "$out/results.txt" ]; then echo "bench: the driver left no results" >&2; exit 1; fi

sizes=()
for f in Sonaro.exe Kernova8.dll Lexora.dll Panelix.dll; do sizes+=("$f=$(stat -c %s "$build/bin/$f")"); done

awk -v date="$(date -u +%Y-%m-%d)" -v wine="$(wine --version 2>/dev/null)" -v hz="$(getconf CLK_TCK)" \
    -v sizes="${sizes[*]}" -v hookfile="$out/hook.txt" -v readingfile="$out/readings.txt" '
function verdict(ok) { return ok ? "met" : "**missed**" }
function fmt(x, d) { return sprintf("%." d "f", x) }
BEGIN {
  # hook_bench: a label of 36 characters, then median, p99 and ratio.
  while ((getline line < hookfile) > 0) {
    label = substr(line, 1, 36); sub(/ +$/, "", label)
    split(substr(line, 37), f, " ")
    hook[label] = f[1]
  }
  # name, then CPU ticks of the Wine server, Sonaro and the idle dialog, and
  # the private KiB of Sonaro.
  while ((getline line < readingfile) > 0) {
    split(line, f, " "); server[f[1]] = f[2]; sonaro[f[1]] = f[3]; baseline[f[1]] = f[4]; priv[f[1]] = f[5]
    if (f[1] ~ /^memory-/) series = series (series == "" ? "" : ", ") f[5]
  }
}
/^#/ { notes = notes "\n- " substr($0, 3); next }
# The driver writes Windows line ends; a number with a CR behind it would
# compare as text.
{ sub(/\r$/, ""); r[$1] = $2 + 0 }
END {
  bare = hook["bare CallNextHookEx, mouse move"]; move = hook["hook, mouse move"]
  idle = hook["hook, wheel without combination"]; step = hook["hook, wheel that steps"]
  print "Measured " date " under " wine " on a virtual X screen (1280 x 800), one run."
  print ""
  print "| figure | measured | baseline in the same run | target | result |"
  print "|---|---|---|---|---|"
  if (bare > 0 && idle > 0)  {
    printf "| hook procedure, mouse move | %s µs | bare `CallNextHookEx`: %s µs | ratio ≤ 1.05 | %s (ratio %s) |\n", fmt(move, 4), fmt(bare, 4), verdict(move / bare <= 1.05), fmt(move / bare, 3)
    printf "| hook procedure, qualifying wheel event | %s µs | same hook, wheel without the combination: %s µs | ratio ≤ 1.5 | %s (ratio %s) |\n", fmt(step, 2), fmt(idle, 2), verdict(step / idle <= 1.5), fmt(step / idle, 2)
  } else {
    print "| hook procedure | — | — | — | **hook_bench gave no figures** |"
  }
  added = r["notch_sonaro_ms_median"] - r["notch_empty_hook_ms_median"]
  printf "| wheel notch sent by another process → device changed | median %s ms (p95 %s, %d notches) | same `SendInput` to an empty hook: median %s ms (p95 %s) | added median < 1 ms | %s (added %s ms) |\n", fmt(r["notch_sonaro_ms_median"], 3), fmt(r["notch_sonaro_ms_p95"], 3), r["notch_sonaro_ms_count"], fmt(r["notch_empty_hook_ms_median"], 3), fmt(r["notch_empty_hook_ms_p95"], 3), verdict(r["notch_sonaro_ms_count"] > 0 && added < 1), fmt(added, 3)
  printf "| device change → trailer window visible | median %s ms, max %s ms (%d changes) | — | ≤ 150 ms (monitor period 100 ms) | %s |\n", fmt(r["trailer_ms_median"], 1), fmt(r["trailer_ms_max"], 1), r["trailer_ms_count"], verdict(r["trailer_ms_count"] > 0 && r["trailer_ms_max"] <= 150)
  printf "| wheel notch → trailer window visible | median %s ms (p95 %s, %d notches) | device change → trailer visible: median %s ms | median ≤ 20 ms | %s |\n", fmt(r["notch_trailer_ms_median"], 1), fmt(r["notch_trailer_ms_p95"], 1), r["notch_trailer_ms_count"], fmt(r["trailer_ms_median"], 1), verdict(r["notch_trailer_ms_count"] > 0 && r["notch_trailer_ms_median"] <= 20)
  seconds = r["idle_ms"] / 1000
  sonaroTicks = sonaro["idle-end"] - sonaro["idle-start"]; baseTicks = baseline["idle-end"] - baseline["idle-start"]
  ratio = baseTicks > 0 ? sonaroTicks / baseTicks : 0
  printf "| CPU while idle for %d s (kernel + user time) | %s %% of a core | empty dialog program with the same four timers: %s %% | ratio ≤ 1.2 | %s (ratio %s) |\n", seconds, fmt(100 * sonaroTicks / hz / seconds, 3), fmt(100 * baseTicks / hz / seconds, 3), verdict((baseTicks > 0) && (ratio <= 1.2)), ((baseTicks > 0) ? fmt(ratio, 2) : "—")
  printf "| timer ticks while idle, trailer window hidden (every thread, %d s) | %s a second | empty dialog program with the four timers Sonaro had before: %s a second | fewer than the baseline | %s |\n", r["tick_spell_ms"] / 1000, fmt(r["idle_ticks_sonaro"], 2), fmt(r["idle_ticks_baseline"], 2), verdict(r["idle_ticks_sonaro"] >= 0 && r["idle_ticks_sonaro"] < r["idle_ticks_baseline"])
  growth = priv["memory-end"] - priv["memory-start"]
  printf "| private memory after start and after %d announcements | %s KiB → %s KiB | — | no growth between the two readings | %s (%+d KiB) |\n", r["announcements"], priv["memory-start"], priv["memory-end"], verdict(r["announcements"] >= 1000 && priv["memory-start"] > 0 && growth <= 0), growth
  startRatio = r["start_baseline_ms_median"] > 0 ? r["start_sonaro_ms_median"] / r["start_baseline_ms_median"] : 0
  printf "| start to the splash visible | median %s ms (%d starts) | empty dialog program showing a bitmap: median %s ms | ratio ≤ 1.5 | %s (ratio %s) |\n", fmt(r["start_sonaro_ms_median"], 0), r["start_sonaro_ms_count"], fmt(r["start_baseline_ms_median"], 0), verdict(startRatio > 0 && startRatio <= 1.5), fmt(startRatio, 2)
  n = split(sizes, s, " "); total = 0; list = ""
  for (i = 1; i <= n; i++) { split(s[i], kv, "="); total += kv[2]; list = list (i > 1 ? ", " : "") kv[1] " " kv[2] }
  printf "| the four shipped files | %s bytes (%s) | — | total under 1 MiB | %s |\n", total, list, verdict(total < 1048576)
  if (server["idle-start"] >= 0)
    printf "\nThe Wine server took %s %% of a core over the same idle minute, serving both programs.\n", fmt(100 * (server["idle-end"] - server["idle-start"]) / hz / seconds, 3)
  print "\nPrivate memory of Sonaro every 250 announcements: " series " KiB."
  print "\nCPU time (utime + stime) and private memory (VmData) are read from /proc: under Wine 8, GetProcessTimes and GetProcessMemoryInfo give zeros for another process."
  if (notes != "") print "\nNotes from the driver:" notes
}' "$out/results.txt" | tee "$out/table.md"
