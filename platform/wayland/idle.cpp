// The screen saver and monitor power-down. A Wayland client is not told
// when either is about to start; it can only keep them from starting while
// one of its surfaces is shown, through an idle inhibitor. So the program is
// asked when a window of its comes to the front, once per time it does, and
// a refusal of either keeps both off through an inhibitor on that window
// until it leaves the front.
#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "wayland.h"

namespace oglw::plat::wayland {

void UpdateIdleInhibit(Toplevel* w) {
    Connection& c = Conn();
    const bool foreground = w->toplevel && w->focused;
    if (!foreground) {
        if (w->idleInhibitor) zwp_idle_inhibitor_v1_destroy(w->idleInhibitor);
        w->idleInhibitor = nullptr;
        w->idleAsked = false;
        Flush();
        return;
    }
    if (w->idleAsked || !c.idleInhibitManager) return;
    w->idleAsked = true;
    // Each answer runs the program's window procedure, which may end the window.
    const bool saver = InputScreenSaverStarting(SC_SCREENSAVE);
    if (!WindowAlive(w)) return;
    const bool power = InputScreenSaverStarting(SC_MONITORPOWER);
    if (!WindowAlive(w) || (saver && power) || !w->toplevel || !w->focused || w->idleInhibitor) return;
    w->idleInhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(c.idleInhibitManager, w->surface);
    Flush();
}

}  // namespace oglw::plat::wayland
