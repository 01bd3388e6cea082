// The connection to the compositor: the globals the backend binds, the
// outputs, reading events, and closing again.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "shared/failure_trace.h"
#include "shared/report.h"
#include "viewporter-client-protocol.h"
#include "wayland.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace oglw::plat::wayland {
namespace {

template <class T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {OnPing};

Output* FindOutput(wl_output* output) {
    for (Output& o : Conn().outputs)
        if (o.output == output) return &o;
    return nullptr;
}

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                      int32_t) {}

void OnOutputMode(void*, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
    Output* o = FindOutput(output);
    if (!o || !(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->width = width;
    o->height = height;
    o->refreshMilliHz = refresh;
}

void OnOutputDone(void*, wl_output*) {}

void OnOutputScale(void*, wl_output* output, int32_t factor) {
    if (Output* o = FindOutput(output)) o->scale = std::max(1, factor);
}

void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnOutputGeometry, OnOutputMode, OnOutputDone,
                                            OnOutputScale,    OnOutputName, OnOutputDescription};

// The registry announced a global: the ones the backend uses are bound.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    Connection& c = Conn();
    const std::string_view is(interface);
    if (is == wl_compositor_interface.name) {
        c.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is == wl_subcompositor_interface.name) {
        c.subcompositor = Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (is == wl_shm_interface.name) {
        c.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is == xdg_wm_base_interface.name) {
        c.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(c.wmBase, &kWmBaseListener, nullptr);
    } else if (is == wp_viewporter_interface.name) {
        c.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is == zxdg_decoration_manager_v1_interface.name) {
        c.decorationManager =
            Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is == zwp_relative_pointer_manager_v1_interface.name) {
        c.relativePointerManager = Bind<zwp_relative_pointer_manager_v1>(
            registry, name, &zwp_relative_pointer_manager_v1_interface, version, 1);
    } else if (is == zwp_pointer_constraints_v1_interface.name) {
        c.pointerConstraints =
            Bind<zwp_pointer_constraints_v1>(registry, name, &zwp_pointer_constraints_v1_interface, version, 1);
    } else if (is == zwp_idle_inhibit_manager_v1_interface.name) {
        c.idleInhibitManager =
            Bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface, version, 1);
    } else if (is == xdg_activation_v1_interface.name) {
        c.activation = Bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (is == wl_seat_interface.name) {
        if (!c.seat) BindSeat(registry, name, version);
    } else if (is == wl_output_interface.name) {
        Output o;
        o.name = name;
        o.output = Bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        c.outputs.push_back(o);
        wl_output_add_listener(o.output, &kOutputListener, nullptr);
    }
}

// A global went: the seat's devices, or an output.
void OnGlobalRemove(void*, wl_registry*, uint32_t name) {
    Connection& c = Conn();
    if (name == c.seatName) {
        ReleaseSeat();
        return;
    }
    auto gone = std::find_if(c.outputs.begin(), c.outputs.end(), [&](const Output& o) { return o.name == name; });
    if (gone == c.outputs.end()) return;
    wl_output_destroy(gone->output);
    c.outputs.erase(gone);
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// What went wrong, for the one line the program ends with.
std::string Failure() {
    wl_display* d = Conn().display;
    const int error = d ? wl_display_get_error(d) : 0;
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(d, &interface, &id);
        return "the Wayland compositor reported protocol error " + std::to_string(code) + " on " +
               (interface ? interface->name : "an object");
    }
    return std::string("the Wayland compositor went away") + (error ? " (" : "") + (error ? std::strerror(error) : "") +
           (error ? ")" : "");
}

template <class T, class F>
void Destroy(T*& proxy, F destroy) {
    if (proxy) destroy(proxy);
    proxy = nullptr;
}

}  // namespace

State& S() {
    static State* const state = new State;
    return *state;
}

bool Connected() {
    return Conn().display && !Conn().lost;
}

[[noreturn]] void Lost() {
    const std::string why = Failure();
    Conn().lost = true;
    InputDisplayLost(why.c_str());
}

const Output* PrimaryOutput() {
    for (const Output& o : Conn().outputs)
        if (o.width > 0 && o.height > 0) return &o;
    return nullptr;
}

SurfaceRole* RoleOf(wl_surface* surface) {
    return surface ? static_cast<SurfaceRole*>(wl_surface_get_user_data(surface)) : nullptr;
}

void Flush() {
    if (!Connected()) return;
    if (wl_display_flush(Conn().display) < 0 && errno != EAGAIN) Lost();
}

bool ReadEvents(int timeoutMs) {
    wl_display* d = Conn().display;
    if (!Connected()) return false;
    // Prepared on a queue that never holds events, so reading never waits
    // for anyone's queue to be dispatched first.
    if (wl_display_prepare_read_queue(d, Conn().readQueue) != 0) return true;
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        return false;
    }
    pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {Conn().wake.ReadEnd(), POLLIN, 0}};
    int ready;
    while ((ready = poll(fds, 2, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (fds[1].revents & POLLIN) Conn().wake.Drain();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) return wl_display_read_events(d) == 0;
    wl_display_cancel_read(d);
    return true;
}

bool Init() {
    if (Conn().display) return !Conn().lost;
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        TraceErrno(errno, "wl_display_connect");
        return false;
    }
    Conn().display = d;
    if (!Conn().wake.Open()) {
        TraceErrno(errno, "pipe2");
        Terminate();
        return false;
    }
    Conn().inputQueue = wl_display_create_queue(d);
    Conn().frameQueue = wl_display_create_queue(d);
    Conn().readQueue = wl_display_create_queue(d);
    Conn().registry = wl_display_get_registry(d);
    wl_registry_add_listener(Conn().registry, &kRegistryListener, nullptr);
    // The first round binds the globals, the second brings their first
    // events: the outputs' modes, the seat's devices.
    if (wl_display_roundtrip(d) < 0 || wl_display_roundtrip(d) < 0 || !Conn().compositor || !Conn().shm ||
        !Conn().wmBase) {
        if (!Conn().wmBase) Report("the compositor offers no xdg-shell");
        Terminate();
        return false;
    }
    return true;
}

void ReleaseAtExit() {
    // Nothing of ours outlives the connection: the emulated mode was never
    // the desktop's, and the idle inhibitors end with it.
    if (Connected()) wl_display_flush(Conn().display);
}

void Terminate() {
    Connection& c = Conn();
    if (!c.display) return;
    if (!c.lost) {
        DestroyAllWindows();
        ReleaseGL();
        ReleaseSeat();
        for (Output& o : c.outputs) wl_output_destroy(o.output);
        c.outputs.clear();
        Destroy(c.activation, xdg_activation_v1_destroy);
        Destroy(c.idleInhibitManager, zwp_idle_inhibit_manager_v1_destroy);
        Destroy(c.relativePointerManager, zwp_relative_pointer_manager_v1_destroy);
        Destroy(c.pointerConstraints, zwp_pointer_constraints_v1_destroy);
        Destroy(c.decorationManager, zxdg_decoration_manager_v1_destroy);
        Destroy(c.viewporter, wp_viewporter_destroy);
        Destroy(c.wmBase, xdg_wm_base_destroy);
        Destroy(c.shm, wl_shm_destroy);
        Destroy(c.subcompositor, wl_subcompositor_destroy);
        Destroy(c.compositor, wl_compositor_destroy);
        Destroy(c.registry, wl_registry_destroy);
        wl_display_flush(c.display);
        for (wl_event_queue* q : {c.inputQueue, c.frameQueue, c.readQueue})
            if (q) wl_event_queue_destroy(q);
        wl_display_disconnect(c.display);
    }
    c.wake.Close();
    ForgetEmulatedMode();
    c = Connection{};
}

}  // namespace oglw::plat::wayland
