// Top-level windows: one X window per Win32 top-level window, its inside
// being the client area. The window manager (when one runs) owns the frame;
// styles become size hints, Motif hints and EWMH states.
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/ansi_text.h"
#include "shared/keys.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask |
                            PropertyChangeMask;

int Width(const RECT& r) {
    return std::max(1, (int)(r.right - r.left));
}
int Height(const RECT& r) {
    return std::max(1, (int)(r.bottom - r.top));
}

// The position and size the window asks of a manager; a fixed size for a
// window that is not resizable. The position is the client area's, where
// Windows puts it inside the frame around the rectangle the program gave:
// static gravity has the manager keep the client area there and put its own
// frame around it, for the first placement and every move after it, so a
// window sits where it sits without a manager. (The default, north-west,
// would put the frame's corner at the client area's place and the client
// area lower by the frame's title bar.)
void SetSizeHints(Toplevel* w) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | USPosition | PSize | PWinGravity;
    hints->win_gravity = StaticGravity;
    hints->x = w->client.left;
    hints->y = w->client.top;
    hints->width = Width(w->client);
    hints->height = Height(w->client);
    if (w->fixedSize) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = Width(w->client);
        hints->min_height = hints->max_height = Height(w->client);
    }
    XSetWMNormalHints(Conn().display, w->xwindow, hints);
    XFree(hints);
}

// What the frame offers, from the Win32 styles, in Motif's terms.
void SetMotifHints(Toplevel* w) {
    enum : unsigned long { FunctionsFlag = 1, DecorationsFlag = 2 };
    enum : unsigned long { FnResize = 2, FnMove = 4, FnMinimize = 8, FnMaximize = 16, FnClose = 32 };
    enum : unsigned long {
        DecBorder = 2,
        DecResize = 4,
        DecTitle = 8,
        DecMenu = 16,
        DecMinimize = 32,
        DecMaximize = 64
    };
    unsigned long functions = FnMove | FnClose, decorations = 0;
    if ((w->style & WS_CAPTION) == WS_CAPTION)
        decorations |= DecBorder | DecTitle;
    else if (w->style & (WS_BORDER | WS_DLGFRAME))
        decorations |= DecBorder;
    if (w->style & WS_SYSMENU) decorations |= DecMenu;
    if (w->style & WS_MINIMIZEBOX) functions |= FnMinimize, decorations |= DecMinimize;
    if (w->style & WS_MAXIMIZEBOX) functions |= FnMaximize, decorations |= DecMaximize;
    if (w->style & WS_THICKFRAME) functions |= FnResize, decorations |= DecResize;
    if (w->fullscreenPopup) decorations = 0;
    unsigned long hints[5] = {FunctionsFlag | DecorationsFlag, functions, decorations, 0, 0};
    XChangeProperty(Conn().display, w->xwindow, A().motifWmHints, A().motifWmHints, 32, PropModeReplace,
                    (unsigned char*)hints, 5);
}

// The initial _NET_WM_STATE, read by a manager when the window is mapped.
void SetInitialNetState(Toplevel* w) {
    std::vector<Atom> states;
    if (w->topmost) states.push_back(A().netWmStateAbove);
    if (w->fullscreenPopup) states.push_back(A().netWmStateFullscreen);
    XChangeProperty(Conn().display, w->xwindow, A().netWmState, XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)states.data(), (int)states.size());
}

// Changes one EWMH state of a mapped window through the manager, or, with
// no manager to ask, in the property itself.
void ChangeNetState(Toplevel* w, Atom state, bool on) {
    Display* d = Conn().display;
    if (w->mapped && WindowManagerRunning()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w->xwindow;
        e.xclient.message_type = A().netWmState;
        e.xclient.format = 32;
        e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        e.xclient.data.l[1] = (long)state;
        e.xclient.data.l[3] = 1;  // a normal application asks
        XSendEvent(d, Conn().root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        return;
    }
    if (state == A().netWmStateAbove) w->topmost = on;
    SetInitialNetState(w);
}

// An invisible cursor, for the hidden ShowCursor state; made once.
Cursor BlankCursor() {
    if (S().blankCursor) return S().blankCursor;
    Display* d = Conn().display;
    char bits[1] = {0};
    Pixmap pixmap = XCreateBitmapFromData(d, Conn().root, bits, 1, 1);
    XColor black{};
    S().blankCursor = XCreatePixmapCursor(d, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(d, pixmap);
    return S().blankCursor;
}

void ApplyCursor(Toplevel* w) {
    if (S().cursorHidden)
        XDefineCursor(Conn().display, w->xwindow, BlankCursor());
    else
        XUndefineCursor(Conn().display, w->xwindow);
}

// The WM_STATE a window manager set (NormalState, IconicState), or -1 when
// none did.
long ReadWmState(::Window xwindow) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(Conn().display, xwindow, A().wmState, 0, 2, False, A().wmState, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count >= 1)
        state = (long)((unsigned long*)data)[0];
    if (data) XFree(data);
    return state;
}

bool ReadWmStateIconic(::Window xwindow) {
    return ReadWmState(xwindow) == IconicState;
}

// Whether the manager's _NET_WM_STATE says the window is hidden (minimised).
bool ReadNetStateHidden(::Window xwindow) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool hidden = false;
    if (XGetWindowProperty(Conn().display, xwindow, A().netWmState, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        for (unsigned long i = 0; i < count; ++i)
            if (((Atom*)data)[i] == A().netWmStateHidden) hidden = true;
    }
    if (data) XFree(data);
    return hidden;
}

// Tells the core when the user (or the manager) iconified or restored the
// window; changes the backend made itself are already known to the core.
void ReportIconic(Toplevel* w, bool iconic) {
    w->iconifyAsked = false;
    if (w->iconic == iconic) return;
    w->iconic = iconic;
    UpdatePointerConfinement();
    InputWindowIconified(w->handle, iconic);
}

void ApplyPendingFocus(Toplevel* w) {
    if (!w->focusWhenMapped) return;
    w->focusWhenMapped = false;
    FocusWindow(w);
}

// The window moved or changed size: the GL child follows, and the core is
// told of the new client rectangle.
void OnConfigure(Toplevel* w, const XConfigureEvent& e) {
    if (w->glwindow) XResizeWindow(Conn().display, w->glwindow, std::max(1, e.width), std::max(1, e.height));
    // With a reparenting manager the event's position is relative to the frame.
    int x = e.x, y = e.y;
    ::Window child;
    if (!e.send_event) XTranslateCoordinates(Conn().display, w->xwindow, Conn().root, 0, 0, &x, &y, &child);
    RECT r{x, y, x + e.width, y + e.height};
    if (r.left == w->client.left && r.top == w->client.top && r.right == w->client.right &&
        r.bottom == w->client.bottom)
        return;
    w->client = r;
    InputWindowMoved(w->handle, r);
}

}  // namespace

int ButtonIndex(unsigned xbutton) {
    switch (xbutton) {
        case Button1:
            return 0;
        case Button3:
            return 1;
        case Button2:
            return 2;
        default:
            return -1;
    }
}

Toplevel* FindToplevel(::Window xw) {
    for (Toplevel* w : S().windows)
        if (w->xwindow == xw || (w->glwindow && w->glwindow == xw)) return w;
    return nullptr;
}

Toplevel* CreateWindow(const WindowDesc& desc) {
    Display* d = Conn().display;
    if (!d || Conn().lost) return nullptr;
    auto* w = new Toplevel;
    w->handle = desc.handle;
    w->client = desc.client;
    w->style = desc.style;
    w->topmost = desc.topmost;
    w->fullscreenPopup = desc.fullscreenPopup;
    w->fixedSize = !(desc.style & WS_THICKFRAME);

    XSetWindowAttributes attrs{};
    attrs.event_mask = kEventMask;
    attrs.background_pixel = BlackPixel(d, Conn().screen);
    attrs.border_pixel = 0;
    bool ok = Trapped([&] {
        w->xwindow = XCreateWindow(d, Conn().root, desc.client.left, desc.client.top, Width(desc.client),
                                   Height(desc.client), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWEventMask | CWBackPixel | CWBorderPixel, &attrs);
    });
    if (!ok || !w->xwindow) {
        delete w;
        return nullptr;
    }
    Atom protocols[] = {A().wmDeleteWindow};
    XSetWMProtocols(d, w->xwindow, protocols, 1);
    XClassHint classHint{const_cast<char*>("oglw"), const_cast<char*>("oglw")};
    XSetClassHint(d, w->xwindow, &classHint);
    XWMHints* wmHints = XAllocWMHints();
    if (wmHints) {
        wmHints->flags = InputHint | StateHint;
        wmHints->input = True;
        wmHints->initial_state = NormalState;
        XSetWMHints(d, w->xwindow, wmHints);
        XFree(wmHints);
    }
    long pid = (long)getpid();
    XChangeProperty(d, w->xwindow, A().netWmPid, XA_CARDINAL, 32, PropModeReplace, (unsigned char*)&pid, 1);
    SetSizeHints(w);
    SetMotifHints(w);
    SetInitialNetState(w);
    SetWindowTitle(w, desc.title);
    ApplyCursor(w);
    S().windows.push_back(w);
    return w;
}

void DestroyWindow(Toplevel* w) {
    if (!w) return;
    auto& all = S().windows;
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (S().confinedTo == w) UpdatePointerConfinement();
    if (!Conn().lost && Conn().display) {
        ForgetPaint(w);
        ReleaseWindowGL(w);
        XDestroyWindow(Conn().display, w->xwindow);
        XFlush(Conn().display);
    }
    delete w;
}

void DestroyAllWindows() {
    while (!S().windows.empty()) DestroyWindow(S().windows.back());
    if (S().blankCursor && !Conn().lost) XFreeCursor(Conn().display, S().blankCursor);
    S().blankCursor = 0;
    S().cursorHidden = false;
    S().confinedTo = nullptr;
}

void SetWindowTitle(Toplevel* w, const char* title) {
    if (!w) return;
    if (!title) title = "";
    Display* d = Conn().display;
    XStoreName(d, w->xwindow, title);
    const std::string utf8 = AnsiToUtf8(title);
    XChangeProperty(d, w->xwindow, A().netWmName, A().utf8String, 8, PropModeReplace, (const unsigned char*)utf8.data(),
                    (int)utf8.size());
}

void SetWindowClientRect(Toplevel* w, const RECT& client) {
    if (!w) return;
    w->client = client;
    SetSizeHints(w);  // a fixed-size window is fixed at its new size
    XMoveResizeWindow(Conn().display, w->xwindow, client.left, client.top, Width(client), Height(client));
    if (w->glwindow) XResizeWindow(Conn().display, w->glwindow, Width(client), Height(client));
    XFlush(Conn().display);
}

void ShowWindow(Toplevel* w, bool visible) {
    if (!w || w->shown == visible) return;
    w->shown = visible;
    Display* d = Conn().display;
    if (visible) {
        w->iconic = false;
        w->iconifyAsked = false;
        XMapRaised(d, w->xwindow);
    } else {
        // Withdrawing (not just unmapping) tells a manager the window is gone.
        XWithdrawWindow(d, w->xwindow, Conn().screen);
    }
    XFlush(d);
}

void MinimizeWindow(Toplevel* w) {
    if (!w) return;
    w->iconic = true;
    UpdatePointerConfinement();
    Display* d = Conn().display;
    if (WindowManagerRunning()) {
        w->iconifyAsked = true;
        XIconifyWindow(d, w->xwindow, Conn().screen);
    } else {
        // With no manager there is no icon to come back from: an unmapped
        // window would be lost for good. The window goes under all others
        // instead, gives up the keyboard, and comes back when the user
        // gives it the focus again.
        XLowerWindow(d, w->xwindow);
        if (w->focused) Trapped([&] { XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime); });
    }
    XFlush(d);
}

void RestoreWindow(Toplevel* w) {
    if (!w) return;
    w->iconic = false;
    w->iconifyAsked = false;
    w->shown = true;
    XMapRaised(Conn().display, w->xwindow);
    XFlush(Conn().display);
}

void RaiseWindow(Toplevel* w, bool topmost) {
    if (!w) return;
    if (topmost && !w->topmost) {
        w->topmost = true;
        ChangeNetState(w, A().netWmStateAbove, true);
    }
    XRaiseWindow(Conn().display, w->xwindow);
    XFlush(Conn().display);
}

void LowerWindow(Toplevel* w) {
    if (!w) return;
    // Sent to the bottom, a top-most window stops being top-most.
    if (w->topmost) {
        w->topmost = false;
        ChangeNetState(w, A().netWmStateAbove, false);
    }
    XLowerWindow(Conn().display, w->xwindow);
    XFlush(Conn().display);
}

void FocusWindow(Toplevel* w) {
    if (!w) return;
    Display* d = Conn().display;
    if (!w->mapped) {
        // The server refuses the focus to a window that is not viewable yet.
        w->focusWhenMapped = true;
        return;
    }
    if (WindowManagerRunning()) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w->xwindow;
        e.xclient.message_type = A().netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from a normal application
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, Conn().root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    Trapped([&] { XSetInputFocus(d, w->xwindow, RevertToParent, CurrentTime); });
}

void SetWindowEnabled(Toplevel* w, bool enabled) {
    if (!w) return;
    w->enabled = enabled;
    UpdatePointerConfinement();
}

void SetCursorVisible(bool visible) {
    S().cursorHidden = !visible;
    for (Toplevel* w : S().windows) ApplyCursor(w);
    UpdatePointerConfinement();
    XFlush(Conn().display);
}

// DirectInput's foreground mouse reports motion wherever the cursor is while
// the program is in front, and on an X server XInput2's raw motion does too.
// XWayland gets the mouse from the compositor only while the pointer is over
// one of its windows, so the (hidden) pointer leaving the game's window
// would stop the game's mouse. There the pointer is held inside the window
// instead: a grab confined to it, which XWayland hands on to the compositor
// as a pointer confinement (and, with the cursor hidden, as a lock whose
// motion it turns into X pointer motion). It is let go as the window loses
// the focus, the cursor is shown or the window goes, so the dialog, the
// boxes and other programs' windows are never held.
void UpdatePointerConfinement() {
    Display* d = Conn().display;
    if (!d || Conn().lost) return;
    Toplevel* want = nullptr;
    if (Conn().xwayland && S().cursorHidden)
        for (Toplevel* w : S().windows)
            if (w->focused && w->mapped && w->glwindow && w->enabled && !w->iconic) want = w;
    if (want == S().confinedTo) return;
    if (S().confinedTo) XUngrabPointer(d, CurrentTime);
    S().confinedTo = nullptr;
    if (!want) return;
    constexpr unsigned kPointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // Events go to the window itself (owner_events False): with owner events
    // the server delivers each raw event to the grabbing client twice, once
    // through the grab and once at the root. A grab refused while another
    // client holds the pointer (a menu, a drag) is tried again at the next
    // focus or map change.
    if (XGrabPointer(d, want->xwindow, False, kPointerEvents, GrabModeAsync, GrabModeAsync, want->xwindow,
                     BlankCursor(), CurrentTime) == GrabSuccess)
        S().confinedTo = want;
    XFlush(d);
}

bool HandleWindowEvent(const XEvent& e) {
    Toplevel* w = FindToplevel(e.xany.window);
    if (!w) return false;
    HWND h = w->handle;
    switch (e.type) {
        case ClientMessage:
            if (e.xclient.message_type == A().wmProtocols && (Atom)e.xclient.data.l[0] == A().wmDeleteWindow &&
                w->enabled)
                InputWindowCloseRequest(h);
            break;
        case FocusIn:
        case FocusOut: {
            // Grabs (a manager's key bindings) and moves inside the window are
            // not focus changes of the window.
            if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
            if (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointer) break;
            const bool focused = e.type == FocusIn;
            if (w->focused == focused) break;
            w->focused = focused;
            // A minimised window the user focuses (with no manager it is
            // still on the screen, lowered) is restored first, as Windows
            // restores a minimised window the user picks.
            if (focused && w->iconic) ReportIconic(w, false);
            UpdatePointerConfinement();
            if (FindToplevel(e.xany.window) == w) InputWindowFocus(h, focused);
            break;
        }
        case MapNotify:
            if (e.xmap.window != w->xwindow) break;
            w->mapped = true;
            // A map queued before the backend asked for the icon is not
            // the user's restore.
            if (!w->iconifyAsked) ReportIconic(w, false);
            ApplyPendingFocus(w);
            UpdatePointerConfinement();
            break;
        case UnmapNotify:
            if (e.xunmap.window != w->xwindow) break;
            w->mapped = false;
            // The server ended the grab of a window that stopped being viewable.
            if (S().confinedTo == w) S().confinedTo = nullptr;
            // Unmapped while still shown: the manager iconified it.
            if (w->shown && (ReadWmStateIconic(w->xwindow) || ReadNetStateHidden(w->xwindow))) ReportIconic(w, true);
            break;
        case PropertyNotify:
            // Only a manager's state says the user restored the window: a
            // property change queued before the backend's own minimising (or
            // with no manager at all) says nothing about it.
            if (e.xproperty.atom == A().wmState || e.xproperty.atom == A().netWmState) {
                const long state = ReadWmState(w->xwindow);
                if (state == IconicState || ReadNetStateHidden(w->xwindow))
                    ReportIconic(w, true);
                else if (state == NormalState && w->mapped && !w->iconifyAsked && WindowManagerRunning())
                    ReportIconic(w, false);
            }
            break;
        case ConfigureNotify:
            if (e.xconfigure.window == w->xwindow) OnConfigure(w, e.xconfigure);
            break;
        case Expose:
            if (e.xexpose.count == 0) InputWindowExposed(h);
            break;
        case MotionNotify:
            if (w->enabled) InputPointerMotion(h, e.xmotion.x, e.xmotion.y, true);
            break;
        case EnterNotify:
            if (w->enabled) InputPointerMotion(h, e.xcrossing.x, e.xcrossing.y, true);
            break;
        case LeaveNotify:
            // Into the GL child is still the client area.
            if (e.xcrossing.detail != NotifyInferior && w->enabled)
                InputPointerMotion(h, e.xcrossing.x, e.xcrossing.y, false);
            break;
        case ButtonPress:
        case ButtonRelease: {
            // With no manager the backend does what a desktop does with a
            // click on a window in the background: it comes to the front
            // and takes the focus (a lowered full-screen window so comes
            // back, as on Windows).
            if (e.type == ButtonPress && !w->focused && w->enabled && !WindowManagerRunning()) {
                XRaiseWindow(Conn().display, w->xwindow);
                FocusWindow(w);
            }
            const int button = ButtonIndex(e.xbutton.button);
            if (button >= 0 && w->enabled)
                InputPointerButton(h, button, e.type == ButtonPress, e.xbutton.x, e.xbutton.y);
            break;
        }
        case KeyPress:
        case KeyRelease: {
            XKeyEvent key = e.xkey;
            const int vk = VirtualKeyFromKeysym(XLookupKeysym(&key, 0));
            if (vk && w->enabled) InputKey(h, vk, e.type == KeyPress, (key.state & ShiftMask) != 0);
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace oglw::plat::x11
