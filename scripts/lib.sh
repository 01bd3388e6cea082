# Shared by the scripts in this folder: the Debian packages the project needs,
# and a private X server.

OGLW_PACKAGES=(
  cmake g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxi-dev libxrandr-dev libxft-dev libxext-dev libxss-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  libgl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xdotool x11-utils x11-apps x11-xserver-utils openbox imagemagick valgrind
  xserver-xorg-core xserver-xorg-video-dummy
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

# Starts Xvfb on a free display with the given screen ("1024x768x24"),
# exports DISPLAY and remembers the server's PID in OGLW_XVFB_PID.
start_xvfb() {
  local screen=${1:-1024x768x24}
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
    OGLW_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$OGLW_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$OGLW_XVFB_PID" 2>/dev/null || true
  done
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
