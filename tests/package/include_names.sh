#!/usr/bin/env bash
# Every header of the framework and of the platform is included by its
# installed name, <oglw/...>. Any other name fails to compile, since no
# include path holds the source folders, except one: a quoted name that
# finds the header beside the including file ("shell.h" from shell/). This
# refuses that one.
#   include_names.sh <source dir> <staged include dir>
set -euo pipefail
source=$1 staged=$2
cd "$source"

declare -A named
while IFS= read -r link; do
  named[$(realpath "$link")]=${link#*/oglw/}
done < <(find "$staged" -path '*/oglw/*' -name '*.h')
# The Windows build's mapping, staged only there.
for header in platform/windows/*.h; do
  named[$(realpath "$header")]=$(basename "$header")
done

status=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  while IFS= read -r name; do
    [ -f "$dir/$name" ] || continue
    target=$(realpath "$dir/$name")
    if [ -n "${named[$target]:-}" ]; then
      echo "$file: includes \"$name\"; name it <oglw/${named[$target]}>" >&2
      status=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
exit $status
