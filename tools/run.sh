#!/usr/bin/env bash
# make run: Sonaro under Wine's virtual desktop (taskbar, icon and balloons
# visible) with the tests' simulated output device, since Wine cannot set the
# device volume. Without a display it runs on a virtual screen, saves a
# screenshot after start-up and ends.
#   tools/run.sh WINDOWS_BUILD_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "$1")
stage=$build/run
shot=$stage/sonaro-start.png

mkdir -p "$stage"
for f in bin/Sonaro.exe bin/Kernova8.dll bin/Lexora.dll bin/Panelix.dll tests/winmm.dll; do
  if [ ! -f "$build/$f" ]; then echo "run: $build/$f is not built" >&2; exit 1; fi
  cp -f "$build/$f" "$stage/"
done

echo "run: Sonaro from $stage under Wine's virtual desktop."
echo "run: Wine has no volume control, so Sonaro steers a simulated output device"
echo "     (the tests' winmm.dll, loaded with WINEDLLOVERRIDES=winmm=n); it starts silent."

if [ -n "${DISPLAY:-}" ]; then
  echo "run: hold Ctrl+Alt and turn the mouse wheel over the Wine desktop; the icon's"
  echo "     menu (right click, bottom right) has the settings, the info and Exit."
  exec "$here/winebench.sh" --display "$build" bash -c \
    'cd "$1" && WINEDLLOVERRIDES=winmm=n wine explorer /desktop=Sonaro,1280x800 Sonaro.exe' _ "$stage"
fi

echo "run: no display; running on a virtual screen for a screenshot."
# The bench starts the virtual screen and ends Wine (and with it Sonaro) on exit.
"$here/winebench.sh" "$build" bash -c '
  cd "$1"
  rm -f "$2"
  WINEDLLOVERRIDES=winmm=n wine explorer /desktop=Sonaro,1280x800 Sonaro.exe </dev/null >/dev/null 2>&1 &
  # The splash (or, on a first run, the settings dialog) covers the middle of
  # the screen: shoot once the middle differs from the desktop above it, both
  # read from one capture.
  middle_differs() {
    import -window root miff:- 2>/dev/null |
      convert - -format "%[pixel:p{640,400}] %[pixel:p{640,100}]" info: 2>/dev/null |
      awk "{ exit !(\$1 != \$2) }"
  }
  for _ in $(seq 150); do
    xwininfo -root -tree 2>/dev/null | grep -q "Wine desktop" && middle_differs && break
    sleep 0.1
  done
  import -window root "$2"
' _ "$stage" "$shot"
if [ -f "$shot" ]; then echo "run: screenshot after start-up: $shot"; else echo "run: no screenshot taken" >&2; exit 1; fi
