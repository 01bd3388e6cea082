// A program on the X11 backend for what a test cannot do in its own process:
// it connects, says "ready" and waits for events until the process ends.
#include <cstdio>

#include "backend.h"

int main() {
    const auto& backend = oglw::plat::X11Backend();
    if (!backend.init()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        backend.wait_events();
        backend.poll_events();
    }
}
