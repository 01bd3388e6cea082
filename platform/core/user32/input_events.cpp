// The backend's native events, turned into what Windows would send or post.
#include <cstdlib>

#include "backend_state.h"
#include "shared/report.h"
#include "window_internal.h"

namespace oglw::plat {
namespace {

constexpr WPARAM kCaptionHit = 2;  // the hit-test code of a window's caption

struct PointerState {
    WPARAM buttons = 0;  // MK_* of the buttons held
    bool shift = false;
    bool alt = false;  // an Alt key held down in one of our windows
};

PointerState& Pointer() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new PointerState;
    return state;
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The deepest visible child under (x, y) of `window`'s client area; (x, y)
// becomes that window's client coordinates.
HWND HitChild(HWND window, int* x, int* y) {
    for (;;) {
        HWND hit = nullptr;
        for (HWND child : ChildrenOf(window)) {
            WindowObject* c = FindWindowObject(child);
            if (c->visible && Contains(c->rect, *x, *y)) hit = child;  // later children lie on top
        }
        if (!hit) return window;
        const RECT& r = FindWindowObject(hit)->rect;
        *x -= r.left;
        *y -= r.top;
        window = hit;
    }
}

void NotePointer(HWND window, int x, int y, bool inClient) {
    WindowObject* w = FindWindowObject(window);
    if (!w) return;
    const RECT origin = inClient ? ClientRectOnScreen(*w) : RECT{};
    SetLastPointer(POINT{origin.left + x, origin.top + y});
}

// The MK_* flag of a seam button, 0 for one the messages do not carry.
WPARAM ButtonFlag(int button) {
    switch (button) {
        case 0:
            return MK_LBUTTON;
        case 1:
            return MK_RBUTTON;
        case 2:
            return MK_MBUTTON;
        default:
            return 0;
    }
}

// The client-area message of a seam button going down or up; 0 for none.
UINT ButtonMessage(int button, bool down) {
    switch (button) {
        case 0:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case 1:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case 2:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return 0;
    }
}

WPARAM KeyFlags() {
    return Pointer().buttons | (Pointer().shift ? MK_SHIFT : 0);
}

// The window that gets the activation when the user picks `window`: a
// window disabled by a modal dialog hands it to its enabled owned window.
HWND ActivationTarget(HWND window) {
    WindowObject* w = FindWindowObject(window);
    if (!w || w->enabled) return window;
    HWND owned = nullptr;
    for (HWND h : TopLevelWindows()) {
        WindowObject* o = FindWindowObject(h);
        if (o->parent == window && o->visible && o->enabled) owned = h;
    }
    return owned ? owned : nullptr;
}

}  // namespace

bool ShiftKeyDown() {
    return Pointer().shift;
}

void InputWindowCloseRequest(HWND window) {
    NoteNativeEvent();
    WindowObject* w = FindWindowObject(window);
    if (!w || !w->enabled) return;  // a window under a modal box does not close
    SendMessageToWindow(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputWindowFocus(HWND window, bool focused) {
    NoteNativeEvent();
    if (!FindWindowObject(window)) return;
    if (focused) {
        if (HWND target = ActivationTarget(window)) ActivateWindow(target, target == window);
    } else if (ActiveWindow() == window) {
        // An Alt let go elsewhere (Alt+Tab) never comes back as a release.
        Pointer().alt = false;
        ActivateWindow(nullptr, true);
    }
}

void InputWindowIconified(HWND window, bool iconic) {
    NoteNativeEvent();
    WindowObject* w = FindWindowObject(window);
    if (!w || w->minimized == iconic) return;
    w->minimized = iconic;
    const WPARAM kind = iconic ? SIZE_MINIMIZED : SIZE_RESTORED;
    SendMessageToWindow(window, WM_SIZE, kind, iconic ? 0 : MAKELPARAM(ClientWidth(*w), ClientHeight(*w)));
    if (iconic && FindWindowObject(window) && ActiveWindow() == window) ActivateWindow(nullptr, true);
}

void InputWindowMoved(HWND window, const RECT& client) {
    NoteNativeEvent();
    WindowObject* w = FindWindowObject(window);
    if (!w || w->isChild()) return;
    const RECT now = ClientRectOnScreen(*w);
    const int dx = client.left - now.left, dy = client.top - now.top;
    const bool resized =
        client.right - client.left != now.right - now.left || client.bottom - client.top != now.bottom - now.top;
    const Insets in = FrameInsets(w->style, w->exStyle);
    w->rect = RECT{client.left - in.left, client.top - in.top, client.right + in.right, client.bottom + in.bottom};
    if ((dx || dy) && !w->minimized) SendMessageToWindow(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    if (resized && !w->minimized && FindWindowObject(window))
        SendMessageToWindow(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(*w), ClientHeight(*w)));
    RequestRepaint(window);
}

void InputWindowExposed(HWND window) {
    NoteNativeEvent();
    RequestRepaint(window);
}

void InputPointerMotion(HWND window, int x, int y, bool inClient) {
    NoteNativeEvent();
    if (!FindWindowObject(window)) return;
    NotePointer(window, x, y, inClient);
    if (!inClient) {
        const POINT p{x, y};
        PostInputMessage(window, WM_NCMOUSEMOVE, kCaptionHit, MAKELPARAM(p.x, p.y));
        return;
    }
    const HWND target = HitChild(window, &x, &y);
    PostInputMessage(target, WM_MOUSEMOVE, KeyFlags(), MAKELPARAM(x, y));
}

void InputPointerButton(HWND window, int button, bool down, int x, int y) {
    NoteNativeEvent();
    WindowObject* w = FindWindowObject(window);
    const UINT message = ButtonMessage(button, down);
    if (!w || !message) return;
    NotePointer(window, x, y, true);
    if (down)
        Pointer().buttons |= ButtonFlag(button);
    else
        Pointer().buttons &= ~ButtonFlag(button);
    if (!w->enabled) return;
    const HWND target = HitChild(window, &x, &y);
    WindowObject* t = FindWindowObject(target);
    if (!t->enabled) return;
    PostInputMessage(target, message, KeyFlags(), MAKELPARAM(x, y));
}

// Keys pressed while Alt is held, Alt itself and F10 are system keys
// (WM_SYSKEYDOWN / WM_SYSKEYUP), which DefWindowProcA turns into system
// commands; the context code (bit 29) says Alt was down.
void InputKey(HWND window, int virtualKey, bool down, bool shift) {
    NoteNativeEvent();
    PointerState& keys = Pointer();
    keys.shift = shift;
    const bool altBefore = keys.alt;
    if (virtualKey == VK_MENU) keys.alt = down;
    WindowObject* top = TopLevelOf(window);
    if (!top) return;
    WindowObject* focusTop = TopLevelOf(FocusWindow());
    const HWND target = focusTop == top ? FocusWindow() : top->handle;
    const bool altHeld = virtualKey == VK_MENU ? down : altBefore;
    const bool system = altHeld || virtualKey == VK_MENU || virtualKey == VK_F10;
    // Repeat count 1; key releases carry the previous-state and transition bits.
    LPARAM flags = down ? 1 : LPARAM(0xC0000001u);
    if (altHeld) flags |= LPARAM(1) << 29;
    const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostInputMessage(target, message, WPARAM(virtualKey), flags);
}

bool InputScreenSaverStarting(WPARAM command) {
    NoteNativeEvent();
    const HWND foreground = ActiveWindow();
    if (!foreground) return true;  // another program has the foreground: not ours to decide
    SetScreenSaverAllowed(false);
    SendMessageToWindow(foreground, WM_SYSCOMMAND, command, 0);
    return ScreenSaverAllowed();
}

[[noreturn]] void InputDisplayLost(const char* why) {
    MarkDisplayLost();
    Report("lost the connection to the display%s%s", why && *why ? ": " : "", why ? why : "");
    std::exit(0);
}

}  // namespace oglw::plat
