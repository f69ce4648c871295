#!/usr/bin/env bash
# Packs what a Windows user downloads, and what we keep to read their crash
# reports:
#   Sonaro-2.0-win64.zip          Sonaro.exe and the three component DLLs,
#                                 LICENSE.txt and README.txt
#   Sonaro-2.0-setup.exe          the per-user installer of the same four files
#   Sonaro-2.0-win64-symbols.zip  their debug information (<file>.debug)
# Fails, packing nothing, when any of them is missing.
#   tools/dist.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
version=2.0
shipped=(Sonaro.exe Kernova8.dll Lexora.dll Panelix.dll)
# Made by the build from LICENSE and src/windows/installer/README.txt.
docs=(LICENSE.txt README.txt)
zip_name=Sonaro-$version-win64.zip
symbols_name=Sonaro-$version-win64-symbols.zip
installer_name=Sonaro-$version-setup.exe

missing=()
for f in "${shipped[@]}"; do
  [ -f "$build/bin/$f" ] || missing+=("bin/$f")
  [ -f "$build/symbols/$f.debug" ] || missing+=("symbols/$f.debug")
done
for f in "${docs[@]}"; do
  [ -f "$build/docs/$f" ] || missing+=("docs/$f")
done
[ -f "$build/installer/$installer_name" ] || missing+=("installer/$installer_name")
if [ ${#missing[@]} -ne 0 ]; then
  echo "dist: missing in $build: ${missing[*]}" >&2
  echo "dist: nothing packed; build them first (make dist builds them)" >&2
  exit 1
fi

mkdir -p "$out"
rm -f "$out/$zip_name" "$out/$symbols_name" "$out/$installer_name"
(cd "$build/bin" && zip -q -X "$out/$zip_name" "${shipped[@]}")
(cd "$build/docs" && zip -q -X "$out/$zip_name" "${docs[@]}")
(cd "$build/symbols" && zip -q -X "$out/$symbols_name" "${shipped[@]/%/.debug}")
cp "$build/installer/$installer_name" "$out/"

for f in "$zip_name" "$installer_name" "$symbols_name"; do
  printf 'dist: %-32s %9d bytes\n' "$out/$f" "$(stat -c %s "$out/$f")"
done
