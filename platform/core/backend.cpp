#include "backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend_state.h"

namespace oglw::plat {

namespace {

struct BackendSlot {
    const BackendFunctions* installed = nullptr;
    bool started = false;
    bool lost = false;
};

BackendSlot& Slot() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& slot = *new BackendSlot;
    return slot;
}

void TerminateAtExit() {
    BackendSlot& s = Slot();
    if (s.started && !s.lost) {
        if (s.installed->release_at_exit)
            s.installed->release_at_exit();
        else if (s.installed->terminate)
            s.installed->terminate();
    }
    s.started = false;
}

// The backend a program gets when it installed none. A name the layer does
// not know ends the program with one line saying so.
const BackendFunctions* ChosenBackend() {
    const char* name = std::getenv("OGLW_BACKEND");
    if (name && *name) {
        if (std::strcmp(name, "x11") == 0) return &X11Backend();
        if (std::strcmp(name, "wayland") == 0) return &WaylandBackend();
        if (std::strcmp(name, "headless") == 0) return &HeadlessBackend();
        std::fprintf(stderr, "oglw: OGLW_BACKEND names no backend: \"%s\" (x11, wayland, headless)\n", name);
        std::exit(1);
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    if (wayland && *wayland && !(x && *x)) return &WaylandBackend();
    return &X11Backend();
}

// The backend is started on its first use, so a program that never opens a
// window never connects to the display. Without a display there is nothing
// this layer can do: the program ends with one line saying so.
void Start(BackendSlot& s) {
    s.started = true;
    if (s.installed->init && !s.installed->init()) {
        std::fprintf(stderr, "oglw: the %s display is not available\n", s.installed->name);
        std::exit(1);
    }
    std::atexit(TerminateAtExit);
}

}  // namespace

const BackendFunctions& Backend() {
    BackendSlot& s = Slot();
    if (!s.installed) s.installed = ChosenBackend();
    if (!s.started) Start(s);
    return *s.installed;
}

bool InstallBackend(const BackendFunctions* backend) {
    BackendSlot& s = Slot();
    if (s.installed && s.installed != backend) return false;
    s.installed = backend;
    return true;
}

bool TryStartBackend() {
    BackendSlot& s = Slot();
    if (!s.installed) s.installed = ChosenBackend();
    if (s.started) return !s.lost;
    if (s.installed->init && !s.installed->init()) return false;
    s.started = true;
    std::atexit(TerminateAtExit);
    return true;
}

bool BackendInstalled() {
    return Slot().installed != nullptr;
}

void MarkDisplayLost() {
    Slot().lost = true;
}
bool DisplayLost() {
    return Slot().lost;
}

}  // namespace oglw::plat
