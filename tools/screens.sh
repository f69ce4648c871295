#!/usr/bin/env bash
# make screens: the real Sonaro.exe in Wine's virtual desktop (1280 x 800, with
# a taskbar), driven through every surface it shows by
# tests/windows/screens/screens_driver.exe, with a screenshot of each, in
# English and German where it has text. Runs inside the Wine bench
# (tools/winebench.sh), on its virtual screen.
#   tools/screens.sh WINDOWS_BUILD_DIR OUT_DIR
# With SCREENS_DPI=144 (or 192, ...) in the environment the pictures are taken
# at that screen dpi, and the README's pictures are not cut from them; the
# prefix is put back to its own dpi afterwards.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
stage=$build/tests/screens

for f in bin/Sonaro.exe bin/Kernova8.dll bin/Lexora.dll bin/Panelix.dll tests/winmm.dll tests/screens/screens_driver.exe; do
  if [ ! -f "$build/$f" ]; then echo "screens: $build/$f is not built" >&2; exit 1; fi
done
cp -f "$build"/bin/{Sonaro.exe,Kernova8.dll,Lexora.dll,Panelix.dll} "$build/tests/winmm.dll" "$stage/"
rm -rf "$out"
mkdir -p "$out"

dpi=${SCREENS_DPI:-}
if [ -n "$dpi" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  trap "wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1 || true" EXIT
fi

(cd "$stage" && WINEDLLOVERRIDES=winmm=n wine explorer /desktop=Sonaro,1280x800 screens_driver.exe "Z:${out//\//\\}" \
  </dev/null >/dev/null 2>"$build/tests/screens/driver.log") &
desktop=$!

# The driver asks for each picture through a file named "request".
deadline=$((SECONDS + 300))
while kill -0 "$desktop" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  if [ -f "$out/request" ]; then
    name=$(tr -cd 'a-z0-9-' <"$out/request")
    import -window root "$out/$name.png"
    echo "screens: $name.png"
    rm -f "$out/request"
  fi
  sleep 0.05
done
if kill -0 "$desktop" 2>/dev/null; then
  echo "screens: the driver did not finish in time" >&2
  exit 1
fi
wait "$desktop" || true
if [ "$(cat "$out/finished" 2>/dev/null)" != 0 ]; then
  grep '^screens:' "$build/tests/screens/driver.log" >&2 || true
  echo "screens: a surface did not show (see above); pictures so far are in $out" >&2
  exit 1
fi
rm -f "$out/finished"
echo "screens: $(ls "$out" | wc -l) pictures in $out"

# The README's pictures (docs/screenshots/windows): each surface cut from its shot.
if [ -n "$dpi" ]; then exit 0; fi
mkdir -p "$out/docs"
crop() { convert "$out/$1.png" -crop "$2" +repage -strip -define png:exclude-chunks=date,time "$out/docs/$3.png"; }
crop settings-en 420x426+429+176 settings-en
crop settings-de 420x426+429+186 settings-de
crop trailer-middle-en 440x130+840+670 trailer
crop balloon-en 440x130+840+670 balloon
crop menu-en 330x190+950+615 menu
echo "screens: the README's pictures in $out/docs"
