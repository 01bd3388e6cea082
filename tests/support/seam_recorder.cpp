// The recorder behind the seam: the core's Input* functions, each appending
// what it was told. A display lost ends the program as the core's does.
#include "support/seam_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace oglw::test {
namespace {

bool saverAnswer = false;

void Add(SeamEvent e) {
    SeamEvents().push_back(e);
}

}  // namespace

std::vector<SeamEvent>& SeamEvents() {
    static std::vector<SeamEvent> events;
    return events;
}
void ClearSeamEvents() {
    SeamEvents().clear();
}
bool HasSeamEvent(SeamEvent::Kind kind) {
    return std::any_of(SeamEvents().begin(), SeamEvents().end(), [&](const SeamEvent& e) { return e.kind == kind; });
}
std::vector<SeamEvent> SeamEventsOf(SeamEvent::Kind kind) {
    std::vector<SeamEvent> out;
    for (const SeamEvent& e : SeamEvents())
        if (e.kind == kind) out.push_back(e);
    return out;
}
void SetScreenSaverAnswer(bool allow) {
    saverAnswer = allow;
}

}  // namespace oglw::test

namespace oglw::plat {

using test::SeamEvent;

void InputWindowCloseRequest(HWND w) {
    test::Add({SeamEvent::Close, w});
}
void InputWindowFocus(HWND w, bool focused) {
    test::Add({SeamEvent::Focus, w, 0, 0, 0, 0, focused});
}
void InputWindowIconified(HWND w, bool iconic) {
    test::Add({SeamEvent::Iconified, w, 0, 0, 0, 0, iconic});
}
void InputWindowMoved(HWND w, const RECT& r) {
    test::Add({SeamEvent::Moved, w, (int)r.left, (int)r.top, (int)r.right, (int)r.bottom});
}
void InputWindowExposed(HWND w) {
    test::Add({SeamEvent::Exposed, w});
}
void InputPointerMotion(HWND w, int x, int y, bool inClient) {
    test::Add({SeamEvent::Motion, w, x, y, 0, 0, inClient});
}
void InputPointerButton(HWND w, int button, bool down, int x, int y) {
    test::Add({SeamEvent::Button, w, button, x, y, 0, down});
}
void InputKey(HWND w, int virtualKey, bool down, bool shift) {
    test::Add({SeamEvent::Key, w, virtualKey, shift, 0, 0, down});
}
void InputRawKey(int dikCode, bool down) {
    test::Add({SeamEvent::RawKey, nullptr, dikCode, 0, 0, 0, down});
}
void InputRawMotion(int dx, int dy) {
    test::Add({SeamEvent::RawMotion, nullptr, dx, dy});
}
void InputRawWheel(int notches) {
    test::Add({SeamEvent::RawWheel, nullptr, notches});
}
void InputRawButton(int button, bool down) {
    test::Add({SeamEvent::RawButton, nullptr, button, 0, 0, 0, down});
}
bool InputScreenSaverStarting(WPARAM command) {
    test::Add({SeamEvent::Saver, nullptr, (int)command});
    return test::saverAnswer;
}
// As the program does when its display goes: one line, exit code 0.
[[noreturn]] void InputDisplayLost(const char* why) {
    std::fprintf(stderr, "display lost: %s\n", why);
    std::exit(0);
}

}  // namespace oglw::plat
