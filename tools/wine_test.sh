#!/usr/bin/env bash
# ctest's emulator for the Windows tests (set in cmake/mingw-w64-x86_64.cmake):
# runs one test executable under Wine, but only inside Sonaro's Wine bench.
# Outside it, `wine` would use the user's own prefix and screen, and the first
# launch could leave Wine's services holding ctest's pipe, so that ctest waits
# for ever; it fails at once instead and says what to run.
#   tools/wine_test.sh PROGRAM.exe [ARG...]
set -euo pipefail

bench=${SONARO_WINEBENCH:-}
program=$(realpath -m "$1")
if [ -z "$bench" ] || [ "${WINEPREFIX:-}" != "$bench/wineprefix" ] || [[ "$program" != "$bench"/* ]]; then
  here=$(dirname "$(realpath "$0")")
  build=${program%/tests/*}
  echo "wine_test: Sonaro's Windows tests run only inside its Wine bench (a prefix, a server" >&2
  echo "and a virtual screen of their own). Run one of:" >&2
  echo "  make test-windows" >&2
  echo "  $here/winebench.sh $build ctest --preset windows [ctest options]" >&2
  exit 1
fi
# Now and then Wine ends a test program before it has run a line of its own:
# a failure within a fraction of a second, with no output at all (seen a few
# times on a busy machine). Such a start is tried once more, and said so; a
# program that printed anything is never run a second time.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  set +e
  wine "$@" 2>&1 | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" -eq 2 ]; then
    exit "$status"
  fi
  echo "wine_test: Wine ended $(basename "$program") at once with status $status and no output; starting it once more" >&2
done
