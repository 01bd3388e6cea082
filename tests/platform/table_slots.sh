#!/bin/sh
# table_slots.sh <compiler> <include dir>...: a backend table naming every
# slot compiles with <compiler>, and the same table without its last slot
# does not, the compiler saying a slot's default is deleted.
set -u
compiler=$1
shift
source=$(dirname "$0")/table_slots.cpp
includes=""
for dir in "$@"; do includes="$includes -I$dir"; done
# shellcheck disable=SC2086
if ! "$compiler" -std=c++20 -fsyntax-only $includes "$source"; then
  echo "a table naming every slot does not compile" >&2
  exit 1
fi
# shellcheck disable=SC2086
out=$("$compiler" -std=c++20 -fsyntax-only $includes -DLEAVE_A_SLOT_OUT "$source" 2>&1) && {
  echo "a table that leaves a slot out compiles" >&2
  exit 1
}
echo "$out" | grep -q deleted || {
  echo "a table that leaves a slot out fails for another reason:" >&2
  echo "$out" >&2
  exit 1
}
