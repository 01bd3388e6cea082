// The backends compiled into the layer, in the order they are tried: the X
// desktop first, the Wayland desktop in a session without an X display, and
// the headless desktop only when OGLW_BACKEND names it. The core picks from
// this list and names no backend itself.
#include "backend.h"

namespace oglw::plat {

namespace {

constexpr BackendChoice kBackends[] = {
    {"x11", X11Backend, "DISPLAY"},
    {"wayland", WaylandBackend, "WAYLAND_DISPLAY"},
    {"headless", HeadlessBackend, nullptr},
};

}  // namespace

std::span<const BackendChoice> CompiledBackends() {
    return kBackends;
}

}  // namespace oglw::plat
