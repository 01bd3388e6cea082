// The paddle-and-ball demo on the headless desktop: its hooks frame by frame
// with scripted input, checked on the pixels they draw, and whole runs
// through the shell for the start-up failures and the quit key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "demo.h"
#include <oglw/headless/dialog_script.h>
#include <oglw/headless/game_test.h>
#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include <oglw/sprite/overlay.h>
#include <oglw/sprite/text.h>
#include "support/gl_fault.h"
#include "support/headless_gl.h"
#include "support/dialog_keys.h"
#include "support/live_objects.h"

namespace fs = std::filesystem;
namespace hl = oglw::headless;
using oglw::test::Rgba;
using Counts = hl::ObjectCounts;

// What the fixtures' own GL window holds: itself and its context.
const Counts kFixtureOnly{.windows = 1, .renderingContexts = 1};

namespace {

const Rgba kBackground{51, 64, 77, 255};  // the clear colour (0.2, 0.25, 0.3)

bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Runs a test with the working directory set to `dir`.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// The demo's hooks on a headless 800 x 600 context with the input devices
// open, one frame at a time as the shell runs them: the fixture a game's
// tests get with oglw::testing.
class DemoFrames : public hl::GameTest {
protected:
    void ResetGame() override { demo = InitialDemoState; }

    // Closing and releasing give back every device, file and GDI object the
    // demo and its input made.
    void TearDown() override {
        GameTest::TearDown();
        EXPECT_EQ(hl::LiveObjects(), Counts{});
    }

    Rgba ReadPixel(int x, int y) const {
        const uint32_t word = Pixel(x, y);
        return Rgba{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    }

    // Pixels of the banner colour (1.0, 0.8, 0.2) inside the rectangle.
    int BannerPixels(int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Near(ReadPixel(x, y), Rgba{255, 204, 51, 0}, 2);
        return n;
    }
};

}  // namespace

TEST_F(DemoFrames, TheFirstFrameShowsTheBallAtFourThreeAndThePaddleOnItsRow) {
    hl::MoveMouse(300, 0);
    Frame();
    EXPECT_EQ(demo.ballInstance.x, 4);
    EXPECT_EQ(demo.ballInstance.y, 3);
    EXPECT_EQ(demo.pointerX, 300);
    EXPECT_EQ(demo.paddleInstance.x, 300);
    EXPECT_EQ(demo.paddleInstance.y, 550);

    // The ball's centre and corner, the paddle's middle, the field around them.
    EXPECT_FALSE(Near(ReadPixel(4 + 8, 3 + 8), kBackground));
    EXPECT_TRUE(Near(ReadPixel(4, 3), kBackground));  // the ball's transparent corner
    EXPECT_FALSE(Near(ReadPixel(300 + 60, 560), kBackground));
    EXPECT_TRUE(Near(ReadPixel(300 + 60, 545), kBackground));
    EXPECT_TRUE(Near(ReadPixel(300 - 2, 560), kBackground));
    EXPECT_TRUE(Near(ReadPixel(400, 300), kBackground));
}

TEST_F(DemoFrames, MouseMovesThePaddleInsideTheField) {
    struct Step {
        int dx;
        int pointerX;
        int drawnAt;
    } steps[] = {
        {-50, 0, 0},      // held at the left edge
        {679, 679, 679},  // 679 + 120 < 800
        {1, 680, 680},    // 680 + 120 = 800: drawn at 800 - 120
        {119, 799, 680},  // the pointer goes on to 799, the paddle stays in the field
        {500, 799, 680}, {-99, 700, 680},
    };
    for (const Step& s : steps) {
        hl::MoveMouse(s.dx, 0);
        Frame();
        EXPECT_EQ(demo.pointerX, s.pointerX) << s.dx;
        EXPECT_EQ(demo.paddleInstance.x, s.drawnAt) << s.dx;
        EXPECT_FALSE(Near(ReadPixel(s.drawnAt + 60, 560), kBackground)) << s.dx;
        EXPECT_FALSE(Near(ReadPixel(s.drawnAt + 119, 560), kBackground)) << s.dx;
        if (s.drawnAt > 0) {
            EXPECT_TRUE(Near(ReadPixel(s.drawnAt - 1, 560), kBackground)) << s.dx;
        }
    }
}

TEST_F(DemoFrames, TheBallBouncesOffEveryEdge) {
    struct Case {
        int x, y, stepX, stepY;
        int afterX, afterY, afterStepX, afterStepY;
    } cases[] = {
        {780, 300, 4, 3, 784, 303, -4, 3},                                     // 800 - 16: placed there, turned back
        {776, 300, 4, 3, 780, 303, 4, 3},  {2, 300, -4, 3, 0, 303, 4, 3},      // the left edge
        {4, 300, -4, 3, 0, 303, 4, 3},                                         // exactly 0 bounces too
        {300, 2, 4, -3, 304, 0, 4, 3},                                         // the top edge
        {300, 580, 4, 3, 304, 583, 4, 3},  {300, 582, 4, 3, 304, 584, 4, -3},  // 600 - 16
    };
    hl::MoveMouse(-1000, 0);  // the paddle at the far left, out of the way
    for (const Case& c : cases) {
        demo.ballInstance.x = c.x;
        demo.ballInstance.y = c.y;
        demo.ballStepX = c.stepX;
        demo.ballStepY = c.stepY;
        Frame();
        EXPECT_EQ(demo.ballInstance.x, c.afterX) << c.x << "," << c.y;
        EXPECT_EQ(demo.ballInstance.y, c.afterY) << c.x << "," << c.y;
        EXPECT_EQ(demo.ballStepX, c.afterStepX) << c.x << "," << c.y;
        EXPECT_EQ(demo.ballStepY, c.afterStepY) << c.x << "," << c.y;
        EXPECT_FALSE(Near(ReadPixel(c.afterX + 8, c.afterY + 8), kBackground));
    }
}

TEST_F(DemoFrames, ACollisionFlipsTheBallAndDrawsTheBannerForThatFrameOnly) {
    hl::MoveMouse(300, 0);
    Frame();
    ASSERT_EQ(BannerPixels(0, 440, 800, 520), 0);

    // The ball comes down onto the middle of the paddle.
    demo.ballInstance.x = 350;
    demo.ballInstance.y = 532;
    demo.ballStepX = 4;
    demo.ballStepY = 3;
    Frame();  // y 535: the ball's lowest rows overlap the paddle's top rows
    EXPECT_EQ(demo.ballStepY, -3);
    // The banner stands on y = 502 from x = 10, in the banner colour, rising.
    int inBand = BannerPixels(8, 470, 320, 503);
    EXPECT_GT(inBand, 100);
    EXPECT_EQ(BannerPixels(0, 503, 800, 600), 0);
    EXPECT_EQ(BannerPixels(0, 0, 800, 470), 0);
    EXPECT_EQ(BannerPixels(0, 470, 8, 503), 0);
    // In the bold face: clearly more ink than the regular weight's same text.
    const uint32_t regular = CreateBitmapFont("Courier New", 32, 400);
    ASSERT_NE(regular, 0u);
    glClear(GL_COLOR_BUFFER_BIT);
    BeginOverlay2D(800.0f, 600.0f);
    glTranslatef(0.0f, 0.0f, -1.0f);
    glColor4f(1.0f, 0.8f, 0.2f, 0.0f);
    DrawTextAt(10.0f, 502.0f, regular, "COLLISION KVAX", 14);
    EndOverlay2D();
    glFinish();
    DeleteFontLists(regular);
    EXPECT_GT(inBand, BannerPixels(8, 470, 320, 503) * 6 / 5);

    // Next frame the ball moves up and away: no hit, no banner.
    demo.ballInstance.y = 400;
    Frame();
    EXPECT_EQ(demo.ballStepY, -3);
    EXPECT_EQ(BannerPixels(0, 440, 800, 520), 0);
}

TEST_F(DemoFrames, EscapeHeldPostsTheQuit) {
    Frame();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    hl::PressKey(1);
    Frame();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    hl::ReleaseKey(1);
}

// ---------------------------------------------------------------------------
// Start-up failures, through DemoInit and DemoRelease
// ---------------------------------------------------------------------------

namespace {

class DemoStartUp : public oglw::test::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        demo = InitialDemoState;
        FrameworkState = InitialFrameworkState;
        FrameworkState.deviceContext = gl_.dc();
        oglw::test::ClearGlFaults();
    }
    void TearDown() override { oglw::test::ClearGlFaults(); }
};

}  // namespace

TEST_F(DemoStartUp, AMissingBallPictureFailsAfterThePaddleWasLoadedAndTheReleaseFreesIt) {
    fs::path dir = fs::current_path() / "without-ball";
    fs::create_directories(dir);
    fs::copy_file("paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
    {
        WorkingDirectory cwd(dir);
        EXPECT_EQ(DemoInit(), 0);
    }
    EXPECT_STREQ(FrameworkState.errorText, "Can't load texture file");
    EXPECT_NE(demo.paddleImage.pixels, nullptr);
    EXPECT_EQ(demo.paddleImage.width, 120);
    EXPECT_EQ(demo.ballImage.pixels, nullptr);
    EXPECT_TRUE(oglw::test::GeneratedTextures().empty());
    DemoRelease();
    EXPECT_EQ(demo.paddleImage.pixels, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(hl::LiveObjects(), kFixtureOnly);
}

TEST_F(DemoStartUp, ASpriteOrFontThatCannotBeMadeGivesItsOwnText) {
    struct Case {
        const char* what;
        void (*fault)(int);
        int nth;
        const char* text;
    } cases[] = {
        {"paddle texture", oglw::test::FailNthGenTextures, 1, "Can't create sprite"},
        {"ball texture", oglw::test::FailNthGenTextures, 2, "Can't create sprite"},
        {"font lists", oglw::test::FailNthGenLists, 1, "Can't create font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo = InitialDemoState;
        FrameworkState.errorText = nullptr;
        oglw::test::ClearGlFaults();
        c.fault(c.nth);
        EXPECT_EQ(DemoInit(), 0);
        EXPECT_STREQ(FrameworkState.errorText, c.text);
        std::vector<GLuint> made = oglw::test::GeneratedTextures();
        DemoRelease();
        for (GLuint name : made) EXPECT_FALSE(glIsTexture(name)) << name;
        EXPECT_EQ(demo.paddleImage.pixels, nullptr);
        EXPECT_EQ(demo.ballImage.pixels, nullptr);
        EXPECT_EQ(hl::LiveObjects(), kFixtureOnly);
    }
}

TEST_F(DemoStartUp, TheReleaseAfterAWholeStartFreesEveryTextureAndList) {
    ASSERT_EQ(DemoInit(), 1);
    std::vector<GLuint> made = oglw::test::GeneratedTextures();
    EXPECT_EQ(made.size(), 2u);
    GLuint font = demo.bannerFont;
    ASSERT_NE(font, 0u);
    EXPECT_TRUE(glIsList(font + 'C'));
    DemoRelease();
    for (GLuint name : made) EXPECT_FALSE(glIsTexture(name));
    for (GLuint list = font; list < font + 256; ++list) EXPECT_FALSE(glIsList(list));
    EXPECT_EQ(hl::LiveObjects(), kFixtureOnly);
}

// ---------------------------------------------------------------------------
// Whole runs through the shell
// ---------------------------------------------------------------------------

namespace {

// The desktop, the demo and the shell's record as a new process has them.
void FreshDesktopAndDemo() {
    hl::Install();
    hl::Reset();
    demo = InitialDemoState;
    FrameworkState = InitialFrameworkState;
    pixelFormatDescriptor = InitialPixelFormatDescriptor();
}

}  // namespace

TEST(DemoRun, HoldingEscapeEndsTheRunAfterTheFrameWithoutABox) {
    FreshDesktopAndDemo();
    // Windowed. Escape goes down once a frame has run (the ball has moved),
    // so the devices are acquired.
    hl::QueueOptionsDialog(0, false, true);
    std::function<void()> pressOnceRunning = [&] {
        if (demo.ballInstance.x > 0)
            hl::PressKey(1);
        else
            hl::QueueAction(pressOnceRunning);
    };
    hl::QueueAction(pressOnceRunning);
    RunApplication();
    hl::ReleaseKey(1);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
    EXPECT_GE(demo.ballInstance.x, 4);  // at least one frame ran
    EXPECT_EQ(demo.paddleImage.pixels, nullptr);
    EXPECT_EQ(hl::ShownBoxes().size(), 1u);  // the dialog, no error box
    EXPECT_EQ(hl::LiveObjects(), Counts{});
}

TEST(DemoRun, AMissingPictureEndsTheStartWithTheErrorBox) {
    fs::path dir = fs::current_path() / "no-pictures";
    fs::create_directories(dir);
    WorkingDirectory cwd(dir);
    FreshDesktopAndDemo();
    hl::QueueOptionsDialog(0, false, true);  // windowed
    hl::QueueMessageBoxAnswer(IDOK);
    RunApplication();
    EXPECT_STREQ(FrameworkState.errorText, "Can't load texture file");
    ASSERT_EQ(hl::ShownBoxes().size(), 2u);
    EXPECT_EQ(hl::ShownBoxes().back().text, "Can't load texture file");
    EXPECT_EQ(hl::ShownBoxes().back().title, oglw::test::kCaption);
    EXPECT_EQ(hl::LiveObjects(), Counts{});
}
