#!/usr/bin/env bash
# Installs the framework from the build tree into a fresh prefix and builds an
# application against it with find_package(oglw).
set -euo pipefail
build=$1 source=$2 work=$3 compiler=$4 linker_flags=${5:-}
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" >/dev/null
cmake --build "$work/build" >/dev/null
test -x "$work/build/consumer"
echo "consumer built against $work/prefix"
