#!/bin/sh
# The seam's include rule where include directories cannot hold it: each part
# of the platform layer is compiled with only the directories it may see, so
# a header of another part is not found by name; this refuses the one way
# round that, a relative path out of the part's own folder.
set -eu
cd "$1/platform"
if grep -rnE '#include[[:space:]]*"[^"]*\.\./' include seam testctl core x11 wayland headless; then
  echo "a platform file includes a header by a path out of its own folder" >&2
  exit 1
fi
