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
)

# Installs whichever of OGLW_PACKAGES are missing (apt-get update first).
install_packages() {
  local missing=()
  local p
  for p in "${OGLW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
