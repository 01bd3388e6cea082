// Display modes through XRandR on the primary output, and the guard that
// puts the saved mode back however the program ends.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

namespace oglw::plat::x11 {

// Everything needed to put the primary output back as it was, even from
// another connection (mode ids belong to the server, not to a client).
struct SavedMode {
    RRCrtc crtc = 0;
    RRMode mode = 0;
    Rotation rotation = RR_Rotate_0;
    int x = 0, y = 0;
    RROutput output = 0;
    int screenWidth = 0, screenHeight = 0;      // pixels
    int screenWidthMm = 0, screenHeightMm = 0;  // millimetres
};

// Puts `saved` back on `display`; true when the server took it.
bool ApplySavedMode(Display* display, const SavedMode& saved);

// The guard: once a mode was changed, restore it at exit, on the signals
// that end a process, and through a watchdog process if the program dies
// in a way no handler sees (SIGKILL).
void GuardModeChange(const std::string& displayName, const SavedMode& saved);
// The mode is back as saved: the guard need not act any more.
void GuardModeRestored();
// Ends the watchdog (at terminate).
void StopModeGuard();

}  // namespace oglw::plat::x11
