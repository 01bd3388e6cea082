#!/usr/bin/env bash
# The installed framework as an application's authors use it. This build is
# installed into a fresh prefix, and the same sources are built the other
# way (shared when this build is static, and the reverse) and packaged with
# cpack: its .deb packages are unpacked into a scratch root (dpkg-deb -x,
# nothing installed on the system) and its .tar.gz must hold the same files.
# Against each a game and its test are built with CMake (find_package(oglw))
# and with pkg-config, and run on the headless desktop; the two wrong ways
# to link the test must fail to link, each with the message that says what
# to do; and the installed headers are the public ones staged in the tree,
# each compiling on its own. Last, a game that builds the framework as a
# part of itself (FetchContent) gets none of its suites, benchmarks or
# install rules, keeps its own build type and needs no GoogleTest.
# Against the .deb packages the game also runs full screen on a private X
# server without an 800 x 600 mode: scaled, between black bars.
#   package_test.sh <build dir> <source dir> <consumer dir> <work dir> <c compiler> <c++ compiler> [<linker flags>]
# The linker flags are this build's own (its sanitizers); the other build
# has none.
set -euo pipefail
build=$1 source=$2 consumer=$3 work=$4 cc=$5 cxx=$6 linker_flags=${7:-}
jobs=4
rm -rf "$work"
mkdir -p "$work"
log=$work/step.log
# shellcheck source=../../scripts/lib.sh
source "$source/scripts/lib.sh"
# The game started on the X server, and the server: both end with the test.
game_pid=""
finish() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  stop_xvfb
}
trap finish EXIT

fail() {
  echo "package test: $*" >&2
  [ -s "$log" ] && tail -n 40 "$log" >&2
  exit 1
}
step() {
  "$@" >"$log" 2>&1 || fail "failed: $*"
}
# Runs a program as a user would, with no display: bounded, and with stdout
# and stderr in the log.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET timeout 120 "$@" >"$log" 2>&1 || fail "$* ended with $?"
}
# expect_link_failure <what> <message> <command...>: the command fails, and
# the linker said <message>.
expect_link_failure() {
  local what=$1 message=$2
  shift 2
  if "$@" >"$log" 2>&1; then fail "$what linked; it must not"; fi
  grep -qF "$message" "$log" || fail "$what did not fail with: $message"
}

if grep -q '^BUILD_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt"; then
  this=shared other=static
else
  this=static other=shared
fi
step cmake --install "$build" --prefix "$work/$this"
step cmake -S "$source" -B "$work/build-$other" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DBUILD_SHARED_LIBS=$([ $other = shared ] && echo ON || echo OFF) -DOGLW_BUILD_TESTS=OFF -DOGLW_BUILD_BENCH=OFF -DOGLW_BUILD_EXAMPLES=OFF
step cmake --build "$work/build-$other" -j $jobs
step cpack --config "$work/build-$other/CPackConfig.cmake" -B "$work/packages"
debs=("$work"/packages/*.deb)
if [ $other = shared ]; then expected="liboglw-dev liboglw0"; else expected="liboglw-dev"; fi
[ "$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Package; done | sort | xargs)" = "$expected" ] ||
  fail "the packages are not $expected: ${debs[*]}"
root=$work/root
for deb in "${debs[@]}"; do step dpkg-deb -x "$deb" "$root"; done
[ -d "$root/usr/include/oglw" ] || fail "the packages hold no headers under /usr/include"
mkdir -p "$work/archive"
step tar -xzf "$work"/packages/oglw-*-Linux.tar.gz -C "$work/archive"
archive_files=$(cd "$work"/archive/oglw-*-Linux && find . -type f | sort)
deb_files=$(cd "$root/usr" && find . -type f | sort)
[ "$archive_files" = "$deb_files" ] || fail "the .tar.gz and the .deb packages differ:
$(diff <(echo "$deb_files") <(echo "$archive_files"))"

# The public headers as the tree stages them, by their installed names.
staged=$(cd "$build/include" && find framework platform headless -path '*/oglw/*' -name '*.h' | sed 's|^[a-z]*/||' | sort)
internal=$(cd "$build/include/internal" && find oglw -name '*.h' | sort)

# The pixel at x, y of the screen read into $work/screen.rgb, as "R G B".
screen_pixel() {
  od -An -tu1 -j $((($2 * 1280 + $1) * 3)) -N3 "$work/screen.rgb" | xargs
}
# screen_near <x> <y> <r> <g> <b>: the pixel is that colour, give or take 8.
screen_near() {
  local pixel want=("$3" "$4" "$5") i
  read -r -a pixel <<<"$(screen_pixel "$1" "$2")"
  [ ${#pixel[@]} -eq 3 ] || return 1
  for i in 0 1 2; do
    [ $((pixel[i] - want[i])) -le 8 ] && [ $((want[i] - pixel[i])) -le 8 ] || return 1
  done
}
# scaled_full_screen <game>: started with --fullscreen on a 1280 x 720
# screen, which has no 800 x 600 mode, the game keeps the screen's mode and
# shows its picture scaled to 960 x 720 from x = 160: its clear colour
# between black bars. Escape ends it with exit code 0.
scaled_full_screen() {
  local game=$1 i code=0
  [ -n "${DISPLAY:-}" ] && [ -n "${OGLW_XVFB_PID:-}" ] || start_xvfb 1280x720x24 || fail "no Xvfb"
  env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET OGLW_BACKEND=x11 timeout 120 "$game" --fullscreen stay >"$log" 2>&1 &
  game_pid=$!
  for i in $(seq 1 600); do
    xwd -root -silent | convert xwd:- -depth 8 rgb:"$work/screen.rgb" 2>/dev/null &&
      screen_near 640 360 0 128 255 && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  for y in 5 360 715; do
    for x in 5 158 1122 1274; do
      screen_near $x $y 0 0 0 || fail "$game --fullscreen: no black bar at $x, $y: $(screen_pixel $x $y)"
    done
    for x in 165 640 1115; do
      screen_near $x $y 0 128 255 || fail "$game --fullscreen: not the game's colour at $x, $y: $(screen_pixel $x $y)"
    done
  done
  # Held until the game ends, so that a frame's poll sees it.
  xdotool keydown Escape
  wait "$game_pid" || code=$?
  game_pid=""
  xdotool keyup Escape
  [ $code -eq 0 ] || fail "$game --fullscreen ended with $code"
}

declare -A prefixes=([$this]=$work/$this [$other]=$root/usr)
for kind in static shared; do
  prefix=${prefixes[$kind]}
  flags=$([ $kind = $this ] && echo "$linker_flags" || true)

  # -- the headers: exactly the public ones, each whole on its own -----------
  installed=$(cd "$prefix/include" && find . -type f | sed 's|^\./||' | sort)
  [ "$installed" = "$staged" ] || fail "$kind: the installed headers are not the staged public ones:
$(diff <(echo "$staged") <(echo "$installed"))"
  for header in $internal; do
    [ ! -e "$prefix/include/$header" ] || fail "$kind: the internal $header is installed"
  done
  for header in $installed; do
    echo "#include <$header>" >"$work/header.cpp"
    step "$cxx" -std=c++20 -fsyntax-only -I"$prefix/include" "$work/header.cpp"
  done

  # -- CMake --------------------------------------------------------------------
  out=$work/cmake-$kind
  step cmake -S "$consumer" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags"
  step cmake --build "$out" -j $jobs
  expect_link_failure "$kind, CMake: a test linking oglw::oglw" \
    "undefined reference to \`oglw_tests_link_oglw_testing_instead_of_oglw'" \
    cmake --build "$out" --target test_linking_the_application
  expect_link_failure "$kind, CMake: a test linking oglw::oglw and oglw::testing" \
    "multiple definition of \`oglw_link_oglw_or_oglw_testing_not_both'" \
    cmake --build "$out" --target test_linking_both

  # -- pkg-config ---------------------------------------------------------------
  pc=$work/pkg-config-$kind
  mkdir -p "$pc"
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  version=$(pkg-config --modversion oglw)
  # shellcheck disable=SC2046  # pkg-config's words are separate arguments
  {
    step "$cxx" -std=c++20 -o "$pc/game" "$consumer/game.cpp" $(pkg-config --cflags --libs oglw) $flags
    step "$cxx" -std=c++20 -DEXPECTED_VERSION="\"$version\"" -o "$pc/game_test" "$consumer/game.cpp" \
      "$consumer/game_test.cpp" $(pkg-config --cflags --libs oglw-testing gtest_main) $flags
    expect_link_failure "$kind, pkg-config: a test linking oglw" \
      "undefined reference to \`oglw_tests_link_oglw_testing_instead_of_oglw'" \
      "$cxx" -std=c++20 -DEXPECTED_VERSION="\"$version\"" -o "$pc/wrong" "$consumer/game.cpp" \
      "$consumer/game_test.cpp" $(pkg-config --cflags --libs oglw gtest_main) $flags
    expect_link_failure "$kind, pkg-config: a test linking oglw and oglw-testing" \
      "multiple definition of \`oglw_link_oglw_or_oglw_testing_not_both'" \
      "$cxx" -std=c++20 -DEXPECTED_VERSION="\"$version\"" -o "$pc/wrong" "$consumer/game.cpp" \
      "$consumer/game_test.cpp" $(pkg-config --cflags --libs oglw oglw-testing gtest_main) $flags
  }
  unset PKG_CONFIG_PATH

  # -- the programs ---------------------------------------------------------------
  for dir in "$out" "$pc"; do
    # CMake's programs find a shared framework by their run path; the
    # pkg-config ones are told where it is.
    [ "$dir" = "$pc" ] && export LD_LIBRARY_PATH=$prefix/lib
    needed=$(readelf -d "$dir/game" | grep -c 'NEEDED.*liboglw_' || true)
    if [ $kind = shared ]; then
      [ "$needed" -gt 0 ] || fail "$dir/game does not load the shared framework"
    else
      [ "$needed" -eq 0 ] || fail "$dir/game loads a shared framework from a static install"
    fi
    # The game and its test run from the folder of the game's picture.
    cp "$consumer/picture.bmp" "$dir/"
    cd "$dir"
    # Nobody answers the game's options dialog, under the game's own
    # caption: the desktop closes it, and the game ends with exit code 0.
    OGLW_BACKEND=headless run ./game
    grep -q 'for the box "Consumer game"; closing it' "$log" || fail "$dir/game did not show its own options dialog"
    # Started from the command line: no dialog, its three frames, exit code 0.
    OGLW_BACKEND=headless run ./game --windowed --samples 4
    ! grep -q 'for the box' "$log" || fail "$dir/game --windowed --samples 4 showed a box: $(cat "$log")"
    run ./game_test --gtest_brief=1
    # Without its picture: exit code 1, and the error box's text on stderr.
    mkdir -p "$work/no-picture"
    cd "$work/no-picture"
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET OGLW_BACKEND=headless timeout 120 "$dir/game" --windowed \
      >"$log" 2>"$work/stderr" || code=$?
    [ $code -eq 1 ] || fail "$dir/game without its picture ended with $code, not 1"
    grep -qF "Can't load texture file" "$work/stderr" || fail "$dir/game without its picture said: $(cat "$work/stderr")"
    if [ $kind = $other ]; then
      cd "$dir"
      scaled_full_screen ./game
    fi
    cd "$work"
    unset LD_LIBRARY_PATH
  done
  echo "$kind: built with CMake and pkg-config against $prefix; game and test run; wrong links refused"
done

# -- inside another project ------------------------------------------------------
sub=$work/subproject
step cmake -S "$consumer/../subproject" -B "$sub" -DOGLW_SOURCE_DIR="$source" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_EXE_LINKER_FLAGS="$linker_flags"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$sub/CMakeCache.txt")
[ -z "$build_type" ] || fail "the framework set the project's build type to $build_type"
step cmake --build "$sub" --target help
for target in paddleball skybox demo_test package_test bench_bmp_decode; do
  ! grep -qx "\.\.\. $target" "$log" || fail "inside another project the framework builds $target"
done
[ ! -e "$sub/_deps/oglw-build/CTestTestfile.cmake" ] || fail "inside another project the framework adds its tests"
step cmake --build "$sub" -j $jobs
step cmake --install "$sub" --prefix "$work/subproject-install"
[ ! -e "$work/subproject-install/include/oglw" ] || fail "the project's install installs the framework's headers"
cp "$consumer/picture.bmp" "$sub/"
cd "$sub"
OGLW_BACKEND=headless run ./game
grep -q 'for the box "Consumer game"; closing it' "$log" || fail "$sub/game did not show its options dialog"
cd "$work"
echo "inside another project: no suites, benchmarks, demo or install rules; its build type kept; the game runs"
