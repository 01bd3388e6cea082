#include "recorder.h"

#include <cstdio>
#include <cstdlib>

namespace oglw::x11test {

std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}
void ClearEvents() {
    Events().clear();
}

bool gSaverAnswer = false;
void SetScreenSaverAnswer(bool allow) {
    gSaverAnswer = allow;
}

static void Add(Event e) {
    Events().push_back(e);
}

}  // namespace oglw::x11test

using oglw::x11test::Add;
using oglw::x11test::Event;

// The mangled names of the oglw::plat::Input* functions.
extern "C" {
void __wrap__ZN4oglw4plat23InputWindowCloseRequestEP6HWND__(HWND w) {
    Add({Event::Close, w});
}
void __wrap__ZN4oglw4plat16InputWindowFocusEP6HWND__b(HWND w, bool f) {
    Add({Event::Focus, w, 0, 0, 0, 0, f});
}
void __wrap__ZN4oglw4plat20InputWindowIconifiedEP6HWND__b(HWND w, bool i) {
    Add({Event::Iconified, w, 0, 0, 0, 0, i});
}
void __wrap__ZN4oglw4plat16InputWindowMovedEP6HWND__RK7tagRECT(HWND w, const RECT& r) {
    Add({Event::Moved, w, (int)r.left, (int)r.top, (int)r.right, (int)r.bottom});
}
void __wrap__ZN4oglw4plat18InputWindowExposedEP6HWND__(HWND w) {
    Add({Event::Exposed, w});
}
void __wrap__ZN4oglw4plat18InputPointerMotionEP6HWND__iib(HWND w, int x, int y, bool in) {
    Add({Event::Motion, w, x, y, 0, 0, in});
}
void __wrap__ZN4oglw4plat18InputPointerButtonEP6HWND__ibii(HWND w, int button, bool down, int x, int y) {
    Add({Event::Button, w, button, x, y, 0, down});
}
void __wrap__ZN4oglw4plat8InputKeyEP6HWND__ibb(HWND w, int vk, bool down, bool shift) {
    Add({Event::Key, w, vk, shift, 0, 0, down});
}
void __wrap__ZN4oglw4plat11InputRawKeyEib(int dik, bool down) {
    Add({Event::RawKey, nullptr, dik, 0, 0, 0, down});
}
void __wrap__ZN4oglw4plat14InputRawMotionEii(int dx, int dy) {
    Add({Event::RawMotion, nullptr, dx, dy});
}
void __wrap__ZN4oglw4plat13InputRawWheelEi(int n) {
    Add({Event::RawWheel, nullptr, n});
}
void __wrap__ZN4oglw4plat14InputRawButtonEib(int b, bool down) {
    Add({Event::RawButton, nullptr, b, 0, 0, 0, down});
}
bool __wrap__ZN4oglw4plat24InputScreenSaverStartingEm(WPARAM command) {
    Add({Event::Saver, nullptr, (int)command});
    return oglw::x11test::gSaverAnswer;
}
// As the program does when its display goes: one line, exit code 0.
[[noreturn]] void __wrap__ZN4oglw4plat16InputDisplayLostEPKc(const char* why) {
    std::fprintf(stderr, "display lost: %s\n", why);
    std::exit(0);
}
}
