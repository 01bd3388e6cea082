// The event loop's side of the backend: window events on the display's
// default queue, seat devices on their own queue (so raw input can be read
// between frames without running window procedures), blocking without
// spinning, and waking a blocked wait.
#include <unistd.h>

#include "wayland.h"

namespace oglw::plat::wayland {
namespace {

void Dispatch(wl_event_queue* queue) {
    wl_display* d = Conn().display;
    const int n = queue ? wl_display_dispatch_queue_pending(d, queue) : wl_display_dispatch_pending(d);
    if (n < 0) Lost();
}

// Whether a queue holds events read but not yet dispatched.
bool Pending(wl_event_queue* queue) {
    wl_display* d = Conn().display;
    if ((queue ? wl_display_prepare_read_queue(d, queue) : wl_display_prepare_read(d)) != 0) return true;
    wl_display_cancel_read(d);
    return false;
}

void DispatchAll() {
    Dispatch(nullptr);
    SetWindowInputDirect(true);
    Dispatch(Conn().inputQueue);
    SetWindowInputDirect(false);
}

}  // namespace

void PollEvents() {
    if (!Connected()) return;
    RunDeferredWindowInput();
    DispatchAll();
    if (!ReadEvents(0)) Lost();
    DispatchAll();
    RepeatKeys();
    Flush();
}

void WaitEvents() {
    if (!Connected()) return;
    Flush();
    if (DeferredWindowInputPending() || Pending(nullptr) || Pending(Conn().inputQueue)) return;
    if (!ReadEvents(NextKeyRepeatMs())) Lost();
}

void WakeEvents() {
    Conn().wake.Wake();
}

void DispatchQueuedInput() {
    if (!Connected()) return;
    Seat& s = S().seat;
    const bool direct = s.direct;
    s.direct = false;
    Dispatch(Conn().inputQueue);
    s.direct = direct;
}

void PollRawInput() {
    if (!Connected()) return;
    if (!ReadEvents(0)) Lost();
    Dispatch(Conn().inputQueue);
}

}  // namespace oglw::plat::wayland
