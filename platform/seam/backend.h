// The seam between the platform core and a display-system backend.
//
// The core owns everything whose meaning is Win32's: handles, classes,
// windows and their procedures, the message queue, the dialog manager,
// GDI objects, pixel-format choice, DirectInput objects, kernel32. A backend
// only does what needs the display system, listed below one line of purpose
// per entry. An entry a backend leaves null is "unsupported": the core falls
// back (no mode switch, no swap control, nothing drawn) instead of failing.
//
// Three backends exist: x11/ and wayland/ (the real desktops) and headless/
// (a scripted virtual desktop with real Mesa rendering). Each keeps its code
// in its own namespace (oglw::plat::x11, ...) and hands the core one table,
// filled by slot name; platform/backends.cpp lists the tables compiled in, in
// the order they are tried. The core calls the installed one through
// `Backend()`; unless a program installed one first (the headless script API
// does), the first use installs the one that OGLW_BACKEND names ("x11",
// "wayland", "headless"), or else the first in the list whose session the
// environment names (DISPLAY, WAYLAND_DISPLAY), or else the first.
//
// Besides this header a backend sees only the public Win32 headers and what
// the backends share on purpose (shared/: key tables, the controls' painter,
// ANSI to UTF-8, extension-string words).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <oglw/desktop.h>
#include <oglw/win32.h>

namespace oglw::plat {

// A native top-level window. Opaque to the core; the backend keeps whatever
// it needs behind it. Child windows (dialog controls) have no native window:
// the backend draws them from the paint list of their top-level window.
struct NativeWindow;

// A native rendering context.
struct NativeContext;

// One GL framebuffer configuration the backend can give a window.
struct GLConfig {
    int id = 0;         // backend's own identifier (GLX FBConfig id, EGL config id)
    int colorBits = 0;  // what a pixel takes in the colour buffer: StoredColorBits
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0, stencilBits = 0, accumBits = 0;
    int samples = 0;  // 0 when not multisampled
    bool doubleBuffer = false;
    bool stereo = false;
    bool drawToWindow = true;
    bool accelerated = true;
};

// The colour bits of a pixel format as Windows' drivers count them
// (cColorBits, WGL_COLOR_BITS_ARB): the bits a pixel takes in the colour
// buffer, its channels packed into 8, 16, 32 or 64 bits. RGB 8/8/8 is stored
// as XRGB8888 and counts 32, as RGBA 8/8/8/8 does; cAlphaBits tells them
// apart.
constexpr int StoredColorBits(int red, int green, int blue, int alpha) {
    const int sum = red + green + blue + alpha;
    int stored = 8;
    while (stored < sum) stored *= 2;
    return stored;
}

// What the core tells the backend about a top-level window it creates.
struct WindowDesc {
    HWND handle = nullptr;
    const char* title = "";
    RECT client{};                 // client rectangle in screen coordinates
    DWORD style = 0;               // WS_* styles
    DWORD exStyle = 0;             // WS_EX_* styles
    bool topmost = false;          // WS_EX_TOPMOST
    bool fullscreenPopup = false;  // WS_POPUP without caption covering the screen
};

// A control or box element to draw; the core builds the list, the backend
// draws it in the window's client area, in order.
struct PaintItem {
    enum Kind : int {
        Background,  // the client area's face colour
        Static,      // left-aligned text
        PushButton,
        DefPushButton,  // push button with the default frame
        CheckBox,
        ComboBox,   // closed combo: selected text and the arrow
        ComboList,  // the open drop-down list, drawn over everything else
        Icon,       // message-box icon: `value` is MB_ICON*
    };
    Kind kind = Static;
    RECT rect{};  // client coordinates
    const char* text = "";
    bool focused = false;
    bool pressed = false;
    bool checked = false;
    bool enabled = true;
    int value = 0;                       // icon kind, or the highlighted row of a ComboList
    const char* const* items = nullptr;  // ComboList rows
    int itemCount = 0;
    int itemHeight = 0;  // ComboList row height in pixels
};

// The font a paint list is drawn in.
struct PaintFont {
    const char* face = "";  // fontconfig pattern, e.g. "MS Sans Serif"
    int pixelHeight = 0;    // em height in pixels
    int weight = 400;
};

// One slot of the table: the backend's function, or null for an operation
// it does not support (the core checks before it calls). A slot has no
// default, so a table that leaves one out does not compile, whatever the
// compiler: every table names every slot, its null ones too.
template <class Signature>
class BackendSlot;
template <class R, class... Args>
class BackendSlot<R (*)(Args...)> {
public:
    using Function = R (*)(Args...);
    BackendSlot() = delete;
    constexpr BackendSlot(Function function) : function_(function) {}
    constexpr BackendSlot(std::nullptr_t) : function_(nullptr) {}
    constexpr explicit operator bool() const { return function_ != nullptr; }
    R operator()(Args... args) const { return function_(static_cast<Args>(args)...); }

private:
    Function function_;
};

struct BackendFunctions {
    const char* name;

    // -- lifetime -------------------------------------------------------
    BackendSlot<bool (*)()> init;       // connect to the display system; false if it is not there
    BackendSlot<void (*)()> terminate;  // disconnect; restores anything the backend changed
    // The process is ending: put back what would outlive it (display mode,
    // screen saver) and flush; the rest goes with the process. Null: terminate.
    BackendSlot<void (*)()> release_at_exit;

    // -- desktop --------------------------------------------------------
    BackendSlot<void (*)(int* width, int* height)> screen_size;            // size of the current mode
    BackendSlot<void (*)(RECT* area)> work_area;                           // screen minus panels
    BackendSlot<int (*)(DisplayMode* modes, int capacity)> display_modes;  // all modes; returns the count
    BackendSlot<bool (*)(DisplayMode* mode)> current_mode;
    BackendSlot<bool (*)(const DisplayMode& mode)> set_mode;  // exact size; refresh as given or unknown
    BackendSlot<void (*)(int* dlgFrameX, int* dlgFrameY, int* caption)> frame_metrics;  // frame sizes

    // -- top-level windows ----------------------------------------------
    BackendSlot<NativeWindow* (*)(const WindowDesc& desc)> create_window;
    BackendSlot<void (*)(NativeWindow* window)> destroy_window;
    BackendSlot<void (*)(NativeWindow* window, const char* title)> set_window_title;
    BackendSlot<void (*)(NativeWindow* window, const RECT& client)> set_window_client_rect;  // screen coords
    BackendSlot<void (*)(NativeWindow* window, bool visible)> show_window;
    BackendSlot<void (*)(NativeWindow* window)> minimize_window;
    BackendSlot<void (*)(NativeWindow* window)> restore_window;
    BackendSlot<void (*)(NativeWindow* window, bool topmost)> raise_window;        // top of the stack (or above all)
    BackendSlot<void (*)(NativeWindow* window)> lower_window;                      // bottom of the stack
    BackendSlot<void (*)(NativeWindow* window)> focus_window;                      // give it the keyboard focus
    BackendSlot<void (*)(NativeWindow* window, bool enabled)> set_window_enabled;  // modal owners are disabled
    BackendSlot<void (*)(NativeWindow* window, const PaintFont& font, const PaintItem* items, int count)> paint_window;
    BackendSlot<void (*)(bool visible)> set_cursor_visible;  // the ShowCursor counter crossed 0

    // -- events ---------------------------------------------------------
    // Handle every pending native event, raw input included, by calling the
    // input functions below; returns without blocking. A program's frame
    // loop calls it once a frame, and DirectInput's reads that follow are
    // served from what it handled: it is the one read of the display
    // connection a frame needs.
    BackendSlot<void (*)()> poll_events;
    // Block until a native event arrives or `wake_events` is called.
    BackendSlot<void (*)()> wait_events;
    BackendSlot<void (*)()> wake_events;
    // Handle pending raw input only, leaving every other event queued and
    // running no window procedure. DirectInput calls it when a device is
    // acquired, and when a device is read with no poll_events since the
    // device last looked (a program that reads its devices without pumping
    // messages).
    BackendSlot<void (*)()> poll_raw_input;

    // -- OpenGL ---------------------------------------------------------
    BackendSlot<int (*)(GLConfig* configs, int capacity)> gl_configs;  // the configs a window can take
    BackendSlot<bool (*)(NativeWindow* window, const GLConfig& config)> set_window_gl_config;  // fixed once set
    BackendSlot<NativeContext* (*)(NativeWindow* window, const GLConfig& config)> create_context;
    BackendSlot<void (*)(NativeContext* context)> destroy_context;
    // Bind `context` to `window`'s drawable; both null releases the current one.
    BackendSlot<bool (*)(NativeWindow* window, NativeContext* context)> make_current;
    BackendSlot<void (*)(NativeWindow* window)> swap_buffers;
    BackendSlot<bool (*)()> swap_control_supported;  // whether a swap interval can be set
    BackendSlot<bool (*)(NativeWindow* window, int interval)> set_swap_interval;
    BackendSlot<void* (*)(const char* name)> gl_proc_address;  // GL entry points; null when absent

    // The screen saver and monitor power-down are the backend's to watch:
    // before either would start it asks InputScreenSaverStarting, below,
    // and keeps it from starting when the program says no.
};

// The installed backend. Installs the chosen one (above) on first use when
// none was installed.
const BackendFunctions& Backend();
// Installs `backend`; returns false (and changes nothing) when another one is
// already in use. `backend` must outlive the program.
bool InstallBackend(const BackendFunctions* backend);

// The backends, each by its table.
const BackendFunctions& X11Backend();
const BackendFunctions& WaylandBackend();
// The headless desktop with the script API's user, who closes every box that
// no test scripted (headless/dialog_script.h).
const BackendFunctions& HeadlessBackend();

// One entry of the list of backends compiled in.
struct BackendChoice {
    const char* name;  // what OGLW_BACKEND says to pick it
    const BackendFunctions& (*table)();
    // Picked without OGLW_BACKEND when this variable names a session; null:
    // only when asked for by name.
    const char* sessionVariable;
};
// The backends compiled in, in the order they are tried (platform/backends.cpp).
std::span<const BackendChoice> CompiledBackends();

// ---------------------------------------------------------------------------
// What the core offers a backend: native events, reported as they happen.
// Each runs the window procedures at once (Win32's sent messages), so a
// backend calls them only from poll_events / poll_raw_input.
// ---------------------------------------------------------------------------
void InputWindowCloseRequest(HWND window);               // the frame's close box
void InputWindowFocus(HWND window, bool focused);        // keyboard focus gained or lost
void InputWindowIconified(HWND window, bool iconic);     // minimised or restored by the user
void InputWindowMoved(HWND window, const RECT& client);  // new client rect, screen coords
void InputWindowExposed(HWND window);                    // contents need drawing again
// Pointer at (x, y) in client coordinates, or over the frame / outside the
// window (`inClient` false): WM_MOUSEMOVE or WM_NCMOUSEMOVE.
void InputPointerMotion(HWND window, int x, int y, bool inClient);
// A button in client coordinates: 0 left, 1 right, 2 middle.
void InputPointerButton(HWND window, int button, bool down, int x, int y);
// A key on a window with the focus, as a virtual-key code (dialogs and boxes).
void InputKey(HWND window, int virtualKey, bool down, bool shift);
// The display system is about to start the screen saver (SC_SCREENSAVE) or
// power the monitor down (SC_MONITORPOWER). Returns true when the program
// lets it: the foreground window's procedure passed the command on to
// DefWindowProcA.
bool InputScreenSaverStarting(WPARAM command);
// The connection to the display system is gone: the program ends now.
[[noreturn]] void InputDisplayLost(const char* why);

// Raw device input for DirectInput, independent of the pointer and focus.
void InputRawKey(int dikCode, bool down);  // DirectInput key code 0 to 255
void InputRawMotion(int dx, int dy);
void InputRawWheel(int notches);             // one notch is 120 units of lZ
void InputRawButton(int button, bool down);  // 0 left, 1 right, 2 middle, 3 fourth

}  // namespace oglw::plat
