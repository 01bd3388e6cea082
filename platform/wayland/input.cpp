// The seat: pointer, keyboard and relative pointer. Each event goes two
// ways, as on X11: to DirectInput as raw input (relative motion, buttons,
// wheel, DirectInput key codes) and to the window under the pointer or
// with the keyboard focus (WM_MOUSEMOVE, clicks, virtual keys).
//
// Wayland hands a client input only while one of its surfaces has the
// pointer or keyboard focus, so raw input flows while the program is in
// front (or under the pointer), which is what DirectInput's foreground
// level asks for anyway. Motion comes from the relative-pointer protocol,
// unaccelerated. The pointer is never locked; while the game's window is in
// front with the cursor hidden it is confined to the window (see
// UpdatePointerConfinement).
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "wayland.h"

namespace oglw::plat::wayland {
namespace {

using Clock = Seat::Clock;

// A window event happens now when the loop is handling window events, and
// waits for it when only raw input is being read.
void WindowEvent(std::function<void()> fn) {
    if (S().seat.direct)
        fn();
    else
        S().seat.deferred.push_back(std::move(fn));
}

// -- cursor ------------------------------------------------------------------

// The cursor theme's arrow, loaded on first use at the size XCURSOR_SIZE asks.
wl_cursor* ArrowCursor() {
    Seat& s = S().seat;
    if (!s.cursorTheme) {
        const char* size = std::getenv("XCURSOR_SIZE");
        const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
        s.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, Conn().shm);
        if (!s.cursorTheme) return nullptr;
    }
    wl_cursor* cursor = wl_cursor_theme_get_cursor(s.cursorTheme, "left_ptr");
    return cursor ? cursor : wl_cursor_theme_get_cursor(s.cursorTheme, "default");
}

// The pointer's image over our surfaces: none while the program hides the
// cursor, the theme's arrow otherwise. It must be set again on every entry.
void ApplyCursor() {
    Seat& s = S().seat;
    if (!s.pointer || !s.pointerSurface) return;
    if (s.cursorHidden) {
        wl_pointer_set_cursor(s.pointer, s.enterSerial, nullptr, 0, 0);
        return;
    }
    wl_cursor* cursor = ArrowCursor();
    if (!cursor || cursor->image_count == 0) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!s.cursorSurface) s.cursorSurface = wl_compositor_create_surface(Conn().compositor);
    wl_surface_attach(s.cursorSurface, buffer, 0, 0);
    wl_surface_damage(s.cursorSurface, 0, 0, (int32_t)image->width, (int32_t)image->height);
    wl_surface_commit(s.cursorSurface);
    wl_pointer_set_cursor(s.pointer, s.enterSerial, s.cursorSurface, (int32_t)image->hotspot_x,
                          (int32_t)image->hotspot_y);
}

// -- pointer -------------------------------------------------------------------

int ButtonIndex(uint32_t button) {
    switch (button) {
        case BTN_LEFT:
            return 0;
        case BTN_RIGHT:
            return 1;
        case BTN_MIDDLE:
            return 2;
        case BTN_SIDE:
            return 3;
        default:
            return -1;
    }
}

// Where the pointer is in its window's client area; false when it is not
// over a window's client area or the combo's list.
bool PointerInClient(Toplevel** window, int* x, int* y) {
    Seat& s = S().seat;
    SurfaceRole* role = RoleOf(s.pointerSurface);
    if (!role || !WindowAlive(role->window)) return false;
    *window = role->window;
    if (role->kind == SurfaceRole::Window) {
        SurfaceToClient(role->window, s.pointerX, s.pointerY, x, y);
        return true;
    }
    return role->kind == SurfaceRole::Popup && PopupToClient(role->window, s.pointerX, s.pointerY, x, y);
}

// Where the pointer is now, to the window (or our frame) it is over.
void ReportPointerMotion() {
    Seat& s = S().seat;
    SurfaceRole* role = RoleOf(s.pointerSurface);
    if (!role) return;
    Toplevel* w = nullptr;
    int x = 0, y = 0;
    if (role->kind == SurfaceRole::Frame) {
        Toplevel* owner = role->window;
        const double fx = s.pointerX, fy = s.pointerY;
        WindowEvent([owner, fx, fy] {
            if (WindowAlive(owner)) FramePointerMotion(owner, fx, fy);
        });
    } else if (PointerInClient(&w, &x, &y) && w->enabled) {
        const HWND h = w->handle;
        WindowEvent([h, x, y] { InputPointerMotion(h, x, y, true); });
    }
}

// The pointer came onto one of our surfaces.
void OnPointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Seat& s = S().seat;
    if (!RoleOf(surface)) return;  // not one of ours (a cursor, another library's)
    s.pointerSurface = surface;
    s.enterSerial = serial;
    s.pointerX = wl_fixed_to_double(x);
    s.pointerY = wl_fixed_to_double(y);
    ApplyCursor();
    ReportPointerMotion();
}

// The pointer left one of our surfaces: the window sees it leave its client area.
void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
    Seat& s = S().seat;
    SurfaceRole* role = RoleOf(surface);
    if (surface == s.pointerSurface) s.pointerSurface = nullptr;
    if (!role || !WindowAlive(role->window)) return;
    Toplevel* w = role->window;
    if (role->kind == SurfaceRole::Frame) {
        WindowEvent([w] {
            if (WindowAlive(w)) FramePointerLeave(w);
        });
    } else if (role->kind == SurfaceRole::Window && w->enabled) {
        int x = 0, y = 0;
        SurfaceToClient(w, s.pointerX, s.pointerY, &x, &y);
        const HWND h = w->handle;
        WindowEvent([h, x, y] { InputPointerMotion(h, x, y, false); });
    }
}

// The pointer moved over our surface: raw motion where the relative pointer
// is missing, and the window's WM_MOUSEMOVE.
void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Seat& s = S().seat;
    const double nx = wl_fixed_to_double(x), ny = wl_fixed_to_double(y);
    // Without the relative-pointer protocol, motion inside our surfaces is
    // the best measure of the mouse there is.
    if (!s.relative && s.pointerSurface) {
        const int dx = (int)std::lround(nx - s.pointerX), dy = (int)std::lround(ny - s.pointerY);
        if (dx || dy) InputRawMotion(dx, dy);
    }
    s.pointerX = nx;
    s.pointerY = ny;
    ReportPointerMotion();
}

// A button: raw input always, and a click for the window (or our frame) under the pointer.
void OnPointerButton(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    Seat& s = S().seat;
    s.lastSerial = serial;
    const int index = ButtonIndex(button);
    if (index < 0 || !s.pointerSurface) return;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    InputRawButton(index, down);
    if (index > 2) return;
    SurfaceRole* role = RoleOf(s.pointerSurface);
    if (!role || !WindowAlive(role->window)) return;
    Toplevel* w = nullptr;
    int x = 0, y = 0;
    if (role->kind == SurfaceRole::Frame) {
        Toplevel* owner = role->window;
        const double fx = s.pointerX, fy = s.pointerY;
        WindowEvent([owner, index, down, fx, fy, serial] {
            if (WindowAlive(owner)) FramePointerButton(owner, index, down, fx, fy, serial);
        });
    } else if (PointerInClient(&w, &x, &y) && w->enabled) {
        const HWND h = w->handle;
        WindowEvent([h, index, down, x, y] { InputPointerButton(h, index, down, x, y); });
    }
}

// The wheel in notches: discrete steps where the compositor counts them,
// otherwise the usual 10 units of a continuous axis per notch. Wayland's
// positive values scroll down; DirectInput's wheel counts up.
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    Seat& s = S().seat;
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || s.discreteThisFrame || !s.pointerSurface) return;
    s.wheelRemainder += wl_fixed_to_double(value) / 10.0;
    const int notches = (int)std::trunc(s.wheelRemainder);
    s.wheelRemainder -= notches;
    if (notches) InputRawWheel(-notches);
}

void OnPointerFrame(void*, wl_pointer*) {
    S().seat.discreteThisFrame = false;
}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}

// The wheel's clicks: whole notches for DirectInput.
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t axis, int32_t discrete) {
    Seat& s = S().seat;
    if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || !s.pointerSurface) return;
    // The axis event of the same frame comes after this one and is skipped.
    s.discreteThisFrame = true;
    s.wheelRemainder = 0;
    if (discrete) InputRawWheel(-discrete);
}

void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {
    OnPointerEnter, OnPointerLeave,      OnPointerMotion,   OnPointerButton,       OnPointerAxis,
    OnPointerFrame, OnPointerAxisSource, OnPointerAxisStop, OnPointerAxisDiscrete, OnPointerAxisValue120,
};

void OnRelativeMotion(void*, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t, wl_fixed_t, wl_fixed_t dxUnaccel,
                      wl_fixed_t dyUnaccel) {
    Seat& s = S().seat;
    const double delta[2] = {wl_fixed_to_double(dxUnaccel), wl_fixed_to_double(dyUnaccel)};
    int counts[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double total = delta[axis] + s.remainder[axis];
        counts[axis] = (int)std::trunc(total);
        s.remainder[axis] = total - counts[axis];
    }
    if (counts[0] || counts[1]) InputRawMotion(counts[0], counts[1]);
}

const zwp_relative_pointer_v1_listener kRelativeListener = {OnRelativeMotion};

// -- keyboard --------------------------------------------------------------------

void ReleaseHeldKeys() {
    Seat& s = S().seat;
    for (int dik : std::vector<int>(s.heldDik)) InputRawKey(dik, false);
    s.heldDik.clear();
    s.repeatKey = 0;
}

// A key for DirectInput, remembered while it is down.
void RawKey(xkb_keycode_t keycode, bool down) {
    Seat& s = S().seat;
    const int dik = s.keymap.DirectInputCode(keycode);
    if (!dik) return;
    auto held = std::find(s.heldDik.begin(), s.heldDik.end(), dik);
    if (down && held == s.heldDik.end()) s.heldDik.push_back(dik);
    if (!down && held != s.heldDik.end()) s.heldDik.erase(held);
    InputRawKey(dik, down);
}

// A key for the window with the keyboard focus, as a virtual key.
void WindowKey(xkb_keycode_t keycode, bool down) {
    Seat& s = S().seat;
    Toplevel* w = s.keyboardWindow;
    if (!WindowAlive(w) || !w->enabled) return;
    const int vk = s.keymap.VirtualKey(keycode);
    if (!vk) return;
    const HWND h = w->handle;
    const bool shift = s.keymap.ShiftDown();
    if (vk == VK_MENU) s.altToWindow = down;
    WindowEvent([h, vk, down, shift] { InputKey(h, vk, down, shift); });
}

// Alt as the modifiers have it. A keyboard sends Alt's key and then the
// modifiers; a virtual keyboard (an on-screen one, wtype) may send the
// modifiers alone, and the window must still hear Alt go down before the
// key it qualifies, and up after.
void FollowAltModifier() {
    Seat& s = S().seat;
    Toplevel* w = s.keyboardWindow;
    const bool alt = s.keymap.AltDown();
    if (alt == s.altToWindow || !WindowAlive(w) || !w->enabled) return;
    s.altToWindow = alt;
    const HWND h = w->handle;
    const bool shift = s.keymap.ShiftDown();
    WindowEvent([h, alt, shift] { InputKey(h, VK_MENU, alt, shift); });
}

// The compositor's keymap, mapped from the descriptor it sent.
void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    S().seat.keymap.Load(static_cast<const char*>(text));
    munmap(text, size);
}

// The keyboard focus came to one of our windows, with the keys already down.
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array* keys) {
    Seat& s = S().seat;
    SurfaceRole* role = RoleOf(surface);
    if (!role) return;
    s.lastSerial = serial;
    s.keyboardWindow = role->window;
    // Keys already down as the focus arrives count as pressed now.
    const auto* begin = static_cast<const uint32_t*>(keys->data);
    for (const uint32_t* k = begin; k < begin + keys->size / sizeof(uint32_t); ++k) RawKey(*k + 8, true);
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t serial, wl_surface*) {
    Seat& s = S().seat;
    s.lastSerial = serial;
    s.keyboardWindow = nullptr;
    s.altToWindow = false;  // the core lets go of Alt with the focus
    // Releases happen where the focus went: ours are released here.
    ReleaseHeldKeys();
}

// A key went down or up: DirectInput and the window see it, and a held key
// starts repeating.
void OnKey(void*, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
    Seat& s = S().seat;
    s.lastSerial = serial;
    const xkb_keycode_t keycode = key + 8;
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    RawKey(keycode, down);
    WindowKey(keycode, down);
    if (down && s.repeatRate > 0 && s.keymap.Repeats(keycode)) {
        s.repeatKey = keycode;
        s.nextRepeat = Clock::now() + std::chrono::milliseconds(s.repeatDelayMs);
    } else if (!down && keycode == s.repeatKey) {
        s.repeatKey = 0;
    }
}

void OnModifiers(void*, wl_keyboard*, uint32_t serial, uint32_t depressed, uint32_t latched, uint32_t locked,
                 uint32_t group) {
    S().seat.lastSerial = serial;
    S().seat.keymap.UpdateModifiers(depressed, latched, locked, group);
    FollowAltModifier();
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    S().seat.repeatRate = std::max(0, rate);
    S().seat.repeatDelayMs = std::max(0, delay);
}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

// -- seat --------------------------------------------------------------------------

template <class T>
T* OnInputQueue(T* proxy) {
    // Set before any event can be read for it: nothing has been read since
    // the request that made it.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(proxy), Conn().inputQueue);
    return proxy;
}

// Lets go of the confinement, if any.
void Unconfine() {
    Seat& s = S().seat;
    if (s.confined) zwp_confined_pointer_v1_destroy(s.confined);
    s.confined = nullptr;
    s.confinedTo = nullptr;
}

// Lets go of the pointer and the relative pointer.
void DropPointer() {
    Seat& s = S().seat;
    Unconfine();
    if (s.relative) zwp_relative_pointer_v1_destroy(s.relative);
    s.relative = nullptr;
    if (s.pointer) {
        if (s.version >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(s.pointer);
        else
            wl_pointer_destroy(s.pointer);
    }
    s.pointer = nullptr;
    s.pointerSurface = nullptr;
}

// Lets go of the keyboard; the keys it held are released.
void DropKeyboard() {
    Seat& s = S().seat;
    ReleaseHeldKeys();
    if (s.keyboard) {
        if (s.version >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(s.keyboard);
        else
            wl_keyboard_destroy(s.keyboard);
    }
    s.keyboard = nullptr;
    s.keyboardWindow = nullptr;
}

// The seat's devices came or went.
void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    Seat& s = S().seat;
    Connection& c = Conn();
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !s.pointer) {
        s.pointer = OnInputQueue(wl_seat_get_pointer(seat));
        wl_pointer_add_listener(s.pointer, &kPointerListener, nullptr);
        if (c.relativePointerManager) {
            s.relative =
                OnInputQueue(zwp_relative_pointer_manager_v1_get_relative_pointer(c.relativePointerManager, s.pointer));
            zwp_relative_pointer_v1_add_listener(s.relative, &kRelativeListener, nullptr);
        }
        UpdatePointerConfinement();
    } else if (!pointer && s.pointer) {
        DropPointer();
    }
    if (keyboard && !s.keyboard) {
        s.keyboard = OnInputQueue(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(s.keyboard, &kKeyboardListener, nullptr);
    } else if (!keyboard && s.keyboard) {
        DropKeyboard();
    }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

}  // namespace

void BindSeat(wl_registry* registry, uint32_t name, uint32_t version) {
    Connection& c = Conn();
    Seat& s = S().seat;
    s.version = std::min(version, 5u);
    c.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, s.version));
    c.seatName = name;
    wl_seat_add_listener(c.seat, &kSeatListener, nullptr);
}

void ReleaseSeat() {
    Connection& c = Conn();
    Seat& s = S().seat;
    DropPointer();
    DropKeyboard();
    if (s.cursorSurface) wl_surface_destroy(s.cursorSurface);
    s.cursorSurface = nullptr;
    if (s.cursorTheme) wl_cursor_theme_destroy(s.cursorTheme);
    s.cursorTheme = nullptr;
    if (c.seat) {
        if (s.version >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(c.seat);
        else
            wl_seat_destroy(c.seat);
    }
    c.seat = nullptr;
    c.seatName = 0;
    s.deferred.clear();
    s.lastSerial = 0;
}

void SetCursorVisible(bool visible) {
    S().seat.cursorHidden = !visible;
    if (!Connected()) return;
    ApplyCursor();
    UpdatePointerConfinement();
    Flush();
}

// DirectInput's foreground mouse reports motion wherever the cursor is while
// the program is in front. A compositor sends relative motion only while
// the pointer is over one of the program's surfaces, so the (hidden)
// pointer leaving the game's window would stop the game's mouse. While the
// window is in front with the cursor hidden, the pointer is confined to it
// instead: not locked, so it still moves inside the window, and relative
// motion keeps coming at the window's edges. The confinement goes as the
// window leaves the front (the compositor deactivates it then anyway), the
// cursor is shown or the window goes: the dialog, the boxes and other
// programs' windows are never held.
void UpdatePointerConfinement() {
    Seat& s = S().seat;
    Connection& c = Conn();
    if (!Connected()) return;
    Toplevel* want = nullptr;
    if (s.cursorHidden && s.pointer && c.pointerConstraints)
        ForEachWindow([&](Toplevel* w) {
            if (w->focused && w->toplevel && w->eglSurface != EGL_NO_SURFACE && w->enabled && !w->minimized) want = w;
        });
    if (want == s.confinedTo) return;
    Unconfine();
    if (want) {
        s.confined = OnInputQueue(zwp_pointer_constraints_v1_confine_pointer(
            c.pointerConstraints, want->surface, s.pointer, nullptr, ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT));
        s.confinedTo = want;
    }
    Flush();
}

void ForgetWindowInput(Toplevel* w) {
    Seat& s = S().seat;
    if (s.confinedTo == w) Unconfine();
    if (s.keyboardWindow == w) {
        s.keyboardWindow = nullptr;
        s.repeatKey = 0;
    }
    if (SurfaceRole* role = RoleOf(s.pointerSurface); role && role->window == w) s.pointerSurface = nullptr;
}

void ForgetSurfaceInput(wl_surface* surface) {
    if (S().seat.pointerSurface == surface) S().seat.pointerSurface = nullptr;
}

void SetWindowInputDirect(bool direct) {
    S().seat.direct = direct;
}

bool DeferredWindowInputPending() {
    return !S().seat.deferred.empty();
}

void RunDeferredWindowInput() {
    Seat& s = S().seat;
    while (!s.deferred.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(s.deferred);
        for (auto& fn : due) fn();
    }
}

int NextKeyRepeatMs() {
    Seat& s = S().seat;
    if (!s.repeatKey || !s.keyboardWindow) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s.nextRepeat - Clock::now()).count();
    return (int)std::clamp<long long>(left, 0, 1000);
}

void RepeatKeys() {
    Seat& s = S().seat;
    if (!s.repeatKey || !s.keyboardWindow || s.repeatRate <= 0) return;
    const auto now = Clock::now();
    const auto period = std::chrono::microseconds(1000000 / s.repeatRate);
    s.direct = true;
    // At most a few at once: a late check does not flood the program.
    for (int n = 0; n < 4 && s.repeatKey && now >= s.nextRepeat; ++n) {
        WindowKey(s.repeatKey, true);
        s.nextRepeat += period;
    }
    if (now >= s.nextRepeat) s.nextRepeat = now + period;
    s.direct = false;
}

uint32_t LastInputSerial() {
    return S().seat.lastSerial;
}

}  // namespace oglw::plat::wayland
