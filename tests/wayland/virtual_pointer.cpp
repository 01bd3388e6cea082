// A pointer device for the end-to-end tests on a Wayland compositor, through
// wlroots' virtual-pointer protocol: the compositor sees a real pointer and
// sends its clients (XWayland among them) pointer and relative-pointer events
// as it would for a mouse.
//
// Commands, one a line on standard input; each is answered with "ok" once
// the compositor has handled it (or "error ..."):
//   motion DX DY             relative motion
//   button left|right|middle down|up
//   scroll CLICKS            vertical wheel clicks, positive downwards
// "ready" comes first, once the device exists. The device lives until
// standard input ends, so the seat keeps its pointer between commands.
#include <linux/input-event-codes.h>
#include <sys/prctl.h>
#include <time.h>
#include <wayland-client.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void Answer(const std::string& text) {
    std::cout << text << std::endl;  // endl: the harness waits for each line
}

// Carries out one command line; an empty result means it was sent.
std::string Run(zwlr_virtual_pointer_v1* pointer, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "motion") {
        double dx = 0, dy = 0;
        if (!(words >> dx >> dy)) return "motion wants DX DY";
        zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    } else if (verb == "button") {
        std::string which, state;
        words >> which >> state;
        const uint32_t code = which == "left"     ? BTN_LEFT
                              : which == "right"  ? BTN_RIGHT
                              : which == "middle" ? BTN_MIDDLE
                                                  : 0;
        if (!code || (state != "down" && state != "up")) return "button wants left|right|middle down|up";
        zwlr_virtual_pointer_v1_button(
            pointer, NowMs(), code,
            state == "down" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (verb == "scroll") {
        int clicks = 0;
        if (!(words >> clicks) || clicks == 0) return "scroll wants a non-zero number of clicks";
        zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
        // One wheel click is 15 units of scroll distance, as libinput reports it.
        zwlr_virtual_pointer_v1_axis_discrete(pointer, NowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                              wl_fixed_from_int(15 * clicks), clicks);
    } else {
        return "unknown command '" + verb + "'";
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    return "";
}

}  // namespace

int main() {
    // Ends with whoever started it, however that one ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        Answer("error no Wayland display");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        Answer("error the compositor offers no zwlr_virtual_pointer_manager_v1");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        Answer("error the compositor refused the pointer");
        return 1;
    }
    Answer("ready");
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        const std::string problem = Run(pointer, line);
        if (!problem.empty()) {
            Answer("error " + problem);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            Answer("error the connection to the compositor broke");
            return 1;
        }
        Answer("ok");
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat) wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
