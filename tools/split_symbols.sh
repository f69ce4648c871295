#!/usr/bin/env bash
# Link launcher of the shipped files (cmake/SonaroShipping.cmake): runs the
# link command, then moves the output's debug information to SYMBOLS_DIR and
# strips the output, leaving a debug link to the .debug file behind.
#   tools/split_symbols.sh OBJCOPY SYMBOLS_DIR -- LINK COMMAND...
set -euo pipefail
objcopy=$1 symbols=$2
shift 3
"$@"

output=
previous=
for arg in "$@"; do
  if [ "$previous" = -o ]; then output=$arg; fi
  previous=$arg
done
if [ -z "$output" ]; then echo "split_symbols: no -o in the link command" >&2; exit 1; fi

mkdir -p "$symbols"
debug="$symbols/$(basename "$output").debug"
"$objcopy" --only-keep-debug "$output" "$debug"
# --add-gnu-debuglink records the file's name and checksum only, not its folder.
"$objcopy" --strip-all --add-gnu-debuglink="$debug" "$output"
