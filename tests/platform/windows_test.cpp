// Windows, messages and activation on the headless desktop: the sequences
// window procedures see.
#include <gtest/gtest.h>

#include <oglw/headless/headless.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "backend.h"  // a key event as a backend reports it

namespace {

namespace hl = oglw::headless;

// Checks which messages window procedures get on the headless desktop, and in what order. Each
// test starts from a reset desktop with the class "rec", whose procedure adds the messages
// Recorded picks to the shared vector seen, offers every message to hook and hands what hook
// declines to DefWindowProcA. Tests create windows with Make, act on them through Windows calls or
// the headless desktop's functions, run the queue with Pump and compare what Take returns. Since
// seen and hook are globals, SetUp clears them, and a test calls Take first to drop messages it
// does not want to compare.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

// Messages a test looks at; the rest (WM_NCACTIVATE, WM_SHOWWINDOW, ...) are
// left out of the record so sequences read as the test states them.
bool Recorded(UINT m) {
    // A message not listed here still reaches hook and the default procedure; it is only missing
    // from seen. Adding a case can lengthen the exact sequences the tests compare.
    switch (m) {
        case WM_NCCREATE:
        case WM_CREATE:
        case WM_SIZE:
        case WM_ACTIVATE:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_CLOSE:
        case WM_SYSCOMMAND:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_LBUTTONDOWN:
        case WM_DISPLAYCHANGE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return true;
        default:
            // The tests' own messages start at WM_USER, such as WM_USER + 2, so they are recorded
            // without a case each.
            return m >= WM_USER;
    }
}

// Holds messages in order of arrival, whichever window they went to, until Take or SetUp empties
// it.
std::vector<Seen> seen;
// Per-test behaviour: returns true when it answered the message itself.
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;

// Records before it answers, so a message whose handling sends others stands ahead of them in
// seen. Handled the other way round, nested messages would appear first.
LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // In these three messages lParam carries a pointer or another window's handle, which an
    // expected list could not state, so 0 is stored instead.
    if (Recorded(m)) seen.push_back({w, m, wp, m == WM_NCCREATE || m == WM_CREATE || m == WM_ACTIVATE ? 0 : lp});
    LRESULT result = 0;
    // A hook that returns false has still seen the message and may have acted on it; the default
    // procedure then runs as well. The null check matters because calling an empty std::function
    // throws.
    if (hook && hook(w, m, wp, lp, &result)) return result;
    return DefWindowProcA(w, m, wp, lp);
}

// WS_VISIBLE is not among these bits: a test adds it to have the window shown and activated while
// it is being created, and leaves it out for a hidden one.
constexpr DWORD kWindowed = 0x80CA0000;  // pop-up with caption, system menu, minimise box

class WindowsTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests can rely on the class
    // "rec" being there.
    void SetUp() override {
        hl::Reset();
        seen.clear();
        hook = nullptr;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "rec";
        ASSERT_NE(RegisterClassExA(&wc), 0);
    }
    // The hook goes first, so no message sent during the reset could reach a finished test's
    // lambda.
    void TearDown() override {
        hook = nullptr;
        hl::Reset();
    }

    // Places the window at (10, 20); w and h are the outer size, frame and caption included. For a
    // WS_CHILD window Windows takes the menu argument as the child's id, hence the cast. Returns
    // null when creation is refused, which several tests expect.
    static HWND Make(DWORD style, int w = 806, int h = 625, HWND parent = nullptr, int id = 0) {
        return CreateWindowExA(0, "rec", "title", style, 10, 20, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    // Dispatches until the queue is empty and never blocks. A quit message does not end the loop:
    // PeekMessageA reports it like the others, and its message number is not looked at.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // Hands over the record and starts a new one, so two calls in a row split a test into steps.
    // Messages still in the queue are not in it until Pump has run.
    static std::vector<Seen> Take() {
        auto out = seen;
        seen.clear();
        return out;
    }
};

TEST_F(WindowsTest, LifecycleSendsCreationShowMinimiseRestoreAndDestroyInOrder) {
    const HWND w = Make(kWindowed | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    const LPARAM size = MAKELPARAM(800, 600);  // 806 x 625 less two 3-pixel frames and a 19-pixel caption
    // There is no Pump before this: creation sends these messages straight to the procedure before
    // CreateWindowExA returns.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_NCCREATE, 0, 0},
                                         {w, WM_CREATE, 0, 0},
                                         {w, WM_SIZE, SIZE_RESTORED, size},
                                         {w, WM_ACTIVATE, WA_ACTIVE, 0},
                                         {w, WM_SETFOCUS, 0, 0}}));
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    RECT client{};
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    const auto native = hl::NativeWindowState(w);
    EXPECT_TRUE(native.visible);
    // The client area starts inside the frame: 10 + 3 = 13 across, and 20 + 3 + 19 = 42 down, past
    // frame and caption.
    EXPECT_EQ(native.client.left, 13);
    EXPECT_EQ(native.client.top, 42);

    ShowWindow(w, SW_MINIMIZE);
    // The high word 1 in WM_ACTIVATE says the window is minimised while it loses the activation;
    // the destruction below, from the restored state, has 0 there.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_SIZE, SIZE_MINIMIZED, 0},
                                         {w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
                                         {w, WM_KILLFOCUS, 0, 0}}));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(Take(), (std::vector<Seen>{
                          {w, WM_SIZE, SIZE_RESTORED, size}, {w, WM_ACTIVATE, WA_ACTIVE, 0}, {w, WM_SETFOCUS, 0, 0}}));

    ASSERT_TRUE(DestroyWindow(w));
    // An active window loses activation and focus before it hears WM_DESTROY, and WM_NCDESTROY is
    // the last message it gets.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_ACTIVATE, WA_INACTIVE, 0},
                                         {w, WM_KILLFOCUS, 0, 0},
                                         {w, WM_DESTROY, 0, 0},
                                         {w, WM_NCDESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(hl::NativeWindowState(w).exists);
}

TEST_F(WindowsTest, HiddenWindowIsNotActivatedAndChildWindowsHaveIdsButNoNativeWindow) {
    const HWND parent = Make(kWindowed);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(hl::NativeWindowState(parent).visible);
    const HWND a = Make(WS_CHILD | WS_VISIBLE, 50, 20, parent, 7);
    const HWND b = Make(WS_CHILD | WS_VISIBLE, 50, 20, parent, 8);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetDlgItem(parent, 8), b);
    // No child has the id 9, so the lookup gives null rather than some other child.
    EXPECT_EQ(GetDlgItem(parent, 9), nullptr);
    EXPECT_EQ(GetWindowLongA(a, GWL_ID), 7);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_FALSE(hl::NativeWindowState(a).exists);
    EXPECT_FALSE(IsWindowVisible(a));  // its parent is hidden
    // A WS_CHILD window needs a parent; without one creation is refused.
    EXPECT_EQ(Make(WS_CHILD, 10, 10, nullptr), nullptr);

    Take();
    DestroyWindow(parent);
    // The parent hears WM_DESTROY before its children and WM_NCDESTROY after them, and each child
    // is finished before the next, in creation order. No activation messages come first because
    // the hidden parent was never active.
    EXPECT_EQ(Take(), (std::vector<Seen>{{parent, WM_DESTROY, 0, 0},
                                         {a, WM_DESTROY, 0, 0},
                                         {a, WM_NCDESTROY, 0, 0},
                                         {b, WM_DESTROY, 0, 0},
                                         {b, WM_NCDESTROY, 0, 0},
                                         {parent, WM_NCDESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(a) || IsWindow(b));
}

TEST_F(WindowsTest, SentMessagesNestAtOncePostedOnesWaitForTheQueue) {
    const HWND w = Make(WS_POPUP);
    // WM_USER posts WM_USER + 2 first and only then sends WM_USER + 1. The nested send returns 41
    // at once, and adding 1 gives the 42 checked below.
    hook = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_USER) {
            PostMessageA(h, WM_USER + 2, 0, 0);
            *r = SendMessageA(h, WM_USER + 1, 0, 0) + 1;
            return true;
        }
        if (m == WM_USER + 1) {
            *r = 41;
            return true;
        }
        return false;
    };
    Take();
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
    // WM_USER + 2 is missing although it was posted before the nested send: it stays in the queue
    // until Pump.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_USER, 0, 0}, {w, WM_USER + 1, 0, 0}}));
    Pump();
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_USER + 2, 0, 0}}));
}

TEST_F(WindowsTest, WindowDestroyedInsideItsOwnSentMessageIsSafeAndGone) {
    const HWND w = Make(WS_POPUP);
    PostMessageA(w, WM_USER + 5, 0, 0);
    // Returning false after DestroyWindow lets the default procedure run for a window that is
    // already gone, which must work too.
    hook = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER) DestroyWindow(h);
        return false;
    };
    SendMessageA(w, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(w));
    // Sending to the dead handle returns 0.
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // its posted message went with it
}

TEST_F(WindowsTest, PeekMessageKeepsPostingOrderAndQuitComesLast) {
    const HWND w = Make(WS_POPUP);
    PostMessageA(w, WM_USER + 1, 0, 0);
    // The quit request is kept apart from the queue: it is reported once no other message is left,
    // so it comes after WM_USER + 2 although that is posted later.
    PostQuitMessage(3);
    PostMessageA(w, WM_QUIT, 0, 0);  // a posted quit is an ordinary queued message
    PostMessageA(nullptr, WM_USER + 2, 0, 0);
    MSG m;
    // PM_NOREMOVE leaves the message in place, so the loop below meets WM_USER + 1 again as its
    // first entry.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    std::vector<std::pair<HWND, UINT>> order;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) order.emplace_back(m.hwnd, m.message);
    // The two WM_QUIT entries differ by window: the posted one keeps w and its place in the queue,
    // the one from PostQuitMessage has a null window and stands last. The loop ends because that
    // request is reported only once.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {w, WM_USER + 1}, {w, WM_QUIT}, {nullptr, WM_USER + 2}, {nullptr, WM_QUIT}}));
    PostQuitMessage(5);
    // GetMessageA returns 0 for a quit message, which is what ends an ordinary message loop; the
    // exit code arrives in wParam. The earlier code 3 was used up by the loop above.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, WPARAM(5));
    // The address of a local variable is not a window handle, so the post is refused.
    EXPECT_EQ(PostMessageA(reinterpret_cast<HWND>(&m), WM_USER, 0, 0), FALSE);
}

TEST_F(WindowsTest, WaitMessageReturnsForQueuedMessageAndBlocksUntilADesktopEvent) {
    const HWND w = Make(kWindowed | WS_VISIBLE);
    PostMessageA(w, WM_USER, 0, 0);
    // A message is already queued and not yet looked at, so this wait returns at once.
    EXPECT_TRUE(WaitMessage());
    Pump();

    using Clock = std::chrono::steady_clock;
    // Taken before the helper thread starts, so the measured time includes its whole 80 ms sleep;
    // the check for 60 ms leaves some slack.
    const auto start = Clock::now();
    timespec cpuBefore{}, cpuAfter{};
    // This clock counts the calling thread alone, so the helper's work does not blur the result.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    std::thread user([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        hl::FocusOtherApplication();
    });
    Take();
    EXPECT_TRUE(WaitMessage());
    const auto waited = Clock::now() - start;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
    user.join();
    EXPECT_GE(waited, std::chrono::milliseconds(60));
    // Blocked, not spinning: the wait used next to no processor time.
    const double cpuMs = (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6;
    // A wait that spun through the 80 ms would use far more than this.
    EXPECT_LT(cpuMs, 30.0);
    // The deactivation is in the record without a Pump: it was delivered while WaitMessage ran.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_ACTIVATE, WA_INACTIVE, 0}, {w, WM_KILLFOCUS, 0, 0}}));
}

// A program's own waits: GetMessageA through a filter that lets another
// window's waiting message by, and WaitMessage after a look that left a
// message queued, wait for something new without spinning.
TEST_F(WindowsTest, WaitsPastMessagesAlreadySeenWithoutProcessorTime) {
    const HWND a = Make(kWindowed | WS_VISIBLE);
    const HWND b = Make(kWindowed | WS_VISIBLE);
    // Empties the queue of anything creation left, so that the messages posted below are the ones
    // the cases meet.
    Pump();
    struct Case {
        const char* how;
        std::function<void(MSG*)> wait;
        UINT expected;  // the message the wait ends with (0: it only returns)
    } cases[] = {
        {"GetMessageA for one window while the other's waits", [a](MSG* m) { GetMessageA(m, a, 0, 0); }, WM_USER + 2},
        {"WaitMessage after PM_NOREMOVE",
         [](MSG* m) {
             // This look makes WM_USER + 1 an old message while leaving it queued. WaitMessage
             // must then sleep until something newer arrives instead of returning for it.
             ASSERT_TRUE(PeekMessageA(m, nullptr, 0, 0, PM_NOREMOVE));
             ASSERT_EQ(m->message, UINT(WM_USER + 1));
             *m = MSG{};
             EXPECT_TRUE(WaitMessage());
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Queued before the wait begins: in the first case the filter for a passes it over, in the
        // second the look without removal finds it.
        PostMessageA(b, WM_USER + 1, 0, 0);
        std::thread user([a] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            hl::QueueAction([a] { PostMessageA(a, WM_USER + 2, 0, 0); });
        });
        rusage before{}, after{};
        // RUSAGE_THREAD limits the count to this thread; the helper's sleep and work are left out.
        getrusage(RUSAGE_THREAD, &before);
        MSG m{};
        c.wait(&m);
        getrusage(RUSAGE_THREAD, &after);
        user.join();
        // The second case clears m after its look, so 0 here shows that WaitMessage returned
        // without fetching a message.
        EXPECT_EQ(m.message, c.expected);
        // Blocked, not spinning: a spinning wait would use most of the 300 ms.
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        // System time is added to user time, because a loop that spins through system calls spends
        // much of its time there.
        const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        EXPECT_LT(cpu, 60.0);
        // Nothing was lost on the way: b's message, then a's if still queued.
        Take();
        Pump();
        std::vector<UINT> rest;
        for (const Seen& s : Take()) rest.push_back(s.message);
        // GetMessageA has taken WM_USER + 2, so only b's message is left. WaitMessage takes
        // nothing, so both remain, b's first because it was posted 300 ms earlier.
        const std::vector<UINT> left =
            c.expected ? std::vector<UINT>{WM_USER + 1} : std::vector<UINT>{WM_USER + 1, WM_USER + 2};
        EXPECT_EQ(rest, left);
    }
}

TEST_F(WindowsTest, DesktopActionsArriveAsWindowsMessages) {
    const HWND w = Make(kWindowed | WS_VISIBLE);
    Take();
    hl::Minimize(w);
    hl::Restore(w);
    hl::MovePointer(w, 5, 6, true);
    hl::MovePointer(w, 7, 8, true);  // merged with the previous motion
    // The last argument false puts the pointer outside the client area, so this motion is not
    // merged with the two before it.
    hl::MovePointer(w, 100, 3, false);
    Pump();
    // Of the two client motions only (7, 8) is left. The third arrives as WM_NCMOUSEMOVE, whose
    // wParam 2 is HTCAPTION, the caption.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_SIZE, SIZE_MINIMIZED, 0},
                                         {w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
                                         {w, WM_KILLFOCUS, 0, 0},
                                         {w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)},
                                         {w, WM_ACTIVATE, WA_ACTIVE, 0},
                                         {w, WM_SETFOCUS, 0, 0},
                                         {w, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8)},
                                         {w, WM_NCMOUSEMOVE, 2, MAKELPARAM(100, 3)}}));
    EXPECT_FALSE(IsIconic(w));
}

TEST_F(WindowsTest, ClicksAndKeysGoToTheChildUnderThePointerAndTheFocus) {
    const HWND w = Make(kWindowed | WS_VISIBLE);
    const HWND child = Make(WS_CHILD | WS_VISIBLE, 40, 30, w, 3);  // at (10, 20) in the client area
    // Moves the keyboard to the child, while clicks go by the pointer's position.
    SetFocus(child);
    Take();
    hl::PointerButton(w, 0, true, 15, 25);
    hl::PointerButton(w, 0, true, 200, 200);
    hl::QueueAction([w] { oglw::plat::InputKey(w, VK_TAB, true, true); });
    Pump();
    // The first click is given in w's client coordinates and reaches the child in its own: (15,
    // 25) less (10, 20) is (5, 5). (200, 200) lies outside the 40 x 30 child, so w gets it
    // unchanged. The key still goes to the child, since clicking on w did not move the focus.
    EXPECT_EQ(Take(), (std::vector<Seen>{{child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
                                         {w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200)},
                                         {child, WM_KEYDOWN, VK_TAB, 1}}));
}

TEST_F(WindowsTest, CloseBoxBecomesCloseAndDefaultHandlingDestroys) {
    const HWND kept = Make(kWindowed | WS_VISIBLE);
    // Answers WM_CLOSE for kept alone. Returning true keeps the default procedure from destroying
    // it; WM_CLOSE for the other window falls through and does destroy it.
    hook = [kept](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CLOSE || h != kept) return false;
        PostMessageA(h, WM_QUIT, 0, 0);
        *r = 0;
        return true;
    };
    const HWND closed = Make(kWindowed | WS_VISIBLE);
    Take();
    hl::ClickClose(kept);
    hl::ClickClose(closed);
    Pump();
    const auto log = Take();
    // The four entries are read by index below, so the count is asserted first. It is a lower
    // bound because destroying the second window adds records after them.
    ASSERT_GE(log.size(), 4u);
    // Each close command is followed directly by its WM_CLOSE: the default procedure sends it
    // while handling the command, before the next click's command is dispatched.
    EXPECT_EQ(log[0], (Seen{kept, WM_SYSCOMMAND, SC_CLOSE, 0}));
    EXPECT_EQ(log[1], (Seen{kept, WM_CLOSE, 0, 0}));
    EXPECT_EQ(log[2], (Seen{closed, WM_SYSCOMMAND, SC_CLOSE, 0}));
    EXPECT_EQ(log[3], (Seen{closed, WM_CLOSE, 0, 0}));
    EXPECT_TRUE(IsWindow(kept));
    EXPECT_FALSE(IsWindow(closed));
}

// Keys held with Alt, Alt itself and F10 are system keys; the default
// procedure closes the window on Alt+F4 and asks for the window menu on
// Alt+Space and on Alt or F10 pressed and let go alone.
TEST_F(WindowsTest, SystemKeysBecomeSystemCommandsInTheDefaultProcedure) {
    // Bit 29 of a key message's lParam says Alt is down. kUp sets bits 31 and 30, a release of a
    // key that was down, with a repeat count of 1.
    constexpr LPARAM kAlt = LPARAM(1) << 29, kUp = LPARAM(0xC0000001u);
    const HWND w = Make(kWindowed | WS_VISIBLE);
    Take();
    // Queues a whole run of key events as one action and then pumps, so the presses and releases
    // are handled before the next step. Each pair is a virtual key and whether it goes down.
    auto type = [w](std::vector<std::pair<int, bool>> keys) {
        hl::QueueAction([w, keys] {
            for (auto [vk, down] : keys) oglw::plat::InputKey(w, vk, down, false);
        });
        Pump();
    };
    type({{VK_MENU, true}, {'A', true}, {'A', false}, {VK_MENU, false}});
    // Alt's own release lacks kAlt, because Alt is no longer down by then. No menu command follows
    // either, since A was pressed between Alt's press and its release.
    EXPECT_EQ(Take(), (std::vector<Seen>{{w, WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
                                         {w, WM_SYSKEYDOWN, 'A', 1 | kAlt},
                                         {w, WM_SYSKEYUP, 'A', kUp | kAlt},
                                         {w, WM_SYSKEYUP, VK_MENU, kUp}}));
    type({{VK_MENU, true}, {VK_MENU, false}});
    type({{VK_F10, true}, {VK_F10, false}});
    type({{VK_MENU, true}, {VK_SPACE, true}, {VK_SPACE, false}, {VK_MENU, false}});
    std::vector<Seen> commands;
    for (const Seen& s : Take())
        if (s.message == WM_SYSCOMMAND || s.message == WM_CLOSE) commands.push_back(s);
    // One command for Alt alone, one for F10 alone and one, carrying the space, for Alt+Space.
    // Letting go of Alt after the space adds no fourth.
    EXPECT_EQ(commands, (std::vector<Seen>{{w, WM_SYSCOMMAND, SC_KEYMENU, 0},
                                           {w, WM_SYSCOMMAND, SC_KEYMENU, 0},
                                           {w, WM_SYSCOMMAND, SC_KEYMENU, ' '}}));
    EXPECT_TRUE(IsWindow(w));

    // F4 alone is an ordinary key; so is one after an Alt let go in another
    // program, whose release never came.
    type({{VK_F4, true}, {VK_F4, false}, {VK_MENU, true}});
    // The focus leaves while Alt is still held, so w never gets its release. Coming back must not
    // leave Alt counted as down, or the next F4 would close the window.
    hl::FocusOtherApplication();
    hl::Focus(w);
    type({{VK_F4, true}, {VK_F4, false}});
    for (const Seen& s : Take()) EXPECT_NE(s.message, WM_SYSCOMMAND);
    EXPECT_TRUE(IsWindow(w));

    // Alt+F4 on a focused child closes its top-level window.
    const HWND child = Make(WS_CHILD | WS_VISIBLE, 40, 30, w, 3);
    SetFocus(child);
    Take();
    type({{VK_MENU, true}, {VK_F4, true}});
    std::vector<Seen> closing;
    for (const Seen& s : Take())
        if (s.message == WM_SYSCOMMAND || s.message == WM_CLOSE || s.message == WM_SYSKEYDOWN) closing.push_back(s);
    // Both presses show up twice, first at the focused child and then at its parent w. Only the
    // top-level window turns Alt+F4 into SC_CLOSE, so w closes and the child sees no command.
    EXPECT_EQ(closing, (std::vector<Seen>{{child, WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
                                          {w, WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
                                          {child, WM_SYSKEYDOWN, VK_F4, 1 | kAlt},
                                          {w, WM_SYSKEYDOWN, VK_F4, 1 | kAlt},
                                          {w, WM_SYSCOMMAND, SC_CLOSE, 0},
                                          {w, WM_CLOSE, 0, 0}}));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowsTest, ScreenSaverStartsOnlyWhenTheCommandReachesDefWindowProc) {
    const HWND w = Make(kWindowed | WS_VISIBLE);
    // Answers the two commands only on an exact match, as a program that blocks the screen saver
    // would.
    hook = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
        if (m == WM_SYSCOMMAND && (wp == SC_SCREENSAVE || wp == SC_MONITORPOWER)) {
            *r = 0;
            return true;
        }
        return false;
    };
    struct Row {
        WPARAM command;
        bool starts;
    };
    // Windows uses the low four bits of a system command for itself. SC_SCREENSAVE + 1 therefore
    // still means the screen saver, but it slips past the hook's exact comparison and reaches the
    // default procedure, which starts it.
    for (Row row : {Row{SC_SCREENSAVE, false}, Row{SC_MONITORPOWER, false}, Row{SC_SCREENSAVE + 1, true},
                    Row{SC_MONITORPOWER + 2, true}})
        EXPECT_EQ(hl::TriggerScreenSaver(row.command), row.starts) << std::hex << row.command;
    ShowWindow(w, SW_MINIMIZE);  // nobody in the foreground: nothing stops it
    EXPECT_TRUE(hl::TriggerScreenSaver(SC_SCREENSAVE));
}

TEST_F(WindowsTest, SetWindowPosOrdersMovesAndSizesDownToNothing) {
    // A bare pop-up has no frame or caption, so outer and client size agree: 1024 x 768 below
    // gives exactly that in WM_SIZE.
    const HWND w = Make(WS_POPUP | WS_VISIBLE, 800, 600);
    Take();
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 1024, 768, SWP_SHOWWINDOW));
    EXPECT_TRUE(hl::NativeWindowState(w).topmost);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Moving to the bottom also ends the topmost state set above, and the size of 0 x 0 is
    // accepted.
    ASSERT_TRUE(SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW));
    EXPECT_FALSE(hl::NativeWindowState(w).topmost);
    ASSERT_TRUE(SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    // Two size messages for three calls: the last one has SWP_NOSIZE and only moves the window.
    EXPECT_EQ(Take(),
              (std::vector<Seen>{{w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768)}, {w, WM_SIZE, SIZE_RESTORED, 0}}));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 5);
    // The window is 0 wide, so its right edge equals its left edge at 5.
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(GetForegroundWindow(), w);  // sending it to the bottom did not take the activation back
}

TEST_F(WindowsTest, TextIsCutToTheBufferAndReachesTheNativeTitle) {
    const HWND w = Make(kWindowed);
    ASSERT_TRUE(SetWindowTextA(w, "Written by Vellquarin."));
    EXPECT_EQ(hl::NativeWindowState(w).title, "Written by Vellquarin.");
    char small[8] = "xxxxxxx";
    // A size of 5 leaves room for four characters and the closing zero; the result counts the
    // characters without the zero.
    EXPECT_EQ(GetWindowTextA(w, small, 5), 4);
    EXPECT_STREQ(small, "Writ");
    // Byte 5 lies just past the five bytes offered and must be left as it was.
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(GetWindowTextA(w, small, 0), 0);
}

TEST_F(WindowsTest, ClassRegistrationRefusesBadSizesDuplicatesAndClassesInUse) {
    WNDCLASSEXA wc{};
    wc.cbSize = 48;  // the size of the 32-bit record
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "other";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    wc.cbSize = sizeof wc;
    wc.lpszClassName = "REC";  // names compare without case
    // "REC" collides with the "rec" that SetUp registered.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    const HWND w = Make(WS_POPUP);
    // The class cannot go while a window of it exists; once that window is destroyed the same call
    // succeeds.
    EXPECT_FALSE(UnregisterClassA("rec", nullptr));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("rec", nullptr));
    EXPECT_EQ(Make(WS_POPUP), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowsTest, CreationRefusedByTheProcedureOrByAFaultLeavesNoWindow) {
    // An answer of -1 to WM_CREATE makes CreateWindowExA fail.
    hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    };
    EXPECT_EQ(Make(kWindowed | WS_VISIBLE), nullptr);
    // The window asked to be visible, yet a refused creation must not leave it active.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    hook = nullptr;

    hl::StartCallLog();
    // The count starts here: the creation above is not included, so the first Make below succeeds,
    // the second fails and the third succeeds again.
    hl::FailNthCall("CreateWindowExA", 2);
    const HWND first = Make(WS_POPUP);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(Make(WS_POPUP), nullptr);
    EXPECT_NE(Make(WS_POPUP), nullptr);
    const auto log = hl::CallLog();
    // The call made to fail is logged like the others, hence 3 for two windows.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CreateWindowExA"), 3);
    EXPECT_EQ(log.front(), "CreateWindowExA");
}

using WindowsDeathTest = WindowsTest;

TEST_F(WindowsDeathTest, LosingTheDisplayEndsTheProgramWithOneLineAndExitCodeZero) {
    // EXPECT_EXIT runs the block in a child process, so the exit ends that process and not the
    // test run. The pattern is anchored, so the line must come first on the error output.
    EXPECT_EXIT(
        {
            Make(kWindowed | WS_VISIBLE);
            hl::LoseDisplay();
            Pump();
        },
        ::testing::ExitedWithCode(0), "^oglw: lost the connection to the display");
}

TEST_F(WindowsDeathTest, ExitProcessGivesTheDesktopItsModeBack) {
    // The block switches to 800 x 600 and exits without switching back, so 1024x768 in the output
    // shows that leaving the program restored the mode. If the switch itself fails, _Exit(3) skips
    // the exit handlers and the expected code 0 is missed.
    EXPECT_EXIT(
        {
            // Runs after the layer's own exit handler, registered later.
            std::atexit([] {
                // Exit handlers run in reverse order of registration, so this one reads the mode
                // after the layer has put it back.
                std::fprintf(stderr, "mode at exit %ux%u\n", hl::DisplayedMode().width, hl::DisplayedMode().height);
            });
            DEVMODEA mode{};
            mode.dmSize = sizeof mode;
            mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
            mode.dmPelsWidth = 800;
            mode.dmPelsHeight = 600;
            if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) std::_Exit(3);
            ExitProcess(0);
        },
        ::testing::ExitedWithCode(0), "mode at exit 1024x768");
}

}  // namespace
