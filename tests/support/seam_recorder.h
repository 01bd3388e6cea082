// What a backend reports to the core, seen at the seam. The backend suites
// link a backend with this recorder in place of the core: the recorder
// defines the core's side of the seam (backend.h's Input* functions), so
// each event is recorded as it comes, with no window system behind it.
#pragma once

#include <vector>

#include "backend.h"

namespace oglw::test {

struct SeamEvent {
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

std::vector<SeamEvent>& SeamEvents();
void ClearSeamEvents();
// Whether an event of `kind` was recorded, and those recorded, in order.
bool HasSeamEvent(SeamEvent::Kind kind);
std::vector<SeamEvent> SeamEventsOf(SeamEvent::Kind kind);
// The answer InputScreenSaverStarting gives.
void SetScreenSaverAnswer(bool allow);

}  // namespace oglw::test
