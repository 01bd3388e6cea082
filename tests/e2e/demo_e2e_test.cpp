// The real paddleball program on Xvfb, in its picture folder, played with
// xdotool and looked at through screenshots: ours on X11, and the Windows
// builds of the same sources under Wine, which must pass the same checks.
// CTest runs ours under the label e2e and the Windows builds under wine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/support.h"
#include "support/wine.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

// Wine's start takes seconds where ours takes a fraction of one; on a busy
// machine, far longer.
constexpr std::chrono::seconds kWineStartCeiling = 2 * kStartCeiling;

// Which Win32 runs the demo: ours (no preset), or a Windows build's under Wine.
struct Side {
    const char* name;
    const char* preset;
};

void PrintTo(const Side& side, std::ostream* out) {
    *out << side.name;
}

class Paddleball : public ::testing::TestWithParam<Side> {
protected:
    // The program in `directory` on a fresh X server of `screen`, once its
    // dialog is up and takes the keys.
    bool Start(const std::string& screen, const std::string& directory, const Launch& launch = {}) {
        if (!StartWith(screen, directory, {}, launch)) return false;
        dialog = WaitForWindow(x->display(), kCaption, kWineStartCeiling);
        return !dialog.empty() && FocusForTyping(x->display(), dialog);
    }

    // The program with `args` in `directory` on a fresh X server of `screen`.
    bool StartWith(const std::string& screen, const std::string& directory, const std::vector<std::string>& args,
                   const Launch& launch = {}) {
        x = std::make_unique<Xvfb>(screen);
        if (!x->ok()) return false;
        if (GetParam().preset == nullptr) {
            app = std::make_unique<Program>(DemoDir() + "/paddleball", args, x->display(), directory, launch);
        } else {
            wine = std::make_unique<Wine>(x->display());
            if (!wine->ok()) return false;
            app = wine->Start(FindWindowsBuild(GetParam().preset).Exe(), directory, args);
        }
        return true;
    }

    // The folder the program runs in: the build's, with its pictures.
    std::string PictureDir() const {
        return GetParam().preset == nullptr ? DemoDir() : FindWindowsBuild(GetParam().preset).demoDir;
    }

    std::string Diagnostics() { return app ? app->Stdout() + app->Stderr() : ""; }

    // Holds Escape down until the program ends; its exit code, or nullopt.
    std::optional<int> HoldEscapeUntilEnd() {
        KeyDown(x->display(), "Escape");
        std::optional<int> code = app->Wait(kEventCeiling);
        KeyUp(x->display(), "Escape");
        return code;
    }

    void SetUp() override {
        if (GetParam().preset != nullptr) OGLW_REQUIRE_WINDOWS_BUILD(FindWindowsBuild(GetParam().preset));
    }

    // Ended in the reverse order: the program, then Wine, then the X server.
    std::unique_ptr<Xvfb> x;
    std::unique_ptr<Wine> wine;
    std::unique_ptr<Program> app;
    std::string dialog;  // the options dialog's window
};

TEST_P(Paddleball, FullScreenShowsTheFieldThePaddleAndTheBallAndFollowsTheMouse) {
    ASSERT_TRUE(Start("800x600x24", PictureDir())) << Diagnostics();
    SendKeys(x->display(), OptionsDialogKeyNames(0, true, true));  // the defaults: full screen

    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(x->display());
            return shot && IsBackground(shot->At(5, 5)) && IsBackground(shot->At(795, 300)) &&
                   PaddleLeft(*shot, 0, 560, 800) >= 0 && CountPixels(*shot, 0, 0, 800, 540, IsBall) > 50;
        },
        kWineStartCeiling))
        << Diagnostics();
    ASSERT_TRUE(shot->SavePpm(BinaryDir() + "/tests/e2e/paddleball-fullscreen-" + GetParam().name + ".ppm"));
    // Nothing of the paddle above its row.
    EXPECT_EQ(CountPixels(*shot, 0, 0, 800, 548, IsPaddle), 0);

    int before = PaddleLeft(*shot, 0, 560, 800);
    MoveMouseRelative(x->display(), 150, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(x->display());
            return shot && PaddleLeft(*shot, 0, 560, 800) == std::min(before + 150, 680);
        },
        kEventCeiling))
        << "paddle at " << before << " then " << (shot ? PaddleLeft(*shot, 0, 560, 800) : -2);

    EXPECT_EQ(HoldEscapeUntilEnd(), std::optional<int>(0)) << Diagnostics();
}

TEST_P(Paddleball, WindowedOnALargerScreenTheWindowIsEightHundredBySixHundred) {
    ASSERT_TRUE(Start("1024x768x24", PictureDir())) << Diagnostics();
    SendKeys(x->display(), OptionsDialogKeyNames(0, false, true));
    std::string window;
    std::optional<WindowGeometry> g;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindWindow(x->display(), kCaption);
            g = window.empty() ? std::nullopt : GetWindowGeometry(x->display(), window);
            return g && g->width == 800 && g->height == 600;
        },
        kWineStartCeiling))
        << Diagnostics();
    // Centred by its client size, so right of and below the centre by the
    // frame: (1024 - 800) / 2 + 3 and (768 - 600) / 2 + 3 + 19.
    EXPECT_EQ(g->x, 115);
    EXPECT_EQ(g->y, 106);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(x->display());
            return shot && IsBackground(shot->At(g->x + 400, g->y + 20)) &&
                   PaddleLeft(*shot, g->x, g->y + 560, 800) >= 0;
        },
        kEventCeiling));
    ASSERT_TRUE(FocusForTyping(x->display(), window));
    EXPECT_EQ(HoldEscapeUntilEnd(), std::optional<int>(0)) << Diagnostics();
}

// The framework's options start the game without the dialog, the others at
// the dialog's first choices; a bad one ends the program at once with one
// line and exit code 2, before any window.
TEST_P(Paddleball, TheCommandLineStartsTheGameWithoutTheDialogOrRefusesWithCodeTwo) {
    ASSERT_TRUE(StartWith("1024x768x24", PictureDir(), {"--windowed", "--samples", "4"})) << Diagnostics();
    std::string window;
    std::optional<WindowGeometry> g;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindWindow(x->display(), kCaption);
            g = window.empty() ? std::nullopt : GetWindowGeometry(x->display(), window);
            return g && g->width == 800 && g->height == 600;
        },
        kWineStartCeiling))
        << Diagnostics();
    EXPECT_EQ(FindWindows(x->display(), kCaption).size(), 1u);  // no dialog beside it
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(x->display());
            return shot && IsBackground(shot->At(g->x + 400, g->y + 20)) &&
                   PaddleLeft(*shot, g->x, g->y + 560, 800) >= 0;
        },
        kEventCeiling));
    ASSERT_TRUE(FocusForTyping(x->display(), window));
    EXPECT_EQ(HoldEscapeUntilEnd(), std::optional<int>(0)) << Diagnostics();
    app.reset();
    wine.reset();

    ASSERT_TRUE(StartWith("1024x768x24", PictureDir(), {"--vsync", "sometimes"})) << Diagnostics();
    EXPECT_EQ(app->Wait(kWineStartCeiling), std::optional<int>(2)) << Diagnostics();
    EXPECT_TRUE(HasLine(app->Stderr(), "paddleball" + std::string(GetParam().preset ? ".exe" : "") +
                                           ": --vsync takes on or off, not 'sometimes'; --help lists the options"))
        << app->Stderr();
    EXPECT_TRUE(FindWindows(x->display(), kCaption).empty());
}

// On a screen without an 800 x 600 mode the game runs full screen in the
// screen's own mode, scaled to 960 x 720 between black bars of 160 pixels.
TEST_P(Paddleball, FullScreenOnAWideScreenWithoutTheModeShowsTheFieldScaledBetweenBars) {
    ASSERT_TRUE(StartWith("1280x720x24", PictureDir(), {"--fullscreen"})) << Diagnostics();
    auto black = [](uint32_t p) { return Red(p) < 8 && Green(p) < 8 && Blue(p) < 8; };
    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(x->display());
            return shot && IsBackground(shot->At(640, 20)) && IsBackground(shot->At(165, 360)) &&
                   IsBackground(shot->At(1115, 360)) && PaddleLeft(*shot, 160, 672, 960) >= 0;
        },
        kWineStartCeiling))
        << Diagnostics();
    for (int y : {5, 360, 715}) EXPECT_TRUE(black(shot->At(150, y)) && black(shot->At(1130, y))) << y;
    const std::string window = FindWindow(x->display(), kCaption);
    std::optional<WindowGeometry> g = GetWindowGeometry(x->display(), window);
    ASSERT_TRUE(g);
    EXPECT_EQ(std::vector<int>({g->x, g->y, g->width, g->height}), std::vector<int>({0, 0, 1280, 720}));
    EXPECT_EQ(HoldEscapeUntilEnd(), std::optional<int>(0)) << Diagnostics();
}

// The folder `dir` with the paddle's picture and whatever `make` puts under
// the ball's name.
bool MakePictureFolder(const fs::path& dir, const std::string& pictures,
                       const std::function<bool(const fs::path&)>& makeBall) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(pictures + "/paddle_small.bmp", dir / "paddle_small.bmp");
    return makeBall(dir / "Ball1.bmp");
}

// Past the dialog (windowed), the main window comes and goes and the error
// box stays up: a window of the caption, not the dialog's, far smaller than
// the game's. Its text is already a line on standard error; Return answers
// it, and the program then ends with exit code 1.
void ExpectErrorBoxThenExitOne(Xvfb& x, Program& app, const std::string& dialog, const std::string& diagnostics) {
    SendKeys(x.display(), OptionsDialogKeyNames(0, false, true));
    std::string box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const std::string& id : FindWindows(x.display(), kCaption)) {
                std::optional<WindowGeometry> g = GetWindowGeometry(x.display(), id);
                if (id != dialog && g && g->width < 400 && g->height < 200) box = id;
            }
            return !box.empty();
        },
        kWineStartCeiling))
        << diagnostics;
    ASSERT_TRUE(app.Running()) << diagnostics;
    EXPECT_TRUE(HasLine(app.Stderr(), "Can't load texture file")) << app.Stderr();
    ASSERT_TRUE(FocusForTyping(x.display(), box));
    SendKeys(x.display(), {"Return"});
    std::optional<int> code = app.Wait(kEventCeiling);
    ASSERT_TRUE(code) << diagnostics;
    EXPECT_EQ(*code, 1);
}

TEST_P(Paddleball, AFolderWithoutTheBallPictureEndsInTheErrorBox) {
    fs::path dir = fs::path(BinaryDir()) / "tests/e2e" / (std::string("without-ball-") + GetParam().name);
    ASSERT_TRUE(MakePictureFolder(dir, PictureDir(), [](const fs::path&) { return true; }));
    ASSERT_TRUE(Start("1024x768x24", dir.string())) << Diagnostics();
    ExpectErrorBoxThenExitOne(*x, *app, dialog, Diagnostics());
}

// Something under the ball's name that is no picture file to read: the same
// error box. Nothing there may hold the program (a FIFO without a writer
// would block a plain open for good).
TEST_P(Paddleball, ABallPictureThatIsNoReadableFileEndsInTheErrorBox) {
    if (GetParam().preset != nullptr) GTEST_SKIP() << "POSIX file kinds: our kernel32 only";
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        bool obeyFilePermissions;  // so that an unreadable file is one for root too
    } cases[] = {
        {"a directory", [](const fs::path& p) { return fs::create_directory(p); }, false},
        {"a FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }, false},
        {"the zero device",
         [](const fs::path& p) {
             fs::create_symlink("/dev/zero", p);
             return true;
         },
         false},
        {"unreadable",
         [](const fs::path& p) { return fs::copy_file(DemoDir() + "/Ball1.bmp", p) && chmod(p.c_str(), 0) == 0; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = fs::path(BinaryDir()) / "tests/e2e/ball-unreadable";
        ASSERT_TRUE(MakePictureFolder(dir, PictureDir(), c.make));
        ASSERT_TRUE(Start("1024x768x24", dir.string(), Launch{c.obeyFilePermissions})) << Diagnostics();
        ASSERT_NO_FATAL_FAILURE(ExpectErrorBoxThenExitOne(*x, *app, dialog, Diagnostics()));
        app.reset();
        x.reset();
    }
}

std::string SideName(const ::testing::TestParamInfo<Side>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ours, Paddleball, ::testing::Values(Side{"Ours", nullptr}), SideName);
INSTANTIATE_TEST_SUITE_P(Wine, Paddleball,
                         ::testing::Values(Side{"WindowsX86", "windows-x86"}, Side{"WindowsX64", "windows-x64"}),
                         SideName);

}  // namespace
