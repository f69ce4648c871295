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
exec wine "$@"
