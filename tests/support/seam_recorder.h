// What the X11 backend reports to the core, seen at the seam: the test
// programs link with the backend's calls of the core's Input* functions
// routed here (the linker's --wrap), so each event is recorded as it comes.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

namespace oglw::x11test {

struct Event {
    enum Kind {
        Close,
        Focus,
        Iconified,
        Moved,
        Exposed,
        Motion,
        Button,
        Key,
        RawKey,
        RawMotion,
        RawWheel,
        RawButton,
        Saver
    };
    Kind kind;
    HWND window = nullptr;
    int a = 0, b = 0, c = 0, d = 0;  // per kind: x/y/dx/dy, button/key codes, flags
    bool flag = false;               // down, focused, iconic, inClient, shift
};

std::vector<Event>& Events();
void ClearEvents();
// The answer InputScreenSaverStarting gives.
void SetScreenSaverAnswer(bool allow);

}  // namespace oglw::x11test
