// The core's window system, shared by the window, message, dialog, control
// and message-box parts of the layer.
//
// Every window is a WindowObject record registered in the handle table; its HWND is
// the record's address. Windows are never freed while a window procedure may
// still be running on the stack: a destroyed window leaves the table at once
// (its handle stops answering) and its record is freed when the outermost
// message call returns, so handles are not reused mid-dispatch.
#pragma once

#include <string>
#include <vector>

#include "backend.h"
#include "objects.h"
#include <oglw/win32.h>

namespace oglw::plat {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    bool system = false;  // a predefined class (BUTTON, ...): any instance, never unregistered
};

// Builds the paint list of a top-level window and hands it to the backend's
// paint_window. Set by the dialog manager on dialogs and message boxes.
using WindowPainter = void (*)(HWND window);

struct WindowObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::Window;
    WindowObject() : Object(Kind) {}

    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;  // classes outlive their windows
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;  // the parent of a child window, the owner of a top-level one
    int id = 0;             // child windows: the hMenu argument of CreateWindowExA
    DWORD style = 0;        // as created; visibility, minimised and enabled are kept below
    DWORD exStyle = 0;
    std::string text;
    // Window rectangle: screen coordinates for a top-level window, the
    // parent's client coordinates for a child. The client area is derived
    // from it through FrameInsets.
    RECT rect{};
    bool visible = false;
    bool minimized = false;
    bool enabled = true;
    bool destroying = false;
    bool needsPaint = false;
    HFONT font = nullptr;
    std::vector<HWND> children;      // child windows, in creation order
    NativeWindow* native = nullptr;  // top-level windows only
    HDC ownDC = nullptr;             // made by the first GetDC
    int pixelFormat = 0;             // 1-based, 0 while none is set
    GLConfig glConfig{};             // the configuration behind pixelFormat
    WindowPainter painter = nullptr;
    void* dialogData = nullptr;  // the dialog manager's record for this window
    LONG_PTR userData = 0;       // free for the window's owner part (controls)

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

// What a part above the window system keeps for a window (its device
// context, a rendering context current on it) goes when the window ends,
// before its native window does. A part appoints its hook when it first
// keeps something; appointing it again does nothing. Hooks run newest first,
// as atexit's do, so a part that builds on another's (a context current on
// a device context) lets go before the part it builds on.
using WindowEndHook = void (*)(WindowObject& window);
void OnWindowEnd(WindowEndHook hook);

// The frame around a top-level window's client area, from its styles and the
// backend's frame metrics. Child windows have none.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Insets FrameInsets(DWORD style, DWORD exStyle);

// Lookups. Null for anything that is not a live window.
WindowObject* FindWindowObject(HWND window);
// The top-level window that `window` belongs to (itself when top-level).
WindowObject* TopLevelOf(HWND window);
// Child windows of `window` in creation order (empty for an unknown handle).
std::vector<HWND> ChildrenOf(HWND window);
// Live top-level windows in creation order.
std::vector<HWND> TopLevelWindows();
// The class registered under `name` (case-insensitive), or null.
const WindowClass* FindWindowClass(const char* name);
// Registers a predefined class once; later calls for the same name do nothing.
void RegisterSystemClass(const char* name, WNDPROC procedure);

// The client rectangle of `window` in screen coordinates.
RECT ClientRectOnScreen(const WindowObject& window);
// Client size of `window`.
int ClientWidth(const WindowObject& window);
int ClientHeight(const WindowObject& window);

// Calls the window procedure at once, as SendMessageA does; 0 for a window
// that is gone. Safe to nest and to re-enter.
LRESULT SendMessageToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Marks the top-level window that `window` belongs to for painting: a WM_PAINT
// is generated for it once the posted queue is empty, and DefWindowProcA's
// WM_PAINT runs its painter.
void RequestRepaint(HWND window);
// Runs the painter of `window`'s top-level window now, if it has one.
void PaintNow(HWND window);

// Activation: makes `window` the active (foreground) window, sending
// WM_ACTIVATE to the previous and the new one and moving the focus; null
// leaves the program without an active window (another program has the
// foreground). `fromBackend` is true when the display system already did it.
void ActivateWindow(HWND window, bool fromBackend);
// How many times the active window has changed so far. A foreground device
// that saw it change since it was acquired has lost the foreground, even if
// its window is in front again by now.
uint64_t ActivationChanges();
// How many times the backend has handled its pending events so far
// (PeekMessageA and WaitMessage poll it), raw input among them.
uint64_t BackendPolls();
// Moves the keyboard focus, sending WM_KILLFOCUS and WM_SETFOCUS.
void MoveFocus(HWND window);

// The shift key's state as of the last key event.
bool ShiftKeyDown();

// Whether the last WM_SYSCOMMAND SC_SCREENSAVE / SC_MONITORPOWER reached DefWindowProcA.
bool ScreenSaverAllowed();

}  // namespace oglw::plat
