#!/usr/bin/env bash
# Runs a command inside Sonaro's Wine bench: a Wine prefix of its own under the
# build folder, one wineserver for the whole command, and a virtual X screen of
# its own, even when a display is set, so that tests never move the user's
# cursor, send input to the user's windows or take the foreground. Everything
# it starts it stops again.
#
#   tools/winebench.sh [--display] BUILD_DIR COMMAND [ARG...]
#
# --display uses the user's display instead (make run).
set -euo pipefail

use_display=0
if [ "${1:-}" = --display ]; then
  use_display=1
  shift
fi
build_dir=$(realpath -m "$1"); shift
mkdir -p "$build_dir"

# One bench per build folder at a time: the second one's `wineserver -k`
# would end the first one's programs half-way.
exec 9>"$build_dir/.winebench.lock"
if ! flock -n 9; then
  echo "winebench: another bench is running on $build_dir; waiting for it" >&2
  flock 9
fi

scratch=$(mktemp -d)
xvfb_pid=
stop_all() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_all EXIT
# Ended from outside, still stop Wine and the screen.
trap 'exit 130' INT TERM HUP

if [ "$use_display" -eq 0 ] || [ -z "${DISPLAY:-}" ]; then
  # A cookie for our clients only, valid for whatever display number the
  # server picks (-displayfd picks a free one without racing other benches).
  export XAUTHORITY="$scratch/Xauthority"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  echo "ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" | xauth -q -f "$XAUTHORITY" nmerge - 2>/dev/null
  Xvfb -displayfd 8 -screen 0 1280x800x24 -nolisten tcp -auth "$XAUTHORITY" \
    8>"$scratch/display" 9>&- </dev/null >/dev/null 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$scratch/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "winebench: the virtual X screen did not start:" >&2
      cat "$scratch/xvfb.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  if [ ! -s "$scratch/display" ]; then echo "winebench: the virtual X screen did not start in time" >&2; exit 1; fi
  export DISPLAY=":$(head -n1 "$scratch/display")"
fi

# The bench speaks English whatever the user's locale, so that tests and
# pictures see the same texts everywhere; on the user's display (make run)
# Sonaro speaks the user's language.
if [ "$use_display" -eq 0 ]; then
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset LANGUAGE
fi

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
# Tells tools/wine_test.sh (ctest's emulator) that it runs inside this bench.
export SONARO_WINEBENCH="$build_dir"

# Bump when the prefix's settings below change, so old prefixes are remade.
ready_mark="$WINEPREFIX/.sonaro-ready-3"
if [ ! -f "$ready_mark" ]; then
  rm -rf "$WINEPREFIX"
  echo "winebench: creating the Wine prefix $WINEPREFIX"
  # No Mono or Gecko installers: nothing here needs them, and they would ask.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >/dev/null 2>&1 9>&-
  wineserver -w
  # A crashing test must fail, not wait for someone to close Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 9>&-
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f </dev/null >/dev/null 2>&1 9>&- || true
  # Unmanaged windows: with no window manager on a virtual screen, Wine waits
  # about 2 s for each managed window it hides; tests hide many.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 9>&-
  # Wine's own Tahoma stands in for the dialog font ("MS Shell Dlg") and
  # Marlett draws the caption buttons; this Wine build does not find them in
  # its data folder, and without them dialogs come out in a wider font.
  cp -f /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  touch "$ready_mark"
fi

# One persistent server, detached from every pipe of ours, and Wine's own
# services started now: otherwise they inherit a test's output pipe and ctest
# waits for it for ever. Neither holds the bench's lock.
wineserver -p </dev/null >/dev/null 2>&1 9>&- &
wineboot </dev/null >/dev/null 2>&1 9>&-

# The tests' simulated output device goes to the prefix's system folder:
# Sonaro loads winmm.dll from there only, and Wine takes this copy instead of
# its own only where a test asks for it (WINEDLLOVERRIDES=winmm=n).
if [ -f "$build_dir/tests/winmm.dll" ]; then
  cp -f "$build_dir/tests/winmm.dll" "$WINEPREFIX/drive_c/windows/system32/winmm.dll"
fi

"$@"
