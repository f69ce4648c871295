#!/usr/bin/env bash
# Packs the downloads of the build at hand into a folder of its own (as
# `make dist` does) and checks the zip: the four shipped files, LICENSE.txt
# (the repository's LICENSE) and README.txt, both with Windows line ends.
#   check_zip.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sonaro-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check_zip: $*" >&2; exit 1; }

"$root/tools/dist.sh" "$build" "$work/dist" >/dev/null
zip="$work/dist/Sonaro-2.0-win64.zip"
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "Kernova8.dll LICENSE.txt Lexora.dll Panelix.dll README.txt Sonaro.exe " ] || fail "the zip holds: $listed"

unzip -q "$zip" LICENSE.txt README.txt -d "$work/unpacked"
for f in LICENSE.txt README.txt; do
  lines=$(wc -l <"$work/unpacked/$f")
  crlf=$(grep -c $'\r$' "$work/unpacked/$f" || true)
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$f: $crlf of $lines lines end in CR LF"
done
tr -d '\r' <"$work/unpacked/LICENSE.txt" | cmp -s - "$root/LICENSE" || fail "LICENSE.txt is not the repository's LICENSE"
echo "check_zip: $listed"
