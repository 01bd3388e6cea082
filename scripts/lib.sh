# Shared by the scripts in this folder: the Debian packages the project needs,
# one list per purpose, and a private X server.

# Building the demo and running it on a display, whatever the backends: the
# compilers and build tools, the development files of the libraries the core
# links (GL, EGL and GLU, FreeType and fontconfig), Mesa's GL drivers, and
# the faces fontconfig gives for the Windows font names. The headless
# backend needs nothing more.
OGLW_BUILD_PACKAGES=(
  cmake make gcc g++ pkg-config
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libfreetype-dev libfontconfig-dev fonts-liberation
)

# The X11 backend's development files: Xlib and the extensions it uses (GLX
# comes with libgl-dev).
OGLW_X11_BUILD_PACKAGES=(
  libx11-dev libxi-dev libxrandr-dev libxft-dev libxext-dev libxss-dev
)

# The Wayland backend's: libwayland and its protocols, xkbcommon, cairo.
OGLW_WAYLAND_BUILD_PACKAGES=(
  libwayland-dev wayland-protocols libxkbcommon-dev libcairo2-dev
)

# Running the demo without a display: a private X server, keys typed into
# it, and its screen read back (xwd) and saved as a picture.
OGLW_NO_DISPLAY_PACKAGES=(
  xvfb xdotool x11-utils x11-apps imagemagick
)

# The test suites, besides the two lists above: GoogleTest, Doxygen for the
# API reference (its warnings fail the run), and dpkg-shlibdeps (dpkg-dev)
# for the dependencies of the .deb packages the package test makes. The
# suites that need more bring their own lists below.
OGLW_TEST_PACKAGES=(
  libgtest-dev doxygen dpkg-dev
)

# The end-to-end suites (labels e2e and wayland): a window manager and Xorg's
# dummy driver for real display-mode switches, xrandr, and the compositors
# the Wayland suites run on with their tools (sway with XWayland, weston;
# keys from wtype, screenshots from grim, sway's tree read with jq).
OGLW_E2E_PACKAGES=(
  x11-xserver-utils openbox xserver-xorg-core xserver-xorg-video-dummy
  sway xwayland wtype grim jq weston
)

# The sanitizer build: clang (its runtime is resolved apart, see
# clang_runtime_package).
OGLW_SANITIZER_PACKAGES=(
  clang
)

# What the frame-rate benchmark counts with: instructions (callgrind) and
# system calls (perf, else strace); SDL2, the peer framework it compares with.
OGLW_BENCH_PACKAGES=(
  valgrind linux-perf strace libsdl2-dev
)

# The Windows builds: the mingw-w64 cross compilers, and Wine to run what
# they build. The 32-bit build runs on the i386 Wine, which needs the i386
# GL and X libraries beside it.
OGLW_WINDOWS_PACKAGES=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64
  wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  libxcomposite1:i386 libxcursor1:i386 libxfixes3:i386 libxi6:i386 libxinerama1:i386
  libxrandr2:i386 libxrender1:i386 libxxf86vm1:i386
)

# Runs a command as root: itself when we are root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get update, at most once per script: the package lists are then fresh
# for the installs and for the apt-cache questions after it. Prints nothing
# on standard output, so it may run inside $(...).
apt_update_once() {
  [ -n "${OGLW_APT_UPDATED:-}" ] && return 0
  echo "== reading Debian's package lists (apt-get update) ==" >&2
  as_root apt-get update -qq >&2
  OGLW_APT_UPDATED=1
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# install_packages <why> <package>...: installs whichever of the packages
# are missing, saying first what they are for and which they are, and
# letting apt-get tell how far it has come (a first install takes minutes).
install_packages() {
  local why=$1 missing=() p
  shift
  for p in "$@"; do
    package_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "== installing, for $why: ${missing[*]} =="
  apt_update_once
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends \
    "${missing[@]}" | grep -E '^(Get:|Setting up|Unpacking)' || true
  # The pipe hides apt-get's own status: ask dpkg what it has now.
  for p in "${missing[@]}"; do
    package_installed "$p" || { echo "could not install $p" >&2; return 1; }
  done
}

# Prints the package of the sanitizer and libFuzzer runtime for the clang
# that the sanitizer build runs: libclang-rt-N-dev for clang N (14 on Debian
# 12). N comes from the installed clang, else from the clang package apt
# would install. Prints nothing on a release that has no such package
# (there the runtime comes with clang's own dependencies); fails when there
# is no clang at all.
clang_runtime_package() {
  local major package
  major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1 || true)
  if [ -z "$major" ]; then
    apt_update_once
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1 || true)
  fi
  if [ -z "$major" ]; then
    echo "clang_runtime_package: no clang installed and none to install" >&2
    return 1
  fi
  package="libclang-rt-$major-dev"
  if ! package_installed "$package" && ! apt-cache show "$package" >/dev/null 2>&1; then
    apt_update_once
    apt-cache show "$package" >/dev/null 2>&1 || return 0
  fi
  echo "$package"
}

# backend_chosen <X11|WAYLAND|HEADLESS> [cmake arguments...]: whether a
# configuration with these arguments builds the backend. Each is built
# unless -DOGLW_BACKEND_<name>=OFF (or another false value) is among them.
backend_chosen() {
  local name=$1 arg value=ON
  shift
  for arg in "$@"; do
    case $arg in
      -DOGLW_BACKEND_"$name"=* | -DOGLW_BACKEND_"$name":BOOL=*) value=${arg#*=} ;;
    esac
  done
  case ${value^^} in
    OFF | 0 | NO | FALSE | N | IGNORE | NOTFOUND) return 1 ;;
  esac
}

# install_run_packages [--no-display] [cmake arguments...]: what building and
# running the demo needs, for the backends the arguments choose:
# OGLW_BUILD_PACKAGES and each chosen backend's list, and with
# `--no-display` OGLW_NO_DISPLAY_PACKAGES too.
install_run_packages() {
  local display=yes
  if [ "${1:-}" = --no-display ]; then
    display=no
    shift
  fi
  install_packages "building the framework and the demo" "${OGLW_BUILD_PACKAGES[@]}"
  if backend_chosen X11 "$@"; then
    install_packages "building the X11 backend" "${OGLW_X11_BUILD_PACKAGES[@]}"
  fi
  if backend_chosen WAYLAND "$@"; then
    install_packages "building the Wayland backend" "${OGLW_WAYLAND_BUILD_PACKAGES[@]}"
  fi
  if [ "$display" = no ]; then
    install_packages "running without a display (a private X server, its keys and screenshots)" \
      "${OGLW_NO_DISPLAY_PACKAGES[@]}"
  fi
}

# What the default build's suites need: everything the run needs without a
# display, and OGLW_TEST_PACKAGES.
install_test_packages() {
  install_run_packages --no-display
  install_packages "the test suites (GoogleTest), the API reference (Doxygen) and the .deb packages (dpkg-dev)" \
    "${OGLW_TEST_PACKAGES[@]}"
}

install_e2e_packages() {
  install_packages "the end-to-end suites (a window manager, Xorg's dummy driver, sway, weston)" \
    "${OGLW_E2E_PACKAGES[@]}"
}

install_bench_packages() {
  install_packages "the frame-rate benchmark's counts and peer (callgrind, perf, strace, SDL2)" "${OGLW_BENCH_PACKAGES[@]}"
}

# OGLW_SANITIZER_PACKAGES, and the runtime of the clang just installed.
install_sanitizer_packages() {
  local runtime
  install_packages "the sanitizer build (clang)" "${OGLW_SANITIZER_PACKAGES[@]}"
  runtime=$(clang_runtime_package)
  if [ -n "$runtime" ]; then install_packages "the sanitizers' runtime and libFuzzer" "$runtime"; fi
}

# Installs OGLW_WINDOWS_PACKAGES, first adding the i386 architecture to dpkg
# when it is not there yet (its package lists are then read anew).
install_windows_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "== adding the i386 architecture, for the 32-bit Wine =="
    as_root dpkg --add-architecture i386
    OGLW_APT_UPDATED=""
  fi
  install_packages "the Windows builds (mingw-w64) and running them (Wine)" "${OGLW_WINDOWS_PACKAGES[@]}"
}

# Starts Xvfb with the given screen ("1024x768x24") on a display it picks
# itself (-displayfd), exports DISPLAY and remembers the server's PID in
# OGLW_XVFB_PID. The server dies with the shell that started it, however
# that ends.
start_xvfb() {
  local screen=${1:-1024x768x24}
  local numbers n i
  local with_parent=()
  setpriv --help 2>/dev/null | grep -q -- --pdeathsig && with_parent=(setpriv --pdeathsig KILL)
  numbers=$(mktemp)
  "${with_parent[@]}" Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
  OGLW_XVFB_PID=$!
  # It writes its display number, then a newline, once it takes clients.
  for i in $(seq 1 600); do
    if read -r n <"$numbers" 2>/dev/null && [ -n "$n" ]; then
      rm -f "$numbers"
      export DISPLAY=":$n"
      for i in $(seq 1 600); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      break
    fi
    kill -0 "$OGLW_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numbers"
  stop_xvfb
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${OGLW_XVFB_PID:-}" ]; then
    kill "$OGLW_XVFB_PID" 2>/dev/null || true
    wait "$OGLW_XVFB_PID" 2>/dev/null || true
    OGLW_XVFB_PID=""
  fi
}

# Marks every process started from here on (through the environment they
# inherit), so that the ones still running at the end can be told from
# everybody else's on the machine.
mark_processes() {
  OGLW_RUN_MARK="oglw-run-$$-$(date +%s%N)"
  export OGLW_RUN_MARK
}

# The processes that carry this run's mark, this shell and its subshells
# aside. Plain bash, so the search starts no marked process itself.
marked_processes() {
  local p pid entry
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    if [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ]; then continue; fi
    # A process may end meanwhile: its environment is then unreadable.
    { while IFS= read -r -d '' entry; do
      if [ "$entry" = "OGLW_RUN_MARK=$OGLW_RUN_MARK" ]; then
        echo "$pid"
        break
      fi
    done <"$p/environ"; } 2>/dev/null || true
  done
  return 0
}

# Fails, naming them, when processes this run started are still running
# after a grace period (a process ends a moment after its parent); ends them.
check_no_leftovers() {
  [ -n "${OGLW_RUN_MARK:-}" ] || return 0
  local left deadline=$((SECONDS + 15))
  while :; do
    left=$(marked_processes)
    [ -z "$left" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.2
  done
  echo "== left running by this run: ==" >&2
  # shellcheck disable=SC2086
  ps -o pid,ppid,etime,args -p "$(echo $left | tr ' ' ',')" >&2 || true
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null || true
  return 1
}
