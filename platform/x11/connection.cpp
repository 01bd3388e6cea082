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

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "dpms_query.h"
#include "shared/failure_trace.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

// The name of the request an X error answers: the error database's
// ("X_GetProperty", "X_RRSetCrtcConfig"), else its extension and numbers.
std::string RequestName(Display* d, const XErrorEvent& e) {
    std::string key = std::to_string(e.request_code), fallback = "request " + key;
    if (e.request_code >= 128) {
        // Appended in two steps: "." + a temporary string makes GCC 12 warn
        // (-Wrestrict) about an overlap that cannot happen.
        fallback += '.';
        fallback += std::to_string(e.minor_code);
        for (const auto& [opcode, extension] : Conn().tracedExtensions)
            if (opcode == e.request_code) {
                key = extension + "." + std::to_string(e.minor_code);
                fallback = extension + " request " + std::to_string(e.minor_code);
            }
    }
    char name[128] = "";
    XGetErrorDatabaseText(d, "XRequest", key.c_str(), "", name, sizeof name);
    const char* start = name + std::strspn(name, " ");  // some entries begin with a space
    return *start ? start : fallback;
}

// Protocol errors are answers to single requests (a focus change on a window
// the manager just unmapped, a mode the output refuses); the request that
// caused one reports failure through the trap, and the program goes on.
int OnXError(Display* d, XErrorEvent* e) {
    if (S().errorTrap.depth > 0) S().errorTrap.failed = true;
    if (FailureTraceOn()) {
        char text[160] = "";
        XGetErrorText(d, e->error_code, text, sizeof text);
        TraceFailure("%s(0x%lx): %s", RequestName(d, *e).c_str(), e->resourceid, text);
    }
    return 0;
}

// The extensions whose requests the trace names.
void LearnExtensionOpcodes(Display* d) {
    for (const char* name : {"XInputExtension", "RANDR", "GLX", "MIT-SCREEN-SAVER", "DPMS", "XKEYBOARD", "RENDER"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(d, name, &opcode, &event, &error)) Conn().tracedExtensions.emplace_back(opcode, name);
    }
}

// The connection broke: the server went away. Xlib ends the process when
// this returns, so the program is told now, and ends from here.
int OnXIOError(Display*) {
    static bool entered = false;
    if (entered) _exit(0);  // something at exit touched the dead connection
    entered = true;
    Conn().lost = true;
    InputDisplayLost("the connection to the X server was lost");
}

// Interns every atom of Atoms in one round trip.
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
        &S().atoms.wmProtocols,
        &S().atoms.wmDeleteWindow,
        &S().atoms.wmState,
        &S().atoms.wmChangeState,
        &S().atoms.netWmState,
        &S().atoms.netWmStateAbove,
        &S().atoms.netWmStateFullscreen,
        &S().atoms.netWmStateHidden,
        &S().atoms.netActiveWindow,
        &S().atoms.netWmName,
        &S().atoms.netWorkarea,
        &S().atoms.netCurrentDesktop,
        &S().atoms.netSupportingWmCheck,
        &S().atoms.netWmPid,
        &S().atoms.utf8String,
        &S().atoms.motifWmHints,
    };
    static_assert(std::size(names) == std::size(out));
    for (size_t i = 0; i < std::size(out); ++i) *out[i] = atoms[i];
}

// Raw device events come from the root window, whatever has the focus.
void SelectRawInput(Display* d) {
    int event, error;
    if (!XQueryExtension(d, "XInputExtension", &Conn().xiOpcode, &event, &error)) {
        Conn().xiOpcode = -1;
        return;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(d, &major, &minor) != Success) {
        Conn().xiOpcode = -1;
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, (int)sizeof(bits), bits};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISelectEvents(d, Conn().root, &mask, 1);
}

// A server that accepts the connection and never answers would hold
// XOpenDisplay for good, so the connection is opened on a helper thread
// and given up after this long (the program then ends as without a
// display). The helper, if it ever returns, closes what it opened.
constexpr std::chrono::seconds kConnectBound{10};

// XOpenDisplay, given up after `bound`.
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
        TraceFailure("XOpenDisplay(\"%s\"): no answer within %lld s", name, (long long)bound.count());
        return nullptr;
    }
    if (!attempt->display) TraceFailure("XOpenDisplay(\"%s\"): cannot connect", name);
    return attempt->display;
}

// XWayland names itself by an extension from its version 23.1 on, and
// before that by the names of its outputs ("XWAYLAND0").
bool ServerIsXWayland(Display* d) {
    int opcode, event, error;
    if (XQueryExtension(d, "XWAYLAND", &opcode, &event, &error)) return true;
    if (!Conn().randr) return false;
    bool found = false;
    Trapped([&] {
        XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, Conn().root);
        if (!res) return;
        for (int i = 0; i < res->noutput && !found; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(d, res, res->outputs[i]);
            if (info && info->name && std::strncmp(info->name, "XWAYLAND", 8) == 0) found = true;
            if (info) XRRFreeOutputInfo(info);
        }
        XRRFreeScreenResources(res);
    });
    return found;
}

}  // namespace

State& S() {
    static State* const state = new State;
    return *state;
}

void BeginErrorTrap() {
    if (S().errorTrap.depth++ == 0) S().errorTrap.failed = false;
}

bool EndErrorTrap(Display* display) {
    if (display && !(display == Conn().display && Conn().lost)) XSync(display, False);
    const bool ok = !S().errorTrap.failed;
    if (--S().errorTrap.depth == 0) S().errorTrap.failed = false;
    return ok;
}

bool WindowManagerRunning() {
    Display* d = Conn().display;
    auto supportingWindow = [d](::Window w) -> ::Window {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        ::Window result = 0;
        if (XGetWindowProperty(d, w, A().netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success &&
            data && type == XA_WINDOW && format == 32 && count == 1)
            result = (::Window)((unsigned long*)data)[0];
        if (data) XFree(data);
        return result;
    };
    ::Window check = supportingWindow(Conn().root);
    if (!check) return false;
    // A manager that died leaves the root property behind; its check window
    // then is gone or no longer points at itself.
    ::Window self = 0;
    Trapped([&] { self = supportingWindow(check); });
    return self == check;
}

void SetForeignWindowHandler(::Window window, ForeignEventHandler handler, void* user) {
    S().foreignHandlers[window] = {handler, user};
}

void ClearForeignWindowHandler(::Window window) {
    S().foreignHandlers.erase(window);
}

bool DispatchForeignEvent(const XEvent& event) {
    auto& handlers = S().foreignHandlers;
    auto it = handlers.find(event.xany.window);
    if (it == handlers.end()) return false;
    it->second.first(event, it->second.second);
    return true;
}

bool Init() {
    if (Conn().display) return true;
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
    if (!Conn().wake.Open()) {
        TraceErrno(errno, "pipe2");
        XCloseDisplay(d);
        return false;
    }
    Conn().display = d;
    Conn().lost = false;
    Conn().displayName = name;
    Conn().screen = DefaultScreen(d);
    Conn().root = RootWindow(d, Conn().screen);
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    if (FailureTraceOn()) LearnExtensionOpcodes(d);
    InternAtoms(d);
    SelectRawInput(d);

    int event, error;
    Conn().randr = XRRQueryExtension(d, &Conn().randrEventBase, &error) != 0;
    if (Conn().randr) XRRSelectInput(d, Conn().root, RRScreenChangeNotifyMask);
    Conn().xwayland = ServerIsXWayland(d);
    Conn().screenSaverExt = XScreenSaverQueryExtension(d, &event, &error) != 0;
    Conn().dpms = DpmsAvailable(d);
    // Held keys repeat as presses alone, as Windows repeats WM_KEYDOWN.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(d, True, &supported);
    ResetScreenSaverState();
    return true;
}

void ReleaseAtExit() {
    if (!Conn().display || Conn().lost) return;
    RestoreModeNow();
    InhibitScreenSaver(false);
    XSync(Conn().display, False);
}

void Terminate() {
    if (!Conn().display) return;
    if (!Conn().lost) {
        RestoreModeNow();
        InhibitScreenSaver(false);
        DestroyAllWindows();
        ReleaseGL();
        XCloseDisplay(Conn().display);
    }
    S().rawDevices.clear();
    S().foreignHandlers.clear();
    Conn().wake.Close();
    Conn() = Connection{};
}

}  // namespace oglw::plat::x11
