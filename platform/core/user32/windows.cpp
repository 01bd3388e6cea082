// user32 window classes and windows: creation, destruction, geometry,
// visibility, z-order and the simple queries.
#include <strings.h>

#include <algorithm>
#include <memory>

#include "test_control.h"
#include "trace.h"
#include "window_internal.h"

namespace oglw::plat {
namespace {

// Keeps window classes and live windows in one shared table and carries out the calls that create,
// show, move, query and destroy them. CreateWindowExA registers a record, asks the backend for a
// native window if it is top-level, then sends the creation messages; DestroyWindow sends the
// closing ones and leaves the bookkeeping to FinishDestroy. A message can run program code that
// destroys the window, so the handle is looked up again before work on the window goes on, and
// ShowWindow, SetWindowPos and DestroyWindow hold a DispatchDepth to keep the record readable
// meanwhile. Child windows have no native window, so calls that act on one test for it first.
struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::vector<std::unique_ptr<WindowClass>> retired;  // unregistered while windows may still point at them
    std::vector<HWND> windows;                          // live windows in creation order
    std::vector<WindowEndHook> endHooks;                // in the order they were appointed
};

ClassTable& Classes() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& table = *new ClassTable;
    return table;
}

bool SameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

RECT Offset(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// An inverted rectangle counts as empty: left 10 and right 4 give 0, not -6.
int Width(const RECT& r) {
    return std::max<int>(0, r.right - r.left);
}
int Height(const RECT& r) {
    return std::max<int>(0, r.bottom - r.top);
}

// Packs the client size as WM_SIZE carries it, width in the low word and height in the high one:
// 640 by 480 becomes 0x01E00280.
LPARAM SizeParam(const WindowObject& w) {
    return MAKELPARAM(ClientWidth(w), ClientHeight(w));
}

// The message may end the window, so a caller must look the handle up again before it uses `w`
// further.
void SendSize(WindowObject& w, WPARAM kind) {
    const LPARAM size = kind == SIZE_MINIMIZED ? 0 : SizeParam(w);
    LogDetail("WM_SIZE " + std::to_string(kind));
    SendMessageToWindow(w.handle, WM_SIZE, kind, size);
}

// True when the client area reaches or passes all four screen edges. On a 1920 by 1080 screen
// {0,0,1920,1080} qualifies, while {0,0,1920,1040} does not.
bool CoversScreen(const RECT& client) {
    int sw = 0, sh = 0;
    if (Backend().screen_size) Backend().screen_size(&sw, &sh);
    return client.left <= 0 && client.top <= 0 && client.right >= sw && client.bottom >= sh;
}

// The backend is given the client area in screen coordinates, not the window rectangle, so the
// frame insets are already taken off.
void TellBackendGeometry(WindowObject& w) {
    if (w.native && Backend().set_window_client_rect) Backend().set_window_client_rect(w.native, ClientRectOnScreen(w));
}

// The window that gets the activation when `leaving` stops being active:
// its owner, when that can take it; otherwise none of this program's.
HWND Successor(const WindowObject& leaving) {
    // For a top-level window `parent` holds the owner, and the callers pass top-level windows
    // only. The `destroying` test keeps activation from going to an owner that is itself being
    // torn down and is just ending its owned windows.
    WindowObject* owner = FindWindowObject(leaving.parent);
    if (owner && !owner->isChild() && !owner->destroying && owner->visible && owner->enabled && !owner->minimized)
        return owner->handle;
    return nullptr;
}

// Shows or hides a window, with WM_SHOWWINDOW first, as ShowWindow does.
void SetVisible(WindowObject& w, bool visible) {
    if (w.visible == visible) return;
    // The flag changes before the message goes out, so a procedure that queries the window sees
    // the new state, and a nested call for the same state returns at once.
    w.visible = visible;
    SendMessageToWindow(w.handle, WM_SHOWWINDOW, visible, 0);
    // WM_SHOWWINDOW may have destroyed the window. Reading `w.handle` here is valid because the
    // callers, ShowWindow and SetWindowPos, hold a DispatchDepth.
    if (!FindWindowObject(w.handle)) return;
    if (w.native && Backend().show_window) Backend().show_window(w.native, visible);
    // A child has no surface of its own to uncover: its parent must be painted again, both when
    // the child appears and when it goes.
    RequestRepaint(w.isChild() ? w.parent : w.handle);
}

// Marks the window minimised before sending anything, so that nested calls do nothing and
// Successor sees the new state. Activation moves on last, and only if the window survived WM_SIZE
// and is still the active one.
void Minimize(WindowObject& w) {
    if (w.minimized) return;
    w.minimized = true;
    if (w.native && Backend().minimize_window) Backend().minimize_window(w.native);
    SendSize(w, SIZE_MINIMIZED);
    if (FindWindowObject(w.handle) && ActiveWindow() == w.handle) ActivateWindow(Successor(w), false);
}

void Restore(WindowObject& w) {
    if (!w.minimized) return;
    w.minimized = false;
    if (w.native && Backend().restore_window) Backend().restore_window(w.native);
    // SetWindowPos does not pass geometry to the backend while the window is minimised, so a
    // rectangle set in the meantime reaches it here, before WM_SIZE reports the size.
    TellBackendGeometry(w);
    SendSize(w, SIZE_RESTORED);
}

// For an owned top-level window this finds the owner but removes nothing, since CreateWindowExA
// lists child windows alone in `children`.
void RemoveFromParent(const WindowObject& w) {
    if (WindowObject* parent = FindWindowObject(w.parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    }
}

}  // namespace

Insets FrameInsets(DWORD style, DWORD exStyle) {
    Insets in;
    if (style & WS_CHILD) return in;
    int fx = 0, fy = 0, caption = 0;
    if (Backend().frame_metrics) Backend().frame_metrics(&fx, &fy, &caption);
    // Any one border style, or the dialog frame's extended style, brings the frame on all four
    // sides.
    const bool framed = (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME);
    if (framed) in = Insets{fx, fy, fx, fy};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; testing for
    // either would give a plain bordered window a title bar. With frame metrics 4, 4 and a caption
    // of 20, WS_CAPTION gives a top inset of 24 and WS_BORDER alone gives 4.
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += caption;
    return in;
}

WindowObject* FindWindowObject(HWND window) {
    return Lookup<WindowObject>(window);
}

// Climbs the parent links until a window without WS_CHILD is found. The result is null if the
// handle or a link on the way is no longer live.
WindowObject* TopLevelOf(HWND window) {
    WindowObject* w = FindWindowObject(window);
    while (w && w->isChild()) w = FindWindowObject(w->parent);
    return w;
}

// Returns a copy, so a caller can destroy children while it walks the list.
std::vector<HWND> ChildrenOf(HWND window) {
    WindowObject* w = FindWindowObject(window);
    return w ? w->children : std::vector<HWND>{};
}

// Builds a new list, which lets callers destroy windows as they go; handles later in the list may
// then be dead and need a fresh lookup.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    for (HWND h : Classes().windows)
        if (WindowObject* w = FindWindowObject(h); w && !w->isChild()) out.push_back(h);
    return out;
}

const WindowClass* FindWindowClass(const char* name) {
    if (!name) return nullptr;
    for (auto& c : Classes().classes)
        if (SameName(c->name, name)) return c.get();
    return nullptr;
}

void RegisterSystemClass(const char* name, WNDPROC procedure) {
    if (FindWindowClass(name)) return;
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->procedure = procedure;
    c->system = true;
    Classes().classes.push_back(std::move(c));
}

// A child's rectangle is relative to its parent's client area, so the origins add up on the way to
// the top-level window. A child at 10,10 in a parent whose client area starts at 104,124 on screen
// starts at 114,134.
RECT ClientRectOnScreen(const WindowObject& w) {
    if (w.isChild()) {
        const WindowObject* parent = FindWindowObject(w.parent);
        const RECT origin = parent ? ClientRectOnScreen(*parent) : RECT{};
        return Offset(w.rect, origin.left, origin.top);
    }
    const Insets in = FrameInsets(w.style, w.exStyle);
    RECT c{w.rect.left + in.left, w.rect.top + in.top, w.rect.right - in.right, w.rect.bottom - in.bottom};
    // A window smaller than its own frame gets an empty client area, never an inverted one.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

int ClientWidth(const WindowObject& w) {
    return Width(ClientRectOnScreen(w));
}
int ClientHeight(const WindowObject& w) {
    return Height(ClientRectOnScreen(w));
}

void testctl::ResetWindows() {
    // Top-level windows take their children and owned windows with them. The second pass works on
    // a copy of what is left, because DestroyWindow removes entries from the table's list.
    for (HWND h : TopLevelWindows()) DestroyWindow(h);
    for (HWND h : std::vector<HWND>(Classes().windows)) DestroyWindow(h);
    EmptyMessageQueue();
    ResetActivation();
    // Predefined classes stay: their owner registers them once per program.
    auto& classes = Classes().classes;
    // Moving a class to `retired` keeps its address, so a window record still waiting to be freed
    // can point at it. The move leaves a null entry in the table, which the erase below clears
    // out.
    for (auto& c : classes)
        if (!c->system) Classes().retired.push_back(std::move(c));
    classes.erase(std::remove(classes.begin(), classes.end(), nullptr), classes.end());
}

// Gives the rectangle as stored, so a child's is in its parent's client coordinates. An unknown
// handle gives no value.
std::optional<testctl::WindowFacts> testctl::DescribeWindow(HWND window) {
    const WindowObject* w = FindWindowObject(window);
    if (!w) return std::nullopt;
    return WindowFacts{w->text, w->rect, w->native};
}

void OnWindowEnd(WindowEndHook hook) {
    auto& hooks = Classes().endHooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

// Window-system part of DestroyWindow's bookkeeping, shared with the failure
// paths of CreateWindowExA.
static void FinishDestroy(WindowObject& w) {
    // The handle stays registered through these steps, so that the queue, the activation state and
    // the end hooks can still look the window up. Messages posted during WM_DESTROY or
    // WM_NCDESTROY are dropped here too, as those have already run.
    RemoveFromParent(w);
    ForgetQueuedMessagesFor(w.handle);
    ForgetActivation(w.handle);
    const auto& hooks = Classes().endHooks;
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook) (*hook)(w);
    if (w.native && Backend().destroy_window) Backend().destroy_window(w.native);
    w.native = nullptr;
    auto& list = Classes().windows;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    UnregisterObject(w.handle);
    if (w.isChild()) RequestRepaint(w.parent);
    // Comes last because the record is given up here; nothing after it may count on `w`.
    RetireWindow(&w);
}

}  // namespace oglw::plat

using namespace oglw::plat;

// Registers a program's class under a name not yet taken, predefined names included. The name is
// copied, so the caller's string need not outlive the call.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    if (EnterCall("RegisterClassExA")) return 0;
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindWindowClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->procedure = wc->lpfnWndProc;
    c->instance = wc->hInstance;
    c->background = wc->hbrBackground;
    auto& classes = Classes().classes;
    classes.push_back(std::move(c));
    // Atoms are small non-zero numbers; the position in the table serves.
    return ATOM(0xC000 + classes.size());
}

// Predefined classes are skipped in the search, so trying to unregister one fails as if the name
// were unknown, and so does a null name.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (EnterCall("UnregisterClassA")) return FALSE;
    auto& classes = Classes().classes;
    auto it = std::find_if(classes.begin(), classes.end(),
                           [&](auto& c) { return className && !c->system && SameName(c->name, className); });
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The table holds live windows only, so each lookup succeeds. Records of destroyed windows may
    // still point at the class, which is why it is retired below and not freed.
    for (HWND h : Classes().windows)
        if (FindWindowObject(h)->windowClass == it->get()) {
            SetLastError(ERROR_INVALID_PARAMETER);  // windows of the class still exist
            return FALSE;
        }
    Classes().retired.push_back(std::move(*it));
    classes.erase(it);
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The second entry names the class, so the log and the faults can tell a
    // program's own windows from a box's controls.
    if (EnterCall("CreateWindowExA")) return nullptr;
    if (EnterCall((std::string("CreateWindowExA ") + (className ? className : "")).c_str())) return nullptr;
    const WindowClass* wc = FindWindowClass(className);
    if (!wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    WindowObject* parentWindow = FindWindowObject(parent);
    // A parent that is given must be live, whether it will be parent or owner. A child window must
    // have one; a top-level window may do without.
    if ((parent && !parentWindow) || ((style & WS_CHILD) && !parentWindow)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The default in `x` or `width` decides for the pair: `y` or `height` is then ignored and both
    // become 0.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;

    auto* w = new WindowObject;
    w->handle = static_cast<HWND>(RegisterObject(w));
    w->windowClass = wc;
    w->procedure = wc->procedure;
    w->parent = parent;
    // Visibility, minimised and enabled states live in their own fields, so their bits are left
    // out here and GetWindowLongA adds them back. WS_VISIBLE is acted on at the end, through
    // ShowWindow.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_DISABLED);
    w->exStyle = exStyle;
    w->enabled = !(style & WS_DISABLED);
    w->text = windowName ? windowName : "";
    // Negative sizes count as zero: x 100 with width -5 gives left and right both 100.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (w->isChild()) {
        // For a child the menu argument carries its control id, which GetDlgItem searches for.
        w->id = int(reinterpret_cast<intptr_t>(menu));
        parentWindow->children.push_back(w->handle);
    }
    Classes().windows.push_back(w->handle);
    // Kept apart from the record, because `w` must not be read once a message has destroyed the
    // window.
    const HWND handle = w->handle;

    // The native window is made before the first message, so the procedure can already rely on it
    // in WM_NCCREATE and WM_CREATE.
    if (!w->isChild() && Backend().create_window) {
        WindowDesc desc;
        desc.handle = handle;
        desc.title = w->text.c_str();
        desc.client = ClientRectOnScreen(*w);
        desc.style = style;
        desc.exStyle = exStyle;
        desc.topmost = exStyle & WS_EX_TOPMOST;
        // A popup without a full caption whose client area covers the screen is reported to the
        // backend as full-screen.
        desc.fullscreenPopup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION && CoversScreen(desc.client);
        w->native = Backend().create_window(desc);
        if (!w->native) {
            // The window procedure has not heard of this window yet, so it is undone by
            // FinishDestroy directly, without WM_DESTROY or WM_NCDESTROY.
            w->destroying = true;
            FinishDestroy(*w);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }

    CREATESTRUCTA cs{param, instance, menu,        parent,     Height(w->rect), Width(w->rect),
                     x,     y,        LONG(style), windowName, className,       exStyle};
    const auto fail = [&]() -> HWND {
        DestroyWindow(handle);
        return nullptr;
    };
    // The procedure can refuse the window by returning 0 from WM_NCCREATE or -1 from WM_CREATE. It
    // may also destroy the window itself in either, hence the lookups between the steps.
    if (!SendMessageToWindow(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
    if (!FindWindowObject(handle) || SendMessageToWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    if (!FindWindowObject(handle)) return nullptr;
    SendSize(*w, SIZE_RESTORED);
    if (!FindWindowObject(handle)) return nullptr;
    if (w->isChild()) RequestRepaint(parent);
    // Shown last, so WM_SHOWWINDOW and the activation reach a procedure that has finished its
    // WM_CREATE setup.
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return FindWindowObject(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (EnterCall("DestroyWindow")) return FALSE;
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A procedure that calls DestroyWindow again from its own WM_DESTROY gets success, and the
    // teardown under way is not started twice.
    if (w->destroying) return TRUE;
    // Set before the owned windows go, so that Successor does not hand their activation to this
    // window.
    w->destroying = true;
    DispatchDepth depth;  // keeps `w` in memory until this call is over

    // Owned windows go first, as their owner's end takes them along.
    for (HWND h : TopLevelWindows())
        if (WindowObject* owned = FindWindowObject(h); owned && owned->parent == window && !owned->isChild())
            DestroyWindow(h);
    // Done while the window is still visible and registered, so the messages of the activation
    // change can reach it.
    if (!w->isChild() && ActiveWindow() == window) ActivateWindow(Successor(*w), false);
    if (w->visible && w->native && Backend().show_window) Backend().show_window(w->native, false);
    w->visible = false;

    // The window hears WM_DESTROY while its children still exist and WM_NCDESTROY once they are
    // gone. The child list is copied because each child removes itself from it as it ends.
    SendMessageToWindow(window, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(w->children)) DestroyWindow(child);
    SendMessageToWindow(window, WM_NCDESTROY, 0, 0);
    FinishDestroy(*w);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return FindWindowObject(window) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND window) {
    WindowObject* w = FindWindowObject(window);
    // A child counts as visible only if it and each parent up to the top-level window are shown.
    // The climb stops there, so a hidden owner does not matter.
    for (; w; w = w->isChild() ? FindWindowObject(w->parent) : nullptr)
        if (!w->visible)
            return FALSE;
        else if (!w->isChild())
            return TRUE;
    return FALSE;
}

BOOL WINAPI IsIconic(HWND window) {
    WindowObject* w = FindWindowObject(window);
    return w && w->minimized;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    WindowObject* w = FindWindowObject(window);
    return w && w->enabled;
}

// Returns whether the window was disabled before, not whether the call worked: enabling a disabled
// window gives TRUE, and so does disabling it a second time.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    WindowObject* w = FindWindowObject(window);
    if (!w) return FALSE;
    const BOOL wasDisabled = !w->enabled;
    if (w->enabled == bool(enable)) return wasDisabled;
    w->enabled = enable;
    if (w->native && Backend().set_window_enabled) Backend().set_window_enabled(w->native, enable);
    // A disabled window must not keep the keyboard. This compares the window itself, so focus on
    // one of its children stays where it is.
    if (!enable && FocusWindow() == window) MoveFocus(nullptr);
    SendMessageToWindow(window, WM_ENABLE, enable, 0);
    RequestRepaint(window);
    return wasDisabled;
}

HWND WINAPI GetParent(HWND window) {
    WindowObject* w = FindWindowObject(window);
    return w ? w->parent : nullptr;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    // Searches direct children in creation order, so the first of several with the same id wins.
    // FinishDestroy takes dead children off the list, so each entry can be looked up without a
    // null test.
    for (HWND child : ChildrenOf(dialog))
        if (FindWindowObject(child)->id == id) return child;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    WindowObject* w = FindWindowObject(window);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect) {
    WindowObject* w = FindWindowObject(window);
    if (!w || !rect) return FALSE;
    // A child has no frame, so its client rectangle on screen is also its window rectangle. The
    // stored one would be relative to the parent.
    if (w->isChild()) {
        *rect = ClientRectOnScreen(*w);
    } else {
        *rect = w->rect;
    }
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Ended first, so the caller has an empty string even if the window is gone or its procedure
    // leaves WM_GETTEXT unanswered.
    text[0] = '\0';
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (!FindWindowObject(window)) return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        // Puts the style back together from the creation bits and the current state, so it follows
        // later ShowWindow and EnableWindow calls.
        case GWL_STYLE:
            return LONG(w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimized ? WS_MINIMIZE : 0) |
                        (w->enabled ? 0 : WS_DISABLED));
        case GWL_EXSTYLE:
            return LONG(w->exStyle);
        case GWL_ID:
            return w->id;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is the visibility before the call, so showing a hidden window returns FALSE
    // although it succeeded.
    const BOOL wasVisible = w->visible;
    DispatchDepth depth;
    const bool child = w->isChild();
    switch (command) {
        case SW_HIDE:
            // Activation moves to the owner before the window is hidden; if no owner can take it,
            // the program is left without an active window.
            if (!child && ActiveWindow() == window) ActivateWindow(Successor(*w), false);
            SetVisible(*w, false);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            SetVisible(*w, true);
            if (!child && FindWindowObject(window)) Minimize(*w);
            break;
        default: {  // the showing commands
            // SW_SHOW and SW_SHOWNA are not among these, so a minimised window stays minimised
            // under them. SW_SHOWMAXIMIZED restores the window but does not enlarge it.
            const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                                 command == SW_SHOWNOACTIVATE;
            const bool activate = command != SW_SHOWNOACTIVATE && command != SW_SHOWNA;
            SetVisible(*w, true);
            if (child || !FindWindowObject(window)) break;
            if (restore) Restore(*w);
            if (activate && FindWindowObject(window)) ActivateWindow(window, false);
            break;
        }
    }
    return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (EnterCall("SetWindowPos")) return FALSE;
    WindowObject* w = FindWindowObject(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DispatchDepth depth;
    if (!(flags & SWP_NOZORDER) && !w->isChild() && w->native) {
        const auto& b = Backend();
        if (insertAfter == HWND_TOPMOST) {
            w->exStyle |= WS_EX_TOPMOST;
            if (b.raise_window) b.raise_window(w->native, true);
        } else if (insertAfter == HWND_NOTOPMOST) {
            w->exStyle &= ~DWORD(WS_EX_TOPMOST);
            if (b.raise_window) b.raise_window(w->native, false);
        } else if (insertAfter == HWND_BOTTOM) {
            // The bottom of the stack is below every top-most window too.
            w->exStyle &= ~DWORD(WS_EX_TOPMOST);
            if (b.lower_window) b.lower_window(w->native);
        } else if (insertAfter == HWND_TOP) {
            // Raising to the top keeps the window in the group it is in, top-most or normal.
            if (b.raise_window) b.raise_window(w->native, w->exStyle & WS_EX_TOPMOST);
        }
    }
    // Taken before the rectangle changes, so that WM_SIZE goes out for a new client size and not
    // for a mere move.
    const int oldWidth = ClientWidth(*w), oldHeight = ClientHeight(*w);
    RECT r = w->rect;
    // A move keeps the size, and the size step below then works from the new corner.
    // {10,20,110,70} moved to 30,20 becomes {30,20,130,70}; with cx 50 and cy 40 it ends as
    // {30,20,80,60}.
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    const bool moved =
        r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right || r.bottom != w->rect.bottom;
    w->rect = r;
    if (moved) {
        if (!w->minimized) TellBackendGeometry(*w);
        RequestRepaint(w->isChild() ? w->parent : window);
        // A minimised window keeps the new rectangle for its restore; its
        // size message comes then.
        if (!w->minimized && (ClientWidth(*w) != oldWidth || ClientHeight(*w) != oldHeight))
            SendSize(*w, SIZE_RESTORED);
    }
    // WM_SIZE may have destroyed the window. The move itself was carried out, so the call still
    // reports success.
    if (!FindWindowObject(window)) return TRUE;
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(window, SW_HIDE);
    } else if (flags & SWP_SHOWWINDOW) {
        // Read before SetVisible changes it, since a window that was already visible is not
        // activated again.
        const bool wasHidden = !w->visible;
        SetVisible(*w, true);
        // Showing a hidden window also activates it, unless asked not to or
        // sent to the bottom of the stack.
        if (wasHidden && !w->isChild() && !(flags & SWP_NOACTIVATE) && insertAfter != HWND_BOTTOM &&
            FindWindowObject(window))
            ActivateWindow(window, false);
    }
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER matters here: the null passed as `insertAfter` equals HWND_TOP and would
    // otherwise raise the window.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) {
    // A null window asks for all top-level windows to be painted. The rectangle is not used, as
    // painting is requested for whole windows.
    if (window && !FindWindowObject(window)) return FALSE;
    if (window)
        RequestRepaint(window);
    else
        for (HWND h : TopLevelWindows()) RequestRepaint(h);
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    WindowObject* top = TopLevelOf(window);
    if (!top) return FALSE;
    if (top->needsPaint) {
        // Cleared before WM_PAINT is sent, so a repaint requested during painting is kept for the
        // next round.
        top->needsPaint = false;
        SendMessageToWindow(top->handle, WM_PAINT, 0, 0);
    }
    return TRUE;
}
