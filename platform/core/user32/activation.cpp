// Activation and keyboard focus: which top-level window is active (the
// foreground window, while this program has the foreground) and which window
// takes the keys.
#include "trace.h"
#include "window_internal.h"

namespace oglw::plat {
namespace {

// Keeps one active top-level window and one focus window in a shared record and sends the messages
// that go with a change of either. ActivateWindow stores the new window, tells the old one, then
// the new one, and checks the record again after sending, because the procedures it runs may move
// the activation themselves. It gives the new window no focus: that comes from DefWindowProcA's
// answer to WM_ACTIVATE, which calls MoveFocus.
struct ActivationState {
    HWND active = nullptr;
    HWND focus = nullptr;
    uint64_t changes = 0;  // how often the active window has changed
};

ActivationState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new ActivationState;
    return state;
}

// Climbs through the parents and counts the window itself as inside. The climb stops at the first
// window that is not a child, so an owned dialog is not inside its owner.
bool Inside(HWND window, HWND ancestor) {
    for (WindowObject* w = FindWindowObject(window); w; w = w->isChild() ? FindWindowObject(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

// The high word tells of minimising: DefWindowProcA gives the window the focus only when it is 0.
WPARAM ActivateParam(WORD state, const WindowObject& w) {
    return MAKEWPARAM(state, w.minimized ? 1 : 0);
}

}  // namespace

HWND ActiveWindow() {
    return State().active;
}
HWND FocusWindow() {
    return State().focus;
}

void ForgetActivation(HWND window) {
    ActivationState& s = State();
    // Inside needs live window objects, so a focus on a descendant is found only while the chain
    // up to the window still exists. No message is sent and no change is counted.
    if (s.focus && (s.focus == window || Inside(s.focus, window))) s.focus = nullptr;
    if (s.active == window) s.active = nullptr;
}

void ResetActivation() {
    State() = ActivationState{};
}

void MoveFocus(HWND window) {
    ActivationState& s = State();
    if (window == s.focus) return;
    const HWND old = s.focus;
    // Stored before any message goes out, so a WM_KILLFOCUS procedure that asks for the focus
    // already sees the new window.
    s.focus = window;
    if (FindWindowObject(old)) {
        SendMessageToWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        RequestRepaint(old);
    }
    // The WM_KILLFOCUS procedure may have moved the focus again; WM_SETFOCUS for this window would
    // then be out of date.
    if (window && s.focus == window) {
        SendMessageToWindow(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        RequestRepaint(window);
    }
}

uint64_t ActivationChanges() {
    return State().changes;
}

void ActivateWindow(HWND window, bool fromBackend) {
    ActivationState& s = State();
    WindowObject* target = window ? TopLevelOf(window) : nullptr;
    const HWND next = target ? target->handle : nullptr;
    const auto& b = Backend();
    if (next == s.active) {
        // An already active window hears nothing, but a request from the program still raises and
        // focuses its native window. With fromBackend the change came from the display system and
        // is not sent back to it.
        if (target && !fromBackend && target->native) {
            if (b.raise_window) b.raise_window(target->native, target->exStyle & WS_EX_TOPMOST);
            if (b.focus_window) b.focus_window(target->native);
        }
        return;
    }
    const HWND old = s.active;
    // Set first: whatever the procedures do about activation while they
    // hear of this change sees the new state.
    s.active = next;
    ++s.changes;
    LogDetail(std::string("activate ") + (next ? "window" : "none"));
    if (WindowObject* o = FindWindowObject(old)) {
        SendMessageToWindow(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageToWindow(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, *o), reinterpret_cast<LPARAM>(next));
    }
    if (s.active != next) return;  // a procedure moved the activation on meanwhile
    if (!next) {
        MoveFocus(nullptr);
        return;
    }
    // The old window must not keep the keys if the new one's procedure declines them. A focus
    // already outside the old window stays.
    if (Inside(s.focus, old)) MoveFocus(nullptr);
    if (!fromBackend && target->native) {
        if (b.raise_window) b.raise_window(target->native, target->exStyle & WS_EX_TOPMOST);
        if (b.focus_window) b.focus_window(target->native);
    }
    SendMessageToWindow(next, WM_NCACTIVATE, TRUE, 0);
    // Looked up again, since the WM_NCACTIVATE procedure may have destroyed the window or
    // activated another.
    if (WindowObject* t = FindWindowObject(next); t && s.active == next)
        SendMessageToWindow(next, WM_ACTIVATE, ActivateParam(WA_ACTIVE, *t), reinterpret_cast<LPARAM>(old));
}

}  // namespace oglw::plat

using namespace oglw::plat;

BOOL WINAPI SetForegroundWindow(HWND window) {
    if (EnterCall("SetForegroundWindow")) return FALSE;
    WindowObject* top = TopLevelOf(window);
    if (!top) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ActivateWindow(top->handle, false);
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) {
    return ActiveWindow();
}
HWND WINAPI GetActiveWindow(void) {
    return ActiveWindow();
}
HWND WINAPI GetFocus(void) {
    return FocusWindow();
}

HWND WINAPI SetFocus(HWND window) {
    const HWND previous = FocusWindow();
    if (!window) {
        MoveFocus(nullptr);
        return previous;
    }
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    WindowObject* top = TopLevelOf(window);
    // Activation goes first because its default handling puts the focus on the top-level window.
    // For a button in an inactive dialog, the dialog gets the focus, then MoveFocus passes it to
    // the button.
    if (top && ActiveWindow() != top->handle) ActivateWindow(top->handle, false);
    if (FindWindowObject(window)) MoveFocus(window);
    return previous;
}
