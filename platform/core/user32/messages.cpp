// user32 messages: the posted queue, sent messages with nested dispatch,
// painting, waiting, and DefWindowProcA.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "trace.h"
#include "window_internal.h"

namespace oglw::plat {
namespace {

struct QueueState {
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    int depth = 0;  // window procedures and destroy calls running
    std::vector<std::unique_ptr<WindowObject>> retired;
    unsigned nativeEvents = 0;
    uint64_t backendPolls = 0;
    bool roundPolled = false;  // the backend was polled in this round of PeekMessageA calls
    bool screenSaverAllowed = false;
    POINT lastPointer{};
    bool menuKeyAlone = false;  // Alt or F10 went down, and no other key since
    // Messages (posted, input, quit, paint requests) that came in so far,
    // and how many of them the program had when it last looked at its queue:
    // WaitMessage waits for one it has not seen.
    uint64_t arrivals = 0;
    uint64_t arrivalsSeen = 0;
};

QueueState& Queue() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new QueueState;
    return state;
}

// The window filter of PeekMessageA and GetMessageA that takes only the
// messages posted to no window (PostThreadMessage's, WM_QUIT of PostQuitMessage).
HWND ThreadMessagesOnly() {
    return reinterpret_cast<HWND>(-1);
}

// Whether a message for `target` passes the window filter of PeekMessageA
// and GetMessageA: null takes all, ThreadMessagesOnly() the windowless ones.
bool InFilter(HWND target, HWND filter) {
    if (!filter) return true;
    if (filter == ThreadMessagesOnly()) return target == nullptr;
    return target == filter;
}

bool InRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

// A queued message, stamped with the time and the pointer's last position.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = Queue().lastPointer;
    return m;
}

// A top-level window waiting for WM_PAINT, taken in creation order.
HWND PaintCandidate(HWND filter) {
    for (HWND h : TopLevelWindows()) {
        WindowObject* w = FindWindowObject(h);
        if (w->needsPaint && w->visible && !w->minimized && InFilter(h, filter)) return h;
    }
    return nullptr;
}

// Whether a message came in since the program last looked at its queue.
bool HasNewMessage() {
    QueueState& q = Queue();
    return q.arrivals != q.arrivalsSeen;
}

// The program made a platform call of its own (not one of a window
// procedure's): the round of PeekMessageA calls it was taking ends, and the
// next PeekMessageA looks at the display system again.
void EndMessageRound() {
    QueueState& q = Queue();
    if (q.depth == 0) q.roundPolled = false;
}

void PollBackend() {
    // A round opens with a poll; from then on the program's calls end it.
    SetCallListener(EndMessageRound);
    if (!Backend().poll_events) return;
    Backend().poll_events();
    ++Queue().backendPolls;
}

// WM_GETTEXT's copy: as much as fits, NUL-terminated.
void CopyText(const std::string& text, WPARAM capacity, LPARAM buffer, LRESULT* copied) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || capacity == 0) {
        *copied = 0;
        return;
    }
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    *copied = LRESULT(n);
}

// A system key that reached the default procedure. A child's goes to its
// parent, so Alt+F4 on a dialog's control closes the dialog. Alt+F4 closes
// the window; Alt+Space, and Alt or F10 pressed and let go alone, ask for
// the window menu (SC_KEYMENU, with the character for Alt+Space).
LRESULT DefaultSystemKey(WindowObject* w, UINT message, WPARAM key, LPARAM lParam) {
    if (w->isChild()) return SendMessageToWindow(w->parent, message, key, lParam);
    QueueState& q = Queue();
    const bool withAlt = (lParam & (LPARAM(1) << 29)) != 0;
    const bool menuKey = key == VK_MENU || key == VK_F10;
    if (message == WM_SYSKEYUP) {
        if (menuKey && q.menuKeyAlone) SendMessageToWindow(w->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        q.menuKeyAlone = false;
        return 0;
    }
    const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
    if (!(menuKey && repeat)) q.menuKeyAlone = menuKey;
    if (withAlt && key == VK_F4)
        SendMessageToWindow(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (withAlt && key == VK_SPACE)
        SendMessageToWindow(w->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return 0;
}

}  // namespace

DispatchDepth::DispatchDepth() {
    ++Queue().depth;
}

DispatchDepth::~DispatchDepth() {
    QueueState& q = Queue();
    if (--q.depth == 0) q.retired.clear();
}

void RetireWindow(WindowObject* window) {
    QueueState& q = Queue();
    q.retired.emplace_back(window);
    if (q.depth == 0) q.retired.clear();
}

void ForgetQueuedMessagesFor(HWND window) {
    auto& posted = Queue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [&](const MSG& m) { return m.hwnd == window && m.message != WM_QUIT; }),
                 posted.end());
}

void EmptyMessageQueue() {
    QueueState& q = Queue();
    q.posted.clear();
    q.quitPending = false;
    q.quitCode = 0;
    q.screenSaverAllowed = false;
    q.roundPolled = false;
    q.arrivalsSeen = q.arrivals;
}

void NoteNativeEvent() {
    ++Queue().nativeEvents;
}
unsigned NativeEventCount() {
    return Queue().nativeEvents;
}

uint64_t BackendPolls() {
    return Queue().backendPolls;
}

void SetScreenSaverAllowed(bool allowed) {
    Queue().screenSaverAllowed = allowed;
}
bool ScreenSaverAllowed() {
    return Queue().screenSaverAllowed;
}

void SetLastPointer(POINT screen) {
    Queue().lastPointer = screen;
}

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& posted = Queue().posted;
    // Pointer motion is merged as Windows merges it: only the latest position counts.
    ++Queue().arrivals;
    if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().message == WM_MOUSEMOVE &&
        posted.back().hwnd == window) {
        posted.back() = MakeMessage(window, message, wParam, lParam);
        return;
    }
    posted.push_back(MakeMessage(window, message, wParam, lParam));
}

LRESULT SendMessageToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = FindWindowObject(window);
    if (!w || !w->procedure) return 0;
    DispatchDepth depth;
    return w->procedure(window, message, wParam, lParam);
}

void RequestRepaint(HWND window) {
    WindowObject* top = TopLevelOf(window);
    if (!top) return;
    if (!top->needsPaint) ++Queue().arrivals;
    top->needsPaint = true;
}

void PaintNow(HWND window) {
    WindowObject* top = TopLevelOf(window);
    if (!top) return;
    top->needsPaint = false;
    if (top->painter && top->visible && !top->minimized) {
        DispatchDepth depth;
        top->painter(top->handle);
    }
}

}  // namespace oglw::plat

using namespace oglw::plat;

namespace {

// The message PeekMessageA takes from the queue, if any.
bool TakeMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    QueueState& q = Queue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!InFilter(it->hwnd, window) || !InRange(it->message, filterMin, filterMax)) continue;
        *msg = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    if (q.quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MakeMessage(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
        if (remove) q.quitPending = false;
        return true;
    }
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        if (HWND h = PaintCandidate(window)) {
            *msg = MakeMessage(h, WM_PAINT, 0, 0);
            // Taking the message validates the window, so a procedure that
            // does not paint is not asked again and again.
            if (remove) FindWindowObject(h)->needsPaint = false;
            return true;
        }
    }
    return false;
}

}  // namespace

// The display system is looked at once per round of a program's pump: the
// calls that return messages one after another, each dispatched before the
// next. Only the round's first call polls the backend; the program takes
// what that brought (and what its procedures post meanwhile) without another
// read of the display connection. The call that finds no message ends the
// round, and so does any other platform call the program makes itself
// (creating a window, say: what the display system answers to it is looked
// for at the next PeekMessageA). A frame loop that takes every message
// before each frame so reads the connection once a frame, however many
// messages there were; what arrives meanwhile waits for the next round, as
// it waits for the next frame.
BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    QueueState& q = Queue();
    if (!q.roundPolled) {
        PollBackend();
        q.roundPolled = true;
    }
    // Whatever is queued now has been seen, taken or not: WaitMessage then
    // waits for something newer, as Windows' does after a PM_NOREMOVE look
    // or a look through a filter that let the waiting message by.
    q.arrivalsSeen = q.arrivals;
    if (TakeMessage(msg, window, filterMin, filterMax, removeMsg & PM_REMOVE)) return TRUE;
    q.roundPolled = false;
    return FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg || (window && window != ThreadMessagesOnly() && !FindWindowObject(window))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    while (!PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE)) WaitMessage();
    return msg->message != WM_QUIT;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    if (msg->message == WM_PAINT) {
        // Painting is due for the window when it is dispatched, whoever took it.
        if (WindowObject* w = FindWindowObject(msg->hwnd)) w->needsPaint = false;
    }
    return SendMessageToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Keys become WM_KEYDOWN / WM_KEYUP only; no character messages are made.
BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (EnterCall("PostMessageA")) return FALSE;
    if (window && !FindWindowObject(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Queue().posted.push_back(MakeMessage(window, message, wParam, lParam));
    ++Queue().arrivals;
    return TRUE;
}

VOID WINAPI PostQuitMessage(int exitCode) {
    ++Queue().arrivals;
    Queue().quitPending = true;
    Queue().quitCode = exitCode;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!FindWindowObject(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return SendMessageToWindow(window, message, wParam, lParam);
}

// Returns once a message came in that the program has not looked at yet, or
// the display system had something to say; what a PeekMessageA already saw
// (left queued, or let by through its filter) does not end the wait.
BOOL WINAPI WaitMessage(void) {
    const unsigned seen = NativeEventCount();
    for (;;) {
        PollBackend();
        // The poll that ends the wait opens the program's next round.
        Queue().roundPolled = true;
        if (HasNewMessage() || NativeEventCount() != seen) return TRUE;
        if (!Backend().wait_events) {
            // A backend that cannot block: come back after a short rest
            // rather than spin.
            Sleep(10);
            return TRUE;
        }
        Backend().wait_events();
    }
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = FindWindowObject(window);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_KEYDOWN:
            Queue().menuKeyAlone = false;
            return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return DefaultSystemKey(w, message, wParam, lParam);
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessageToWindow(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    SetScreenSaverAllowed(true);
                    break;
                case SC_KEYMENU:
                    // Our windows have no window menu: their frame, and the
                    // menu on it, are the window manager's or the compositor's.
                    break;
                default:
                    break;
            }
            return 0;
        case WM_ACTIVATE: {
            // The newly active window takes the focus unless it is minimised
            // or the focus already is inside it.
            const bool activeNow = LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0;
            WindowObject* focusTop = TopLevelOf(FocusWindow());
            if (activeNow && !(focusTop && focusTop->handle == window)) MoveFocus(window);
            return 0;
        }
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            w->text = text ? text : "";
            if (w->native && Backend().set_window_title) Backend().set_window_title(w->native, w->text.c_str());
            RequestRepaint(window);
            return TRUE;
        }
        case WM_GETTEXT: {
            LRESULT copied = 0;
            CopyText(w->text, wParam, lParam, &copied);
            return copied;
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) RequestRepaint(window);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_PAINT:
            PaintNow(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return 0;
    }
}
