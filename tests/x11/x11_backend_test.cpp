// The X11 backend against a real Xvfb with real Mesa GLX: what it tells the
// core (recorded at the seam) and what the server shows (asked over a
// connection of the test's own, and with xdotool, xwininfo and xwd).
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "backend.h"
#include "support/seam_recorder.h"
#include "support/support.h"
#include "support/x11_harness.h"

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

#include "x11.h"  // the backend's own connection, to sync it

using namespace std::chrono_literals;
using oglw::plat::BackendFunctions;
using oglw::plat::DisplayMode;
using oglw::plat::GLConfig;
using oglw::plat::NativeWindow;
using oglw::plat::WindowDesc;
using oglw::test::HasSeamEvent;
using oglw::test::SeamEvent;
using oglw::test::SeamEvents;
using oglw::test::SeamEventsOf;

namespace {

// The tests reach the backend through this table of functions, so they exercise the entry points
// themselves and not the code behind them.
const BackendFunctions& B() {
    return oglw::plat::X11Backend();
}

// No window stands behind the handle: the number itself becomes the pointer. It is given to
// create_window and compared with the window that recorded events carry, so FakeHandle(1) must
// come back as FakeHandle(1).
HWND FakeHandle(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

// One Xvfb serves the whole suite, while the backend is started and ended for each test. Two
// connections to that server are open during a test, the backend's own and view_, and a sync on
// one says nothing about what is still queued on the other.
class X11Backend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new oglw::test::Xvfb("1024x768x24");
        ASSERT_TRUE(server_->ok());
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // init() takes no display name, so the environment has to name the server before the call.
        // It is set again for each test because other tests in this program change or unset
        // DISPLAY.
        setenv("DISPLAY", server_->display().c_str(), 1);
        ASSERT_TRUE(B().init());
        view_ = XOpenDisplay(server_->display().c_str());
        ASSERT_NE(view_, nullptr);
        // The recorder outlives a single test. An event left in it would let a later HasSeamEvent
        // succeed at once without anything having happened.
        oglw::test::ClearSeamEvents();
    }
    void TearDown() override {
        // The windows go while the backend still has its connection. A test must not destroy a
        // window from MakeWindow itself, or it would be destroyed a second time here.
        for (NativeWindow* w : windows_) B().destroy_window(w);
        B().terminate();
        if (view_) XCloseDisplay(view_);
    }
    const std::string& Dpy() const { return server_->display(); }

    // The rectangle holds edges, not a size: {100, 50, 420, 290} is 320 wide and 240 high. The
    // window is not shown yet, and its title is the one TopWindow() searches for. On failure null
    // is returned and nothing is kept for TearDown, so callers check the result.
    NativeWindow* MakeWindow(RECT client, DWORD style = 0x80CA0000, uintptr_t handle = 1) {
        WindowDesc desc;
        desc.handle = FakeHandle(handle);
        desc.title = "oglw x11 test";
        desc.client = client;
        desc.style = style;
        NativeWindow* w = B().create_window(desc);
        if (w) windows_.push_back(w);
        return w;
    }
    // Shows the window and waits until the server has drawn it once.
    void ShowAndWait(NativeWindow* w) {
        // The record is not cleared first, so an Exposed from an earlier window would end the wait
        // too early. A failed assertion leaves this helper only; the calling test goes on.
        B().show_window(w, true);
        ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Exposed); }));
    }
    // Polls before it looks at the condition, so that the condition sees what the poll has just
    // recorded. Returns false when the time runs out; some callers ignore that on purpose and use
    // the call to keep the backend served for a while.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = oglw::test::kEventCeiling) {
        return oglw::test::WaitUntil(
            [&] {
                B().poll_events();
                return done();
            },
            timeout);
    }
    // The top-level X window of the test's windows (one exists per test).
    ::Window TopWindow() {
        const std::string id = oglw::test::FindWindow(Dpy(), "oglw x11 test");
        // The id comes as decimal text, which std::stoul reads and std::to_string turns back for
        // the tools. 0 stands for no window found.
        return id.empty() ? 0 : (::Window)std::stoul(id);
    }

    // What a window manager sends when the user clicks the close box.
    void SendDeleteWindow() {
        // With an empty event mask the server delivers the message to the client that created the
        // window, which is the backend, whatever events it selected. Format 32 means the data is
        // read as longs: the first names the protocol, the second is the time.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = TopWindow();
        e.xclient.message_type = XInternAtom(view_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(view_, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(view_, e.xclient.window, False, NoEventMask, &e);
        // Once this returns the server has handled the message, but the backend still has to poll
        // to see it.
        XSync(view_, False);
    }

    static oglw::test::Xvfb* server_;
    Display* view_ = nullptr;
    std::vector<NativeWindow*> windows_;
};
oglw::test::Xvfb* X11Backend::server_ = nullptr;

TEST(X11BackendInit, FailsCleanlyWithoutAServer) {
    struct Case {
        const char* display;  // null: unset
    } cases[] = {{nullptr}, {""}, {":1999"}};
    for (const Case& c : cases) {
        // setenv cannot express a missing variable, so the null case needs unsetenv.
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_FALSE(B().init()) << (c.display ? c.display : "(unset)");
        B().terminate();  // harmless after a failed init
    }
}

TEST_F(X11Backend, ClientAreaIsTheRequestedRectangleAndFollowsMoves) {
    // Edges 100 to 420 and 50 to 290 give the 320 by 240 expected below. No manager runs on this
    // server, so the top-level window's geometry is the client area itself.
    NativeWindow* w = MakeWindow(RECT{100, 50, 420, 290});
    ASSERT_NE(w, nullptr);
    ShowAndWait(w);
    auto geometry = oglw::test::GetWindowGeometry(Dpy(), std::to_string(TopWindow()));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->x, 100);
    EXPECT_EQ(geometry->y, 50);
    EXPECT_EQ(geometry->width, 320);
    EXPECT_EQ(geometry->height, 240);

    // A fixed-size window keeps min = max at its size, also after a resize.
    B().set_window_client_rect(w, RECT{0, 0, 800, 600});
    // The change travels over the backend's connection while the geometry is asked over another,
    // so the first answers may still show the old rectangle.
    ASSERT_TRUE(oglw::test::WaitUntil(
        [&] {
            auto g = oglw::test::GetWindowGeometry(Dpy(), std::to_string(TopWindow()));
            return g && g->x == 0 && g->y == 0 && g->width == 800 && g->height == 600;
        },
        oglw::test::kEventCeiling));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(view_, TopWindow(), &hints, &supplied));
    // The size fields of the hints mean something only when their flags are set, so the flags are
    // checked before the values. One field of each pair is then enough to tell the new size from
    // the old 320 by 240.
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 800);
    EXPECT_EQ(hints.max_height, 600);
}

// Under a window manager the client area is where it is without one: the
// manager draws its frame around it (its title bar above it), for the first
// placement and for a move.
TEST(X11BackendUnderAManager, TheClientAreaStaysWhereTheProgramPutItAndTheFrameGoesAround) {
    // A server of its own, since a manager on the shared one would change the tests that depend on
    // there being none. The manager is started before the backend connects.
    oglw::test::Xvfb server("1024x768x24");
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(server.StartWindowManager()) << "openbox (scripts/lib.sh installs it)";
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_TRUE(B().init());
    WindowDesc desc;
    desc.handle = FakeHandle(1);
    desc.title = "oglw x11 managed";
    desc.client = RECT{100, 50, 420, 290};
    desc.style = 0x80CA0000;  // pop-up with caption, system menu, minimise box
    NativeWindow* w = B().create_window(desc);
    ASSERT_NE(w, nullptr);
    B().show_window(w, true);
    const std::string id = oglw::test::WaitForWindow(server.display(), "oglw x11 managed");
    ASSERT_FALSE(id.empty());
    // Framed: the manager has told the frame's size (top: its title bar).
    auto framed = [&] {
        // The backend must go on handling its events while the manager frames the window, so each
        // try polls first.
        B().poll_events();
        oglw::test::CommandResult r =
            oglw::test::RunCommand({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, server.display());
        // xprop prints " = " only when the property exists. The values are left, right, top and
        // bottom, so ", 0\n" means a bottom of 0: "0, 0, 0, 0" is refused as not framed yet, while
        // "1, 1, 20, 5" is accepted.
        return r.status == 0 && r.out.find(" = ") != std::string::npos && r.out.find(", 0\n") == std::string::npos;
    };
    // Waiting for the frame comes before the position checks, which could otherwise pass on a
    // window the manager has not touched yet.
    EXPECT_TRUE(oglw::test::WaitUntil(framed, oglw::test::kEventCeiling));
    std::string seen = "no geometry";  // the last one read, for a failure's message
    // The size is part of the condition, so a move that also changed the client area would not
    // pass. Both rectangles used here are 320 by 240.
    auto at = [&](int x, int y) {
        return oglw::test::WaitUntil(
            [&] {
                B().poll_events();
                auto g = oglw::test::GetWindowGeometry(server.display(), id);
                if (g)
                    seen = std::to_string(g->width) + "x" + std::to_string(g->height) + " at " + std::to_string(g->x) +
                           "," + std::to_string(g->y);
                return g && g->x == x && g->y == y && g->width == 320 && g->height == 240;
            },
            oglw::test::kEventCeiling);
    };
    EXPECT_TRUE(at(100, 50)) << seen;
    // The second rectangle keeps the size (520 - 200 = 320, 390 - 150 = 240) and moves both edges
    // by 100, so a window left where it was cannot match.
    B().set_window_client_rect(w, RECT{200, 150, 520, 390});
    EXPECT_TRUE(at(200, 150)) << seen;
    B().destroy_window(w);
    B().terminate();
}

TEST_F(X11Backend, GlConfigsOfferFourSamplesAndAWindowRendersThroughThem) {
    // Called with no buffer, gl_configs only gives the number of configs, which sizes the buffer
    // for the second call.
    std::vector<GLConfig> configs(B().gl_configs(nullptr, 0));
    ASSERT_FALSE(configs.empty());
    // A short buffer is filled up to its end and no further.
    std::vector<GLConfig> two(3);
    // The vector has three entries but the call is told of two, so the marker in the third shows a
    // write past the end. The return value is still the full count, not the number written.
    two[2].id = -7;
    EXPECT_EQ(B().gl_configs(two.data(), 2), (int)configs.size());
    EXPECT_EQ(two[2].id, -7);
    B().gl_configs(configs.data(), (int)configs.size());
    // Searches configs as it stands at the call, so it is of use only after the buffer is filled.
    // The result is configs.end() when nothing matches, which is why both sample counts are
    // asserted before one is dereferenced.
    auto withSamples = [&](int samples) {
        return std::find_if(configs.begin(), configs.end(), [&](const GLConfig& c) {
            return c.samples == samples && c.doubleBuffer && c.redBits == 8 && c.depthBits >= 16;
        });
    };
    ASSERT_NE(withSamples(0), configs.end());
    ASSERT_NE(withSamples(4), configs.end());

    NativeWindow* w = MakeWindow(RECT{10, 10, 210, 160});
    ASSERT_NE(w, nullptr);
    const GLConfig config = *withSamples(4);
    ASSERT_TRUE(B().set_window_gl_config(w, config));
    EXPECT_TRUE(B().set_window_gl_config(w, config));            // the same again is no change
    EXPECT_FALSE(B().set_window_gl_config(w, *withSamples(0)));  // fixed once set
    ShowAndWait(w);
    oglw::plat::NativeContext* context = B().create_context(w, config);
    ASSERT_NE(context, nullptr);
    // The GL calls below act on the calling thread's current context, so nothing can be asked or
    // drawn before this succeeds.
    ASSERT_TRUE(B().make_current(w, context));
    GLint sampleBuffers = 0;
    glGetIntegerv(0x80A8 /* GL_SAMPLE_BUFFERS */, &sampleBuffers);
    EXPECT_EQ(sampleBuffers, 1);
    EXPECT_NE(B().gl_proc_address("glMultiTexCoord2fARB"), nullptr);
    EXPECT_NE(B().gl_proc_address("glActiveTextureARB"), nullptr);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    B().swap_buffers(w);
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ASSERT_TRUE(oglw::test::WaitUntil(
        [&] {
            auto shot = oglw::test::TakeScreenshot(Dpy());
            // The window covers x from 10 to 210 and y from 10 to 160. (110, 85) is its centre and
            // must be red; (215, 85) lies five pixels beyond its right edge and must not be, which
            // shows that the red is the window's and does not fill the screen.
            return shot && oglw::test::Near(shot->At(110, 85), 255, 0, 0) &&
                   !oglw::test::Near(shot->At(215, 85), 255, 0, 0);
        },
        oglw::test::kEventCeiling));

    // Which GL names a context offers is the core's to judge (null without
    // a current context, and for extensions the driver does not list).
    ASSERT_TRUE(B().make_current(nullptr, nullptr));
    // Released just before, because GLX puts off the destruction of a context that is still
    // current.
    B().destroy_context(context);
}

// The configs offered are the server's RGBA window configs with a TrueColor
// visual, each described as the server describes it, in its own order; and
// the same again when asked again.
TEST_F(X11Backend, GlConfigsAreTheServersTrueColorWindowConfigsAsItDescribesThem) {
    std::vector<GLConfig> configs(B().gl_configs(nullptr, 0));
    ASSERT_EQ(B().gl_configs(configs.data(), (int)configs.size()), (int)configs.size());
    int count = 0;
    // Asked over the test's own connection, so the handles differ from the backend's and the two
    // lists are compared by attributes. The list also holds configs that no window can use, hence
    // the filter below.
    GLXFBConfig* all = glXGetFBConfigs(view_, DefaultScreen(view_), &count);
    ASSERT_NE(all, nullptr);
    // The value stays 0 if the server does not answer for an attribute, so such a config drops out
    // of the filter.
    auto attrib = [&](GLXFBConfig c, int name) {
        int value = 0;
        glXGetFBConfigAttrib(view_, c, name, &value);
        return value;
    };
    std::vector<GLXFBConfig> expected;
    // Render and drawable type are bit masks, so they are tested with &, while the visual type is
    // a single value. A visual id of 0 means the config has no X visual to create a window with.
    // Entries are appended in the server's order, which the comparison by index below depends on.
    for (int i = 0; i < count; ++i)
        if (attrib(all[i], GLX_X_VISUAL_TYPE) == GLX_TRUE_COLOR && (attrib(all[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT) &&
            (attrib(all[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) && attrib(all[i], GLX_VISUAL_ID))
            expected.push_back(all[i]);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(configs.size(), expected.size());
    // Whatever the rule, Mesa on Xvfb has what the framework asks for among
    // them: RGB 8-8-8, a 24-bit depth buffer, double-buffered.
    EXPECT_TRUE(std::any_of(configs.begin(), configs.end(), [](const GLConfig& c) {
        return c.redBits == 8 && c.greenBits == 8 && c.blueBits == 8 && c.alphaBits == 0 && c.depthBits == 24 &&
               c.doubleBuffer && c.samples == 0;
    }));
    for (size_t i = 0; i < configs.size(); ++i) {
        const GLConfig& c = configs[i];
        const GLXFBConfig x = expected[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.id, attrib(x, GLX_FBCONFIG_ID));
        EXPECT_EQ(c.redBits, attrib(x, GLX_RED_SIZE));
        EXPECT_EQ(c.greenBits, attrib(x, GLX_GREEN_SIZE));
        EXPECT_EQ(c.blueBits, attrib(x, GLX_BLUE_SIZE));
        EXPECT_EQ(c.alphaBits, attrib(x, GLX_ALPHA_SIZE));
        EXPECT_EQ(c.colorBits, 32);  // 8-8-8 and 8-8-8-8 alike: what a pixel takes
        EXPECT_EQ(c.depthBits, attrib(x, GLX_DEPTH_SIZE));
        EXPECT_EQ(c.stencilBits, attrib(x, GLX_STENCIL_SIZE));
        // The number of samples counts only when there is a sample buffer; without one the config
        // must say 0.
        EXPECT_EQ(c.samples, attrib(x, GLX_SAMPLE_BUFFERS) ? attrib(x, GLX_SAMPLES) : 0);
        EXPECT_EQ(c.doubleBuffer, attrib(x, GLX_DOUBLEBUFFER) != 0);
        // One number stands for all four channels: 16 bits each for red, green, blue and alpha
        // would be 64.
        EXPECT_EQ(c.accumBits, attrib(x, GLX_ACCUM_RED_SIZE) + attrib(x, GLX_ACCUM_GREEN_SIZE) +
                                   attrib(x, GLX_ACCUM_BLUE_SIZE) + attrib(x, GLX_ACCUM_ALPHA_SIZE));
        EXPECT_EQ(c.stereo, attrib(x, GLX_STEREO) != 0);
        // Only the slow caveat makes a config count as not accelerated; a non-conformant one still
        // counts as accelerated.
        EXPECT_EQ(c.accelerated, attrib(x, GLX_CONFIG_CAVEAT) != GLX_SLOW_CONFIG);
    }
    XFree(all);
    std::vector<GLConfig> again(configs.size());
    B().gl_configs(again.data(), (int)again.size());
    for (size_t i = 0; i < configs.size(); ++i) EXPECT_EQ(again[i].id, configs[i].id);
}

TEST_F(X11Backend, XvfbHasNoSwapControl) {
    EXPECT_FALSE(B().swap_control_supported());
    NativeWindow* w = MakeWindow(RECT{0, 0, 64, 64});
    std::vector<GLConfig> configs(B().gl_configs(nullptr, 0));
    B().gl_configs(configs.data(), (int)configs.size());
    // Which config is taken does not matter here. The window gets one so that the refusal below is
    // not for want of it.
    ASSERT_TRUE(B().set_window_gl_config(w, configs[0]));
    EXPECT_FALSE(B().set_swap_interval(w, 1));
}

TEST_F(X11Backend, XvfbSwitchesOnlyToTheModeItHas) {
    DisplayMode current;
    ASSERT_TRUE(B().current_mode(&current));
    EXPECT_EQ(current.width, 1024u);
    EXPECT_EQ(current.height, 768u);
    // The server was started with a depth of 24, but the mode gives the 32 bits a pixel takes in
    // memory.
    EXPECT_EQ(current.bitsPerPixel, 32u);
    int w = 0, h = 0;
    B().screen_size(&w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    std::vector<DisplayMode> modes(B().display_modes(nullptr, 0));
    ASSERT_FALSE(modes.empty());
    B().display_modes(modes.data(), (int)modes.size());
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(),
                            [](const DisplayMode& m) { return m.width == 1024 && m.height == 768; }));

    // The size decides: 1024x768 is accepted at 60 Hz and with a rate of 0, while 1024x700 is
    // refused although its width matches.
    struct Case {
        uint32_t width, height, hz;
        bool ok;
    } cases[] = {{1024, 768, 60, true}, {1024, 768, 0, true}, {800, 600, 60, false}, {1024, 700, 60, false}};
    for (const Case& c : cases) {
        DisplayMode m;
        m.width = c.width, m.height = c.height, m.bitsPerPixel = 32, m.refreshHz = c.hz;
        EXPECT_EQ(B().set_mode(m), c.ok) << c.width << "x" << c.height << "@" << c.hz;
    }
    // The refused switches must have left the screen as it was.
    B().screen_size(&w, &h);
    EXPECT_EQ(w, 1024);
}

TEST_F(X11Backend, RawInputArrivesAsDirectInputCodesAndLeavesWindowEventsQueued) {
    NativeWindow* w = MakeWindow(RECT{0, 0, 100, 100});
    B().show_window(w, true);
    XSync(view_, False);
    // Puts the pointer at a known place outside the 100 by 100 window. The raw motion this causes
    // is polled and cleared, so that the sum below holds the 12 of the relative move and nothing
    // from the way here.
    oglw::test::MoveMouse(Dpy(), 500, 400);
    oglw::test::ClearSeamEvents();
    B().poll_raw_input();

    oglw::test::ClearSeamEvents();
    oglw::test::MoveMouseRelative(Dpy(), 12, 0);
    // Unlike PumpUntil this never calls poll_events. Using that here would take the Expose from
    // the queue and make the check below meaningless.
    auto rawOnly = [&](auto done) {
        return oglw::test::WaitUntil(
            [&] {
                B().poll_raw_input();
                return done();
            },
            oglw::test::kEventCeiling);
    };
    ASSERT_TRUE(rawOnly([&] { return HasSeamEvent(SeamEvent::RawMotion); }));
    int dx = 0, dy = 0;
    // One movement may arrive in several events, say 5 and 7, so only the sum is fixed.
    for (const SeamEvent& e : SeamEventsOf(SeamEvent::RawMotion)) dx += e.a, dy += e.b;
    EXPECT_EQ(dx, 12);
    EXPECT_EQ(dy, 0);
    // The window's Expose is still waiting for poll_events.
    EXPECT_FALSE(HasSeamEvent(SeamEvent::Exposed));
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Exposed); }));

    // Keys that share a scan code differ in the 0x80 bit: Return is 0x1C and the keypad's Enter is
    // 0x9C, which is 0x1C + 0x80. A mapping that lost the bit would confuse the two.
    struct KeyCase {
        const char* key;
        int dik;
    } keys[] = {{"Escape", 0x01}, {"Up", 0xC8},   {"Return", 0x1C}, {"KP_Enter", 0x9C},
                {"Right", 0xCD},  {"Home", 0xC7}, {"a", 0x1E},      {"Delete", 0xD3}};
    for (const KeyCase& k : keys) {
        oglw::test::ClearSeamEvents();
        oglw::test::SendKeys(Dpy(), {k.key});
        // A key sent is pressed and released, so two events are due: the first with the flag set,
        // the second without, both with the same code.
        ASSERT_TRUE(rawOnly([&] { return SeamEventsOf(SeamEvent::RawKey).size() >= 2; })) << k.key;
        const auto raw = SeamEventsOf(SeamEvent::RawKey);
        EXPECT_EQ(raw[0].a, k.dik) << k.key;
        EXPECT_TRUE(raw[0].flag);
        EXPECT_EQ(raw[1].a, k.dik) << k.key;
        EXPECT_FALSE(raw[1].flag);
    }

    // X11 counts left, middle, right from 1, DirectInput left, right, middle from 0, so button 3
    // becomes 1 and button 2 stays 2. X11 reports the wheel as buttons 4 and 5, which must arrive
    // as one notch up or down and not as buttons.
    struct ButtonCase {
        int x11Button;
        SeamEvent::Kind kind;
        int value;  // button index, or wheel notches
    } buttons[] = {{1, SeamEvent::RawButton, 0},
                   {3, SeamEvent::RawButton, 1},
                   {2, SeamEvent::RawButton, 2},
                   {4, SeamEvent::RawWheel, 1},
                   {5, SeamEvent::RawWheel, -1}};
    for (const ButtonCase& b : buttons) {
        oglw::test::ClearSeamEvents();
        oglw::test::Click(Dpy(), b.x11Button);
        ASSERT_TRUE(rawOnly([&] { return HasSeamEvent(b.kind); })) << b.x11Button;
        EXPECT_EQ(SeamEventsOf(b.kind)[0].a, b.value) << b.x11Button;
        if (b.kind == SeamEvent::RawButton) {
            // The first wait can end with the press alone; the release is waited for before the
            // second entry is read.
            ASSERT_TRUE(rawOnly([&] { return SeamEventsOf(b.kind).size() >= 2; }));
            EXPECT_TRUE(SeamEventsOf(b.kind)[0].flag);
            EXPECT_FALSE(SeamEventsOf(b.kind)[1].flag);
        }
    }
}

TEST_F(X11Backend, FocusKeysPointerAndCloseReachTheWindow) {
    NativeWindow* w = MakeWindow(RECT{200, 100, 400, 250});
    B().focus_window(w);  // before it is viewable: given once it is mapped
    ShowAndWait(w);
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Focus); }));
    EXPECT_TRUE(SeamEventsOf(SeamEvent::Focus).back().flag);

    // Letters are expected as virtual key codes, which are the capitals, so "q" without Shift is
    // 'Q' with shift false.
    struct KeyCase {
        std::vector<std::string> keys;
        int vk;
        bool shift;
    } keys[] = {{{"Tab"}, VK_TAB, false},
                {{"shift+Tab"}, VK_TAB, true},
                {{"Return"}, VK_RETURN, false},
                {{"Escape"}, VK_ESCAPE, false},
                {{"space"}, VK_SPACE, false},
                {{"Down"}, VK_DOWN, false},
                {{"q"}, 'Q', false},
                {{"7"}, '7', false}};
    for (const KeyCase& k : keys) {
        oglw::test::ClearSeamEvents();
        oglw::test::SendKeys(Dpy(), k.keys);
        ASSERT_TRUE(PumpUntil([&] {
            auto all = SeamEventsOf(SeamEvent::Key);
            // Waits for the release, since the press has been recorded by then. The key is
            // searched for by code, so events of other keys, such as Shift itself, do not disturb
            // the result.
            return std::any_of(all.begin(), all.end(), [&](const SeamEvent& e) { return e.a == k.vk && !e.flag; });
        })) << k.keys[0];
        auto all = SeamEventsOf(SeamEvent::Key);
        auto down = std::find_if(all.begin(), all.end(), [&](const SeamEvent& e) { return e.a == k.vk && e.flag; });
        ASSERT_NE(down, all.end()) << k.keys[0];
        EXPECT_EQ(down->b != 0, k.shift) << k.keys[0];
        EXPECT_EQ(down->window, FakeHandle(1));
    }

    oglw::test::ClearSeamEvents();
    oglw::test::MoveMouse(Dpy(), 250, 130);
    ASSERT_TRUE(PumpUntil([&] {
        auto m = SeamEventsOf(SeamEvent::Motion);
        // Positions are relative to the client area at (200, 100): 250 - 200 = 50 and 130 - 100 =
        // 30. The flag tells whether the pointer is inside.
        return !m.empty() && m.back().a == 50 && m.back().b == 30 && m.back().flag;
    }));
    oglw::test::Click(Dpy(), 3);
    ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::Button).size() >= 2; }));
    EXPECT_EQ(SeamEventsOf(SeamEvent::Button)[0].a, 1);  // right
    EXPECT_TRUE(SeamEventsOf(SeamEvent::Button)[0].flag);
    EXPECT_EQ(SeamEventsOf(SeamEvent::Button)[0].b, 50);
    // Well outside the window, which ends at (400, 250), so the last motion recorded must say that
    // the pointer has left.
    oglw::test::MoveMouse(Dpy(), 700, 600);
    ASSERT_TRUE(PumpUntil([&] {
        auto m = SeamEventsOf(SeamEvent::Motion);
        return !m.empty() && !m.back().flag;
    }));

    // A disabled window (the owner of a modal box) takes no input.
    B().set_window_enabled(w, false);
    oglw::test::ClearSeamEvents();
    SendDeleteWindow();
    oglw::test::MoveMouse(Dpy(), 250, 130);
    XSync(view_, False);
    // Something that must not happen cannot be waited for, so the condition is never true and the
    // backend is polled for the full 300 ms to give wrong events time to show up.
    PumpUntil([] { return false; }, 300ms);
    EXPECT_FALSE(HasSeamEvent(SeamEvent::Close));
    EXPECT_FALSE(HasSeamEvent(SeamEvent::Motion));
    B().set_window_enabled(w, true);
    // The same message must get through now, which shows that it was the disabled state that held
    // the first one back.
    SendDeleteWindow();
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Close); }));
    EXPECT_EQ(SeamEventsOf(SeamEvent::Close)[0].window, FakeHandle(1));
}

// With no manager there is no icon to come back from: a minimised window
// stays on the screen under the others, without the focus, and is restored
// when the user gives it the focus. Nothing queued before (the property
// changes of leaving the top-most layer) is taken for a restore meanwhile.
TEST_F(X11Backend, MinimiseWithoutAManagerLowersTheWindowAndTheFocusBringsItBack) {
    ::Window other = XCreateSimpleWindow(view_, DefaultRootWindow(view_), 50, 50, 100, 100, 0, 0, 0);
    // Mapped before the backend's window, so that it starts out underneath. Lowering the backend's
    // window is then a change that can be seen.
    XMapWindow(view_, other);
    XSync(view_, False);
    NativeWindow* w = MakeWindow(RECT{0, 0, 120, 90});
    B().focus_window(w);
    ShowAndWait(w);
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Focus); }));
    const std::string ours = std::to_string(TopWindow()), theirs = std::to_string(other);
    ASSERT_TRUE(oglw::test::StackedBelow(Dpy(), theirs, ours));

    // As the shell leaves the full screen: top-most, to the bottom, minimised.
    B().raise_window(w, true);
    B().lower_window(w);
    B().minimize_window(w);
    // All three must hold together: still mapped, below the other window, and without the focus.
    // Taking the last Focus event needs at least one in the record, which the wait above provides
    // as long as nothing clears it in between.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(view_, TopWindow(), &a) && a.map_state == IsViewable &&
               oglw::test::StackedBelow(Dpy(), ours, theirs) && !SeamEventsOf(SeamEvent::Focus).back().flag;
    }));
    // Everything the server had queued for the backend by now is handled.
    XSync(oglw::plat::x11::Conn().display, False);
    B().poll_events();
    EXPECT_FALSE(HasSeamEvent(SeamEvent::Iconified)) << "the backend's own minimising was reported back as a restore";

    oglw::test::ClearSeamEvents();
    // Stands for the user giving the window the focus. X refuses the focus to a window that is not
    // viewable, so this depends on the minimised window having stayed mapped.
    XSetInputFocus(view_, TopWindow(), RevertToParent, CurrentTime);
    XSync(view_, False);
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Focus); }));
    // Only the Focus event was waited for, so the restore must have been reported by the time that
    // one is seen, and exactly once.
    std::vector<SeamEvent> iconified = SeamEventsOf(SeamEvent::Iconified);
    ASSERT_EQ(iconified.size(), 1u);
    EXPECT_FALSE(iconified[0].flag);
    EXPECT_TRUE(SeamEventsOf(SeamEvent::Focus)[0].flag);
    // The restore the core then asks for brings it to the top.
    B().restore_window(w);
    EXPECT_TRUE(PumpUntil([&] { return oglw::test::StackedBelow(Dpy(), theirs, ours); }));
    XDestroyWindow(view_, other);
    XSync(view_, False);
}

TEST_F(X11Backend, WaitBlocksUntilWokenWithoutSpinning) {
    std::atomic<bool> returned{false};
    // std::clock counts the processor time of the process, not the time that passes, so sleeping
    // adds next to nothing to it.
    const auto start = std::clock();
    std::thread waiter([&] {
        B().wait_events();
        returned = true;
    });
    std::this_thread::sleep_for(300ms);
    // The checks before join() are not fatal ones: leaving the test with the thread still joinable
    // would end the whole program.
    EXPECT_FALSE(returned.load());
    B().wake_events();
    // Waiting on the flag first reports a wait that was not woken as a failure, before join()
    // would block on it.
    EXPECT_TRUE(oglw::test::WaitUntil([&] { return returned.load(); }, oglw::test::kEventCeiling));
    waiter.join();
    // Processor time of the whole process over the 300 ms wait: a spinning
    // wait would use all of it.
    EXPECT_LT((double)(std::clock() - start) / CLOCKS_PER_SEC, 0.15);
}

TEST_F(X11Backend, ScreenSaverWaitsForTheProgramsAnswer) {
    NativeWindow* w = MakeWindow(RECT{0, 0, 50, 50});
    ShowAndWait(w);
    // The saver is due after three seconds without input.
    XSetScreenSaver(view_, 3, 0, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(view_);
    XSync(view_, False);
    auto saverOn = [&] {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(view_, DefaultRootWindow(view_), info);
        const bool on = info->state == ScreenSaverOn;
        XFree(info);
        return on;
    };
    struct Case {
        bool allow;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        // The answer has to be in place before the idle time starts again below, since the
        // question may come at any moment after that.
        oglw::test::SetScreenSaverAnswer(c.allow);
        oglw::test::ClearSeamEvents();
        XResetScreenSaver(view_);
        XSync(view_, False);
        ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Saver); })) << c.allow;
        EXPECT_EQ(SeamEventsOf(SeamEvent::Saver)[0].a, SC_SCREENSAVE);
        // Past the timeout: the saver runs only when the program let it.
        PumpUntil(saverOn, 4500ms);
        EXPECT_EQ(saverOn(), c.allow) << c.allow;
    }
    // A timeout of 0 turns the saver off, so it cannot start during a later test on the shared
    // server.
    XSetScreenSaver(view_, 0, 0, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(view_);
    XSync(view_, False);
}

// The loss is tried in a separate process, because it is expected to end the program that suffers
// it, and on a server of its own, because that server is killed.
TEST(X11BackendDisplayLost, ProgramEndsWithCodeZeroAndOneLine) {
    oglw::test::Xvfb server("640x480x24");
    ASSERT_TRUE(server.ok());
    oglw::test::Program probe(X11_PROBE, {}, server.display(), oglw::test::TempDir("x11_probe"));
    // The server may go only once the probe has reported that it is ready; killed earlier, it
    // would test a failed start instead.
    ASSERT_TRUE(oglw::test::WaitUntil([&] { return probe.Stdout() == "ready\n"; }, oglw::test::kStartCeiling));
    server.Kill();
    const auto code = probe.Wait(oglw::test::kEventCeiling);
    // Without an exit code there is nothing to compare, and a program still running after the wait
    // is a failure of its own.
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    const std::string err = probe.Stderr();
    // Counting line ends means that a second message fails the test, and so does silence.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
