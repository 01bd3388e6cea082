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
# The core's rooms see the top of core/ as an include directory, so a room's
# header would also be found as "user32/window.h" from any room; the rooms a
# room builds on are its include directories, and a path into a room is
# refused. The one folder a core file names is the seam's shared/.
if grep -rnE '#include[[:space:]]*"[^"]*/' core | grep -vE '#include[[:space:]]*"shared/'; then
  echo "a core file includes a header by a path into a room; name it by its file name" >&2
  exit 1
fi
