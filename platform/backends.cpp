// The backends compiled into the layer, in the order they are tried: the X
// desktop first, the Wayland desktop in a session without an X display, and
// the headless desktop only when OGLW_BACKEND names it. The build writes the
// rows from its one list of compiled backends (OGLW_COMPILED_BACKENDS); the
// core picks from this list and names no backend itself.
#include "backend.h"

namespace oglw::plat {

namespace {

constexpr BackendChoice kBackends[] = {
#include "compiled_backends.inc"
};

}  // namespace

std::span<const BackendChoice> CompiledBackends() {
    return kBackends;
}

}  // namespace oglw::plat
