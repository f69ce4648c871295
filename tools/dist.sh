#!/usr/bin/env bash
# Packs the shipped folder: Sonaro.exe and the three component DLLs, nothing else.
#   tools/dist.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
bin=$(realpath "$1")/bin
out=$(realpath -m "$2")
zip_name=Sonaro-2.0-win64.zip
files=()
for f in Sonaro.exe Kernova8.dll Lexora.dll Panelix.dll; do
  if [ -f "$bin/$f" ]; then files+=("$f"); else echo "dist: $f is not built yet; left out" >&2; fi
done
mkdir -p "$out"
rm -f "$out/$zip_name"
(cd "$bin" && zip -q -X "$out/$zip_name" "${files[@]}")
echo "dist: $out/$zip_name (${files[*]})"
