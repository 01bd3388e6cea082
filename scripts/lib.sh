# Shared by the scripts in this folder: the Debian packages the project needs,
# and a private X server.

OGLW_PACKAGES=(
  cmake g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxi-dev libxrandr-dev libxft-dev libxext-dev libxss-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xdotool x11-utils x11-apps x11-xserver-utils openbox imagemagick valgrind
  xserver-xorg-core xserver-xorg-video-dummy linux-perf strace
  libwayland-dev wayland-protocols libxkbcommon-dev libcairo2-dev
  sway xwayland wtype grim jq weston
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

# Installs whichever of the given packages (OGLW_PACKAGES when none are
# given) are missing (apt-get update first).
install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${OGLW_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Installs OGLW_WINDOWS_PACKAGES, first adding the i386 architecture to dpkg
# when it is not there yet (the update in install_packages then reads its
# package lists).
install_windows_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Adding the i386 architecture for the 32-bit Wine"
    $sudo dpkg --add-architecture i386
  fi
  install_packages "${OGLW_WINDOWS_PACKAGES[@]}"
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
