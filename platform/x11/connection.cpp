// The X connection: opening it with the extensions the backend uses, the
// error handlers, interned atoms, and closing it again.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "dpms_query.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

Connection gConn;
Atoms gAtoms;

struct ErrorTrap {
    int depth = 0;
    bool failed = false;
};
ErrorTrap gTrap;

std::map<::Window, std::pair<ForeignEventHandler, void*>>& ForeignHandlers() {
    // Never destroyed: the exit-time teardown still uses it.
    static auto* handlers = new std::map<::Window, std::pair<ForeignEventHandler, void*>>;
    return *handlers;
}

// Protocol errors are answers to single requests (a focus change on a window
// the manager just unmapped, a mode the output refuses); the request that
// caused one reports failure through the trap, and the program goes on.
int OnXError(Display*, XErrorEvent*) {
    if (gTrap.depth > 0) gTrap.failed = true;
    return 0;
}

// The connection broke: the server went away. Xlib ends the process when
// this returns, so the program is told now, and ends from here.
int OnXIOError(Display*) {
    static bool entered = false;
    if (entered) _exit(0);  // something at exit touched the dead connection
    entered = true;
    gConn.lost = true;
    InputDisplayLost("the connection to the X server was lost");
}

void InternAtoms(Display* d) {
    const char* names[] = {
        "WM_PROTOCOLS",
        "WM_DELETE_WINDOW",
        "WM_STATE",
        "WM_CHANGE_STATE",
        "_NET_WM_STATE",
        "_NET_WM_STATE_ABOVE",
        "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_HIDDEN",
        "_NET_ACTIVE_WINDOW",
        "_NET_WM_NAME",
        "_NET_WORKAREA",
        "_NET_CURRENT_DESKTOP",
        "_NET_SUPPORTING_WM_CHECK",
        "_NET_WM_PID",
        "UTF8_STRING",
        "_MOTIF_WM_HINTS",
    };
    Atom atoms[std::size(names)];
    XInternAtoms(d, const_cast<char**>(names), (int)std::size(names), False, atoms);
    Atom* out[] = {
        &gAtoms.wmProtocols,
        &gAtoms.wmDeleteWindow,
        &gAtoms.wmState,
        &gAtoms.wmChangeState,
        &gAtoms.netWmState,
        &gAtoms.netWmStateAbove,
        &gAtoms.netWmStateFullscreen,
        &gAtoms.netWmStateHidden,
        &gAtoms.netActiveWindow,
        &gAtoms.netWmName,
        &gAtoms.netWorkarea,
        &gAtoms.netCurrentDesktop,
        &gAtoms.netSupportingWmCheck,
        &gAtoms.netWmPid,
        &gAtoms.utf8String,
        &gAtoms.motifWmHints,
    };
    static_assert(std::size(names) == std::size(out));
    for (size_t i = 0; i < std::size(out); ++i) *out[i] = atoms[i];
}

// Raw device events come from the root window, whatever has the focus.
void SelectRawInput(Display* d) {
    int event, error;
    if (!XQueryExtension(d, "XInputExtension", &gConn.xiOpcode, &event, &error)) {
        gConn.xiOpcode = -1;
        return;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(d, &major, &minor) != Success) {
        gConn.xiOpcode = -1;
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, (int)sizeof(bits), bits};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISelectEvents(d, gConn.root, &mask, 1);
}

// A server that accepts the connection and never answers would hold
// XOpenDisplay for good, so the connection is opened on a helper thread
// and given up after this long (the program then ends as without a
// display). The helper, if it ever returns, closes what it opened.
constexpr std::chrono::seconds kConnectBound{10};

Display* OpenDisplayWithin(const char* name, std::chrono::seconds bound) {
    struct Attempt {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false, abandoned = false;
        Display* display = nullptr;
    };
    auto attempt = std::make_shared<Attempt>();
    try {
        std::thread([attempt, name = std::string(name)] {
            Display* d = XOpenDisplay(name.c_str());
            std::lock_guard<std::mutex> hold(attempt->lock);
            if (attempt->abandoned) {
                if (d) XCloseDisplay(d);
                return;
            }
            attempt->display = d;
            attempt->done = true;
            attempt->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return XOpenDisplay(name);  // no thread to spare: wait as Xlib does
    }
    std::unique_lock<std::mutex> hold(attempt->lock);
    if (!attempt->finished.wait_for(hold, bound, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    return attempt->display;
}

bool OpenWakePipe() {
    if (pipe2(gConn.wakePipe, O_CLOEXEC | O_NONBLOCK) == 0) return true;
    gConn.wakePipe[0] = gConn.wakePipe[1] = -1;
    return false;
}

void CloseWakePipe() {
    for (int& fd : gConn.wakePipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

}  // namespace

Connection& Conn() {
    return gConn;
}
const Atoms& A() {
    return gAtoms;
}

void BeginErrorTrap() {
    if (gTrap.depth++ == 0) gTrap.failed = false;
}

bool EndErrorTrap(Display* display) {
    if (display && !(display == gConn.display && gConn.lost)) XSync(display, False);
    const bool ok = !gTrap.failed;
    if (--gTrap.depth == 0) gTrap.failed = false;
    return ok;
}

bool WindowManagerRunning() {
    Display* d = gConn.display;
    auto supportingWindow = [d](::Window w) -> ::Window {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        ::Window result = 0;
        if (XGetWindowProperty(d, w, gAtoms.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data && type == XA_WINDOW && format == 32 && count == 1)
            result = (::Window)((unsigned long*)data)[0];
        if (data) XFree(data);
        return result;
    };
    ::Window check = supportingWindow(gConn.root);
    if (!check) return false;
    // A manager that died leaves the root property behind; its check window
    // then is gone or no longer points at itself.
    ::Window self = 0;
    Trapped([&] { self = supportingWindow(check); });
    return self == check;
}

void SetForeignWindowHandler(::Window window, ForeignEventHandler handler, void* user) {
    ForeignHandlers()[window] = {handler, user};
}

void ClearForeignWindowHandler(::Window window) {
    ForeignHandlers().erase(window);
}

bool DispatchForeignEvent(const XEvent& event) {
    auto& handlers = ForeignHandlers();
    auto it = handlers.find(event.xany.window);
    if (it == handlers.end()) return false;
    it->second.first(event, it->second.second);
    return true;
}

bool Init() {
    if (gConn.display) return true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* d = OpenDisplayWithin(name, kConnectBound);
    if (!d) return false;
    // A Win32 program has no SIGPIPE: a write to a closed pipe or socket
    // (the X server's, gone) fails with an error and the program goes on to
    // handle it, instead of dying of the signal. A handler the program set
    // itself is left alone.
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    if (!OpenWakePipe()) {
        XCloseDisplay(d);
        return false;
    }
    gConn.display = d;
    gConn.lost = false;
    gConn.displayName = name;
    gConn.screen = DefaultScreen(d);
    gConn.root = RootWindow(d, gConn.screen);
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    InternAtoms(d);
    SelectRawInput(d);

    int event, error;
    gConn.randr = XRRQueryExtension(d, &gConn.randrEventBase, &error) != 0;
    if (gConn.randr) XRRSelectInput(d, gConn.root, RRScreenChangeNotifyMask);
    gConn.screenSaverExt = XScreenSaverQueryExtension(d, &event, &error) != 0;
    gConn.dpms = DpmsAvailable(d);
    // Held keys repeat as presses alone, as Windows repeats WM_KEYDOWN.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    ResetScreenSaverState();
    return true;
}

void ReleaseAtExit() {
    if (!gConn.display || gConn.lost) return;
    RestoreModeNow();
    InhibitScreenSaver(false);
    XSync(gConn.display, False);
}

void Terminate() {
    if (!gConn.display) return;
    if (!gConn.lost) {
        RestoreModeNow();
        InhibitScreenSaver(false);
        DestroyAllWindows();
        ReleaseGL();
        XCloseDisplay(gConn.display);
    }
    ForgetRawDevices();
    ForeignHandlers().clear();
    CloseWakePipe();
    gConn = Connection{};
}

}  // namespace oglw::plat::x11
