// The Wayland backend against a private headless sway with real Mesa EGL:
// what it tells the core (recorded at the seam) and what the compositor
// shows (its IPC tree, grim's screenshots), with keys from wtype.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "backend.h"
#include "support/seam_recorder.h"
#include "support/support.h"
#include "wayland.h"  // the backend's own connection, to read its events without dispatching them

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define OGLW_LEAK_CHECKER 1
#endif
#endif
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using oglw::plat::BackendFunctions;
using oglw::plat::DisplayMode;
using oglw::plat::GLConfig;
using oglw::plat::NativeContext;
using oglw::plat::NativeWindow;
using oglw::plat::WindowDesc;
using oglw::test::HasSeamEvent;
using oglw::test::Near;
using oglw::test::SeamEvent;
using oglw::test::SeamEvents;
using oglw::test::SeamEventsOf;
using oglw::test::View;
using oglw::test::WaitUntil;

namespace {

const BackendFunctions& B() {
    return oglw::plat::WaylandBackend();
}

HWND FakeHandle(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

// A window shown with the first GL config and a context current on it, as a
// program makes one, once the compositor has configured it; nulls where a
// step failed.
struct GlWindow {
    NativeWindow* window = nullptr;
    NativeContext* context = nullptr;
};
GlWindow ShowGlWindow(uintptr_t handle, const char* title, RECT client, DWORD style) {
    WindowDesc desc;
    desc.handle = FakeHandle(handle);
    desc.title = title;
    desc.client = client;
    desc.style = style;
    GlWindow made;
    made.window = B().create_window(desc);
    std::vector<GLConfig> configs(B().gl_configs(nullptr, 0));
    B().gl_configs(configs.data(), (int)configs.size());
    if (!made.window || configs.empty() || !B().set_window_gl_config(made.window, configs[0])) return made;
    oglw::test::ClearSeamEvents();
    B().show_window(made.window, true);
    const bool exposed = WaitUntil(
        [&] {
            B().poll_events();
            return HasSeamEvent(SeamEvent::Exposed);
        },
        10s);
    if (!exposed) return made;
    made.context = B().create_context(made.window, configs[0]);
    if (made.context && !B().make_current(made.window, made.context)) made.context = nullptr;
    return made;
}

class WaylandBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sway_ = new oglw::test::Sway;
        ASSERT_TRUE(sway_->ok());
    }
    static void TearDownTestSuite() {
        delete sway_;
        sway_ = nullptr;
    }
    void SetUp() override {
        oglw::test::ApplyEnvironment(sway_->ClientEnvironment());
        ASSERT_TRUE(B().init());
        oglw::test::ClearSeamEvents();
        oglw::test::SetScreenSaverAnswer(true);
    }
    void TearDown() override {
        for (NativeWindow* w : windows_) B().destroy_window(w);
        B().terminate();
    }

    NativeWindow* MakeWindow(RECT client, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             uintptr_t handle = 1, bool fullscreenPopup = false) {
        WindowDesc desc;
        desc.handle = FakeHandle(handle);
        desc.title = "oglw wayland test";
        desc.client = client;
        desc.style = style;
        desc.fullscreenPopup = fullscreenPopup;
        NativeWindow* w = B().create_window(desc);
        if (w) windows_.push_back(w);
        return w;
    }
    // Shows the window and waits until the compositor has configured it.
    void ShowAndWait(NativeWindow* w) {
        B().show_window(w, true);
        ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Exposed); }));
    }
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
        return WaitUntil(
            [&] {
                B().poll_events();
                return done();
            },
            timeout);
    }
    // This process's one window as sway shows it, once `condition` holds.
    std::optional<View> OurView(const std::function<bool(const View&)>& condition) {
        return sway_->WaitForView(getpid(), condition, 10s, [] { B().poll_events(); });
    }
    static std::vector<GLConfig> Configs() {
        std::vector<GLConfig> configs(B().gl_configs(nullptr, 0));
        B().gl_configs(configs.data(), (int)configs.size());
        return configs;
    }
    static GLConfig ConfigWith(int samples, int alpha) {
        for (const GLConfig& c : Configs())
            if (c.samples == samples && c.alphaBits == alpha && c.depthBits >= 16) return c;
        ADD_FAILURE() << "no config with " << samples << " samples and " << alpha << " alpha bits";
        return GLConfig{};
    }
    // Clears the window to a colour with a context of its own and shows it.
    NativeContext* Clear(NativeWindow* w, const GLConfig& config, float r, float g, float b, float a) {
        NativeContext* context = B().create_context(w, config);
        if (!context || !B().make_current(w, context)) return context;
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        B().swap_buffers(w);
        return context;
    }

    static oglw::test::Sway* sway_;
    std::vector<NativeWindow*> windows_;
};
oglw::test::Sway* WaylandBackend::sway_ = nullptr;

TEST(WaylandBackendInit, FailsCleanlyWithoutACompositor) {
    struct Case {
        const char* socket;
    } cases[] = {{"wayland-oglw-none"}, {"/nonexistent/wayland-0"}};
    // A runtime folder of our own, empty: no compositor's socket in it.
    const std::string runtime = oglw::test::TempPath("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    for (const Case& c : cases) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("WAYLAND_DISPLAY", c.socket, 1);
        EXPECT_FALSE(B().init()) << c.socket;
        B().terminate();  // harmless after a failed init
    }
}

// The output's own mode first, then the smaller usual sizes; setting one
// changes the screen the program sees, never the output.
TEST_F(WaylandBackend, DisplayModesAreEmulatedOverTheOutputsOwn) {
    std::vector<DisplayMode> modes(B().display_modes(nullptr, 0));
    ASSERT_GE(modes.size(), 3u);
    B().display_modes(modes.data(), (int)modes.size());
    EXPECT_EQ(modes[0].width, 1024u);
    EXPECT_EQ(modes[0].height, 768u);
    EXPECT_EQ(modes[0].refreshHz, 60u);
    for (const DisplayMode& m : modes) {
        EXPECT_LE(m.width, 1024u);
        EXPECT_LE(m.height, 768u);
        EXPECT_EQ(m.bitsPerPixel, 32u);
    }
    auto offered = [&](uint32_t w, uint32_t h) {
        return std::any_of(modes.begin(), modes.end(),
                           [&](const DisplayMode& m) { return m.width == w && m.height == h; });
    };
    EXPECT_TRUE(offered(800, 600));
    EXPECT_TRUE(offered(640, 480));

    struct Case {
        uint32_t width, height, hz;
        bool ok;
        int screenWidth;  // afterwards
    } cases[] = {{800, 600, 60, true, 800},
                 {640, 480, 0, true, 640},
                 {1024, 768, 60, true, 1024},
                 {1280, 1024, 60, false, 1024},
                 {1000, 700, 0, false, 1024}};
    for (const Case& c : cases) {
        DisplayMode m{c.width, c.height, 32, c.hz};
        EXPECT_EQ(B().set_mode(m), c.ok) << c.width << "x" << c.height;
        int w = 0, h = 0;
        B().screen_size(&w, &h);
        EXPECT_EQ(w, c.screenWidth) << c.width << "x" << c.height;
        RECT area{};
        B().work_area(&area);
        EXPECT_EQ(area.right, c.screenWidth);
        EXPECT_EQ(sway_->OutputMode(), "1024x768");
    }
}

// On an output faster than 60 Hz every size is offered at the output's rate
// and at 60 Hz; a rate above the output's is refused. At 60 Hz the swaps of
// a window that waits for vsync are paced to 60 a second.
TEST(WaylandBackendModes, AFasterOutputOffersSixtyHertzAndPacesTheSwapsToIt) {
    oglw::test::Sway::Options options;
    options.refreshHz = 144;
    oglw::test::Sway sway(options);
    ASSERT_TRUE(sway.ok()) << sway.error();
    oglw::test::ApplyEnvironment(sway.ClientEnvironment());
    ASSERT_TRUE(B().init());
    std::vector<DisplayMode> modes(B().display_modes(nullptr, 0));
    B().display_modes(modes.data(), (int)modes.size());
    ASSERT_GE(modes.size(), 6u);
    for (const DisplayMode& m : modes) EXPECT_TRUE(m.refreshHz == 144u || m.refreshHz == 60u) << m.refreshHz;
    EXPECT_EQ(modes[0].refreshHz, 144u);
    EXPECT_EQ(modes[1].refreshHz, 60u);
    struct Case {
        uint32_t width, height, hz;
        bool ok;
    } cases[] = {{800, 600, 75, false}, {800, 600, 240, false}, {800, 600, 144, true}, {640, 480, 0, true},
                 {1024, 768, 60, true}, {800, 600, 60, true}};
    for (const Case& c : cases)
        EXPECT_EQ(B().set_mode(DisplayMode{c.width, c.height, 32, c.hz}), c.ok)
            << c.width << "x" << c.height << " at " << c.hz;

    // 30 swaps waiting for vsync: at 144 Hz they would take 0.21 s, and 0.4 s
    // if each waited two refreshes; paced to 60 Hz they take 0.5 s. The frames
    // are due a period apart from the first, so only the first swap's own
    // lateness (a busy machine) may shorten the count, by two periods at most.
    const GlWindow made = ShowGlWindow(1, "oglw wayland paced", RECT{0, 0, 320, 240}, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    NativeWindow* w = made.window;
    ASSERT_TRUE(w && made.context);
    ASSERT_TRUE(B().set_swap_interval(w, 1));
    B().swap_buffers(w);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        B().swap_buffers(w);
        B().poll_events();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 28 * std::chrono::microseconds(16667));
    B().make_current(nullptr, nullptr);
    B().destroy_context(made.context);
    B().destroy_window(w);
    B().terminate();
}

// EGL's window configs, with multisampling; a window renders through one
// and the compositor shows the frame opaque whatever its alpha.
TEST_F(WaylandBackend, GlConfigsOfferFourSamplesAndAWindowShowsItsFrameOpaque) {
    std::vector<GLConfig> configs = Configs();
    ASSERT_FALSE(configs.empty());
    std::vector<GLConfig> two(3);
    two[2].id = -7;
    EXPECT_EQ(B().gl_configs(two.data(), 2), (int)configs.size());
    EXPECT_EQ(two[2].id, -7);
    for (const GLConfig& c : configs) {
        EXPECT_TRUE(c.doubleBuffer);
        EXPECT_EQ(c.redBits, 8);
    }
    const GLConfig multisampled = ConfigWith(4, 8);
    ConfigWith(0, 0);

    NativeWindow* w = MakeWindow(RECT{0, 0, 320, 200});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(B().set_window_gl_config(w, multisampled));
    EXPECT_TRUE(B().set_window_gl_config(w, multisampled));       // the same again is no change
    EXPECT_FALSE(B().set_window_gl_config(w, ConfigWith(0, 0)));  // fixed once set
    ShowAndWait(w);
    NativeContext* context = Clear(w, multisampled, 0, 1, 0, 0);  // green, alpha 0
    ASSERT_NE(context, nullptr);
    GLint sampleBuffers = 0;
    glGetIntegerv(0x80A8 /* GL_SAMPLE_BUFFERS */, &sampleBuffers);
    EXPECT_EQ(sampleBuffers, 1);
    // The alpha made opaque leaves the program's state as it was.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 0.0f);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_NE(B().gl_proc_address("glActiveTextureARB"), nullptr);

    std::optional<View> view = OurView([](const View& v) { return v.width == 320 && v.height == 200; });
    ASSERT_TRUE(view);
    EXPECT_TRUE(PumpUntil([&] {
        auto shot = sway_->TakeScreenshot();
        return shot && Near(shot->At(view->x + 160, view->y + 100), 0, 255, 0) &&
               !Near(shot->At(view->x + 330, view->y + 100), 0, 255, 0);
    }));
    ASSERT_TRUE(B().make_current(nullptr, nullptr));
    B().destroy_context(context);
}

// A pop-up covering the screen of an emulated mode is a full-screen window
// whose 800 x 600 buffer the compositor scales to the output.
TEST_F(WaylandBackend, APopUpCoveringTheEmulatedScreenFillsTheOutput) {
    ASSERT_TRUE(B().set_mode(DisplayMode{800, 600, 32, 0}));
    NativeWindow* w = MakeWindow(RECT{0, 0, 800, 600}, WS_POPUP, 1, true);
    ASSERT_NE(w, nullptr);
    const GLConfig config = ConfigWith(0, 0);
    ASSERT_TRUE(B().set_window_gl_config(w, config));
    ShowAndWait(w);
    NativeContext* context = Clear(w, config, 1, 0, 0, 1);
    std::optional<View> view = OurView([](const View& v) { return v.fullscreen; });
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, 1024);
    EXPECT_EQ(view->height, 768);
    auto redAt = [&](int x, int y) {
        return PumpUntil([&] {
            glClear(GL_COLOR_BUFFER_BIT);
            B().swap_buffers(w);
            auto shot = sway_->TakeScreenshot();
            return shot && Near(shot->At(x, y), 255, 0, 0);
        });
    };
    EXPECT_TRUE(redAt(2, 2));
    EXPECT_TRUE(redAt(1020, 764));

    // Back in the desktop's mode it no longer covers the screen.
    ASSERT_TRUE(B().set_mode(DisplayMode{1024, 768, 32, 60}));
    EXPECT_TRUE(OurView([](const View& v) { return !v.fullscreen; }));
    EXPECT_EQ(sway_->OutputMode(), "1024x768");
    B().make_current(nullptr, nullptr);
    B().destroy_context(context);
}

// Keys typed by a tool that brings its own keymap (wtype) still arrive as
// the DirectInput codes of the keys they are, read between frames without
// the window's events; the window's keys come as virtual keys.
TEST_F(WaylandBackend, KeysArriveAsVirtualKeysAndAsDirectInputCodes) {
    NativeWindow* w = MakeWindow(RECT{0, 0, 200, 150});
    ShowAndWait(w);
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Focus); }));
    EXPECT_TRUE(SeamEventsOf(SeamEvent::Focus).back().flag);

    struct KeyCase {
        std::string key;
        int dik;
        int vk;
        bool shift;
    } keys[] = {{"Escape", 0x01, VK_ESCAPE, false},
                {"Return", 0x1C, VK_RETURN, false},
                {"a", 0x1E, 'A', false},
                {"Up", 0xC8, VK_UP, false},
                {"Home", 0xC7, VK_HOME, false},
                {"Delete", 0xD3, 0x2E, false},
                {"KP_Enter", 0x9C, VK_RETURN, false},
                {"shift+Tab", 0x0F, VK_TAB, true},
                {"space", 0x39, VK_SPACE, false},
                {"7", 0x08, '7', false}};
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.key);
        oglw::test::ClearSeamEvents();
        sway_->Keys({k.key});
        // Raw input alone first: the window's key events wait.
        ASSERT_TRUE(WaitUntil(
            [&] {
                B().poll_raw_input();
                return SeamEventsOf(SeamEvent::RawKey).size() >= 2;
            },
            5s));
        EXPECT_FALSE(HasSeamEvent(SeamEvent::Key));
        const auto raw = SeamEventsOf(SeamEvent::RawKey);
        EXPECT_EQ(raw[0].a, k.dik);
        EXPECT_TRUE(raw[0].flag);
        EXPECT_EQ(raw[1].a, k.dik);
        EXPECT_FALSE(raw[1].flag);
        ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::Key).size() >= 2; }));
        const auto typed = SeamEventsOf(SeamEvent::Key);
        EXPECT_EQ(typed[0].a, k.vk);
        EXPECT_TRUE(typed[0].flag);
        EXPECT_EQ(typed[0].b != 0, k.shift);
        EXPECT_EQ(typed[0].window, FakeHandle(1));
        EXPECT_FALSE(typed[1].flag);
    }

    // Alt from a keyboard that sends the modifier alone (wtype sets it
    // without its key): the window hears it go down before F4, up after.
    oglw::test::ClearSeamEvents();
    sway_->Keys({"alt+F4"});
    ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::Key).size() >= 4; }));
    std::vector<std::pair<int, bool>> typed;
    for (const auto& e : SeamEventsOf(SeamEvent::Key)) typed.emplace_back(e.a, e.flag);
    EXPECT_EQ(typed, (std::vector<std::pair<int, bool>>{{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}}));

    // A key held when the focus goes is released with it.
    oglw::test::ClearSeamEvents();
    {
        std::unique_ptr<oglw::test::Process> held = sway_->HoldKey("Escape");
        ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::RawKey); }));
        ASSERT_TRUE(sway_->Command("workspace 2"));
        ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::RawKey).size() >= 2; }));
        EXPECT_EQ(SeamEventsOf(SeamEvent::RawKey)[1].a, 0x01);
        EXPECT_FALSE(SeamEventsOf(SeamEvent::RawKey)[1].flag);
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return !SeamEventsOf(SeamEvent::Focus).empty() && !SeamEventsOf(SeamEvent::Focus).back().flag; }));
    ASSERT_TRUE(sway_->Command("workspace 1"));
    ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::Focus).back().flag; }));
}

// The foreground is the toplevel's activated state; the compositor's close
// request reaches an enabled window only.
TEST_F(WaylandBackend, ActivationAndCloseRequestsReachTheWindow) {
    NativeWindow* w = MakeWindow(RECT{0, 0, 160, 120});
    ShowAndWait(w);
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Focus); }));
    const std::string self = "[pid=" + std::to_string(getpid()) + "] ";

    B().set_window_enabled(w, false);
    oglw::test::ClearSeamEvents();
    ASSERT_TRUE(sway_->Command(self + "kill"));
    PumpUntil([] { return false; }, 300ms);
    EXPECT_FALSE(HasSeamEvent(SeamEvent::Close));
    B().set_window_enabled(w, true);
    ASSERT_TRUE(sway_->Command(self + "kill"));
    ASSERT_TRUE(PumpUntil([&] { return HasSeamEvent(SeamEvent::Close); }));
    EXPECT_EQ(SeamEventsOf(SeamEvent::Close)[0].window, FakeHandle(1));
}

// Input that names a window's surface may be read but not yet dispatched
// when the window goes: the surface is still released. Forced here: the
// focus moves to the first window, a round trip on another queue reads the
// keyboard's leave and enter into the input queue undispatched, and the
// window is destroyed under them. LeakSanitizer then finds nothing of it.
TEST_F(WaylandBackend, AWindowDestroyedUnderQueuedInputNamingItLeavesNothingBehind) {
#ifndef OGLW_LEAK_CHECKER
    GTEST_SKIP() << "the check is LeakSanitizer's: the asan-ubsan build runs it";
#else
    NativeWindow* first = MakeWindow(RECT{0, 0, 160, 120}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 1);
    NativeWindow* second = MakeWindow(RECT{0, 0, 160, 120}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 2);
    B().set_window_title(second, "second");
    ShowAndWait(first);
    oglw::test::ClearSeamEvents();
    ShowAndWait(second);
    auto focusedTitle = [&] {
        for (const View& v : sway_->Views())
            if (v.pid == getpid() && v.focused) return v.title;
        return std::string();
    };
    ASSERT_TRUE(PumpUntil([&] { return focusedTitle() == "second"; }));
    ASSERT_TRUE(sway_->Command("[title=\"oglw wayland test\"] focus"));
    ASSERT_EQ(focusedTitle(), "oglw wayland test");
    // Sway sent the leave and the enter before it answered this round trip.
    using namespace oglw::plat::wayland;
    ASSERT_GE(wl_display_roundtrip_queue(Conn().display, Conn().frameQueue), 0);
    B().destroy_window(first);
    windows_.erase(std::find(windows_.begin(), windows_.end(), first));
    PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found what the window left";
#endif
}

// The screen-saver rule: asked when the window comes to the front, a "no"
// keeps the compositor from idling through an inhibitor on the window.
TEST_F(WaylandBackend, TheProgramsAnswerDecidesWhetherTheCompositorMayIdle) {
    struct Case {
        bool allow;
    } cases[] = {{false}, {true}};
    uintptr_t handle = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allow);
        oglw::test::SetScreenSaverAnswer(c.allow);
        oglw::test::ClearSeamEvents();
        NativeWindow* w = MakeWindow(RECT{0, 0, 100, 80}, WS_POPUP | WS_CAPTION, handle++);
        ShowAndWait(w);
        ASSERT_TRUE(PumpUntil([&] { return SeamEventsOf(SeamEvent::Saver).size() >= 2; }));
        EXPECT_EQ(SeamEventsOf(SeamEvent::Saver)[0].a, SC_SCREENSAVE);
        EXPECT_EQ(SeamEventsOf(SeamEvent::Saver)[1].a, SC_MONITORPOWER);
        std::optional<View> view = OurView([&](const View& v) { return v.focused; });
        ASSERT_TRUE(view);
        EXPECT_EQ(view->inhibitsIdle, !c.allow);
        B().destroy_window(w);
        windows_.clear();
        B().poll_events();
    }
}

TEST_F(WaylandBackend, WaitBlocksUntilWokenWithoutSpinning) {
    B().poll_events();  // what the compositor sent at the start
    std::atomic<bool> returned{false};
    const auto start = std::clock();
    std::thread waiter([&] {
        B().wait_events();
        returned = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(returned.load());
    B().wake_events();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }, 3s));
    waiter.join();
    EXPECT_LT((double)(std::clock() - start) / CLOCKS_PER_SEC, 0.15);
}

}  // namespace

namespace {

// Where the compositor draws no frame, a GL window has the layer's frame as
// a subsurface round its EGL surface: the caption right above the frame the
// program drew.
TEST(WaylandBackendOnWeston, AGlWindowWithACaptionGetsTheLayersFrame) {
    oglw::test::Weston weston;
    ASSERT_TRUE(weston.ok());
    oglw::test::ApplyEnvironment(weston.ClientEnvironment());
    ASSERT_TRUE(B().init());
    const GlWindow made = ShowGlWindow(9, "framed", RECT{0, 0, 300, 200},
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    NativeWindow* w = made.window;
    NativeContext* context = made.context;
    ASSERT_TRUE(w && context);
    auto caption = [](uint32_t p) { return Near(p, 0xBF, 0xCD, 0xDB, 6) || Near(p, 0x00, 0x78, 0xD7, 6); };
    // The caption's widest run, then the frame drawn under it.
    bool framed = WaitUntil(
        [&] {
            B().poll_events();
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            B().swap_buffers(w);
            std::optional<oglw::test::Screenshot> shot = weston.TakeScreenshot();
            if (!shot) return false;
            for (int y = 0; y + 30 < shot->height; ++y)
                for (int x = 0; x + 300 <= shot->width; ++x) {
                    int run = 0;
                    while (run < 300 && caption(shot->At(x + run, y))) ++run;
                    if (run < 300) {
                        x += run;
                        continue;
                    }
                    // 19 rows of caption, then the client area's blue.
                    return caption(shot->At(x + 250, y + 18)) && Near(shot->At(x + 150, y + 19), 0, 0, 255) &&
                           Near(shot->At(x + 299, y + 218), 0, 0, 255) && !caption(shot->At(x + 301, y + 5));
                }
            return false;
        },
        15s);
    EXPECT_TRUE(framed);
    B().make_current(nullptr, nullptr);
    B().destroy_context(context);
    B().destroy_window(w);
    B().terminate();
}

}  // namespace
