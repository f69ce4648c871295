#!/usr/bin/env bash
# Runs a command inside Sonaro's Wine bench: a Wine prefix of its own under the
# build folder, one wineserver for the whole command, and a virtual X screen
# when there is no display. Everything it starts it stops again.
#
#   tools/winebench.sh BUILD_DIR COMMAND [ARG...]
set -euo pipefail

build_dir=$(realpath -m "$1"); shift
mkdir -p "$build_dir"

# Without a display, start our own X server for the whole run.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$build_dir" "$@"
fi

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64

stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT

# Bump when the prefix's settings below change, so old prefixes are remade.
ready_mark="$WINEPREFIX/.sonaro-ready-3"
if [ ! -f "$ready_mark" ]; then
  rm -rf "$WINEPREFIX"
  echo "winebench: creating the Wine prefix $WINEPREFIX"
  # No Mono or Gecko installers: nothing here needs them, and they would ask.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
  # A crashing test must fail, not wait for someone to close Wine's crash dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f </dev/null >/dev/null 2>&1 || true
  # Unmanaged windows: with no window manager on a virtual screen, Wine waits
  # about 2 s for each managed window it hides; tests hide many.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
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
# waits for it for ever.
wineserver -p </dev/null >/dev/null 2>&1 &
wineboot </dev/null >/dev/null 2>&1

"$@"
