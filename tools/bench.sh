#!/usr/bin/env bash
# Sonaro's benchmarks; `make bench` runs this inside the Wine bench
# (tools/winebench.sh), so Wine's server is already up.
#
#   tools/bench.sh BUILD_DIR
set -euo pipefail

build_dir=$(realpath "$1")
cmake --build "$build_dir" --target hook_bench >/dev/null

# The hook benchmark steps the tests' simulated output device (winmm.dll
# beside it); Wine's sound probing talks on stderr, which says nothing here.
cd "$build_dir/tests"
WINEDLLOVERRIDES=winmm=n wine hook_bench.exe 2>/dev/null
