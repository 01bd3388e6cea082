// Which backend the core talks to: the one a program installed, or the one
// chosen from the list of backends compiled in; started on first use and
// put back at exit.
#include "backend.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "backend_state.h"
#include "shared/report.h"

namespace oglw::plat {

namespace {

struct InstalledBackend {
    const BackendFunctions* installed = nullptr;
    bool started = false;
    bool lost = false;
};

InstalledBackend& Slot() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& slot = *new InstalledBackend;
    return slot;
}

// At exit: the started backend puts back what would outlive the process.
void TerminateAtExit() {
    InstalledBackend& s = Slot();
    if (s.started && !s.lost) {
        if (s.installed->release_at_exit)
            s.installed->release_at_exit();
        else if (s.installed->terminate)
            s.installed->terminate();
    }
    s.started = false;
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The backend a program gets when it installed none: the one OGLW_BACKEND
// names, else the first of the list whose session the environment names,
// else the first. A name the list does not hold ends the program with one
// line saying so.
const BackendFunctions* ChosenBackend() {
    const std::span<const BackendChoice> list = CompiledBackends();
    if (Set("OGLW_BACKEND")) {
        const char* name = std::getenv("OGLW_BACKEND");
        std::string known;
        for (const BackendChoice& choice : list) {
            if (std::strcmp(name, choice.name) == 0) return &choice.table();
            known += (known.empty() ? "" : ", ") + std::string(choice.name);
        }
        Report("OGLW_BACKEND names no backend: \"%s\" (%s)", name, known.c_str());
        std::exit(1);
    }
    for (const BackendChoice& choice : list)
        if (choice.sessionVariable && Set(choice.sessionVariable)) return &choice.table();
    return &list.front().table();
}

// The backend is started on its first use, so a program that never opens a
// window never connects to the display. Without a display there is nothing
// this layer can do: the program ends with one line saying so, and what
// would let it start.
void Start(InstalledBackend& s) {
    s.started = true;
    if (s.installed->init && !s.installed->init()) {
        Report("the %s display is not available: start the program in a desktop session, set DISPLAY (X11) or "
               "WAYLAND_DISPLAY (Wayland) to a running one, or set OGLW_BACKEND=headless to run it without a display",
               s.installed->name);
        std::exit(1);
    }
    std::atexit(TerminateAtExit);
}

}  // namespace

const BackendFunctions& Backend() {
    InstalledBackend& s = Slot();
    if (!s.installed) s.installed = ChosenBackend();
    if (!s.started) Start(s);
    return *s.installed;
}

const char* BackendName() {
    return Backend().name;
}

bool InstallBackend(const BackendFunctions* backend) {
    InstalledBackend& s = Slot();
    if (s.installed && s.installed != backend) return false;
    s.installed = backend;
    return true;
}

bool TryStartBackend() {
    InstalledBackend& s = Slot();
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
