// The skybox example on the headless desktop: the wall lit per pixel from
// where the light is, the sky the right way up around it, the mouse turning
// the camera, and a whole run.
#include <gtest/gtest.h>

#include <cmath>

#include "example_fixture.h"
#include "skybox.h"
#include <oglw/headless/input_script.h>
#include <oglw/image/image.h>
#include <oglw/shell/shell.h>

namespace hl = oglw::headless;
using oglw::test::Rgba;
using oglw::test::Screen;

namespace {

int Brightness(Rgba p) {
    return p.r + p.g + p.b;
}
bool IsSun(Rgba p) {
    return p.r >= 250 && p.g >= 240 && p.b >= 205;
}
bool IsSky(Rgba p) {
    return p.b > p.r + 30 && p.b > p.g;
}
bool IsGround(Rgba p) {
    return p.g > p.r && p.g > p.b;
}
bool IsBrick(Rgba p) {  // red-brown, however dimly lit
    return p.r >= 20 && p.r * 3 > p.g * 4 && p.r * 3 > p.b * 4;
}

double MeanBrightness(const Screen& s, int left, int top, int right, int bottom) {
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) sum += Brightness(s.At(x, y));
    return sum / ((right - left) * (bottom - top));
}

int Count(const Screen& s, bool (*is)(Rgba)) {
    int n = 0;
    for (const Rgba& p : s.pixels) n += is(p);
    return n;
}

// Whether most of the screen's middle shows bricks.
bool WallAhead(const Screen& s) {
    int bricks = 0;
    for (int y = 200; y < 400; ++y)
        for (int x = 300; x < 500; ++x) bricks += IsBrick(s.At(x, y));
    return bricks > 200 * 200 / 2;
}

// Where a point of the wall, in its own coordinates, lands on the screen
// with the camera at rest: the shell's frustum has half-extents 0.5 high
// and 0.5 x 4/3 wide at distance 1, and the wall stands 3 ahead.
struct ScreenPoint {
    int x, y;
};
ScreenPoint OnScreen(float wallX, float wallY) {
    const double x = 400.0 + wallX / 3.0 / (0.5 * 800.0 / 600.0) * 400.0;
    const double y = 300.0 - wallY / 3.0 / 0.5 * 300.0;
    return {(int)std::lround(x), (int)std::lround(y)};
}

class SkyboxFrames : public oglw::test::ExampleFrames {
protected:
    SkyboxFrames() : ExampleFrames("skybox", [] { skybox = InitialSkyboxExample; }) {}

    Screen DrawWithLightAt(float degrees) {
        skybox.lightAngle = degrees;
        Frame(0.0f);
        return Screen::Read();
    }
};

}  // namespace

TEST_F(SkyboxFrames, TheWallIsBrightestOnTheSideTheLightIsOn) {
    // The wall covers 160..640 x 60..540; a band along each edge.
    struct Case {
        float degrees;
        const char* side;
        int nearBand[4], farBand[4];  // left, top, right, bottom
    } cases[] = {
        {180, "left", {170, 70, 290, 530}, {510, 70, 630, 530}},
        {0, "right", {510, 70, 630, 530}, {170, 70, 290, 530}},
        {90, "top", {170, 70, 630, 190}, {170, 410, 630, 530}},
        {270, "bottom", {170, 410, 630, 530}, {170, 70, 630, 190}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Screen s = DrawWithLightAt(c.degrees);
        const double lit = MeanBrightness(s, c.nearBand[0], c.nearBand[1], c.nearBand[2], c.nearBand[3]);
        const double away = MeanBrightness(s, c.farBand[0], c.farBand[1], c.farBand[2], c.farBand[3]);
        EXPECT_GT(lit, 1.8 * away) << lit << " against " << away;
        EXPECT_GT(away, 20.0);  // dimmer, not gone: the wall is there
    }
}

TEST_F(SkyboxFrames, EachBrickEdgeIsLitAsItFacesTheLight) {
    // The edges of the bricks, found in the height map: where the height
    // rises steeply toward +x the edge faces left, where it falls it faces
    // right; likewise up and down the rows (row 0 is the wall's bottom).
    // Each edge is looked at where it lands on the screen, in all nine tiles.
    enum Facing { Left, Right, Down, Up };
    Image heights = {};
    ASSERT_EQ(LoadBmpImage("bricks_height.bmp", &heights, -1), 1);
    const int n = heights.width;
    auto height = [&](int x, int row) { return (int)(heights.pixels[(row + n) % n * n + (x + n) % n] & 0xFF); };
    std::vector<ScreenPoint> edges[4];
    for (int row = 0; row < n; ++row)
        for (int x = 0; x < n; ++x) {
            const int across = height(x + 1, row) - height(x - 1, row);
            const int up = height(x, row + 1) - height(x, row - 1);
            int facing = -1;
            if (std::abs(across) >= 100 && std::abs(up) < 20) facing = across > 0 ? Left : Right;
            if (std::abs(up) >= 100 && std::abs(across) < 20) facing = up > 0 ? Down : Up;
            if (facing < 0) continue;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const float s = (float)i + (x + 0.5f) / (float)n, t = (float)j + (row + 0.5f) / (float)n;
                    edges[facing].push_back(OnScreen(-1.2f + s / 3.0f * 2.4f, -1.2f + t / 3.0f * 2.4f));
                }
        }
    FreeImage(&heights);
    for (const auto& points : edges) ASSERT_GT(points.size(), 100u);

    auto mean = [](const Screen& s, const std::vector<ScreenPoint>& points) {
        double sum = 0;
        for (const ScreenPoint& p : points) sum += Brightness(s.At(p.x, p.y));
        return sum / (double)points.size();
    };
    struct Case {
        float degrees;
        Facing toward, away;
    } cases[] = {{180, Left, Right}, {0, Right, Left}, {90, Up, Down}, {270, Down, Up}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Screen s = DrawWithLightAt(c.degrees);
        EXPECT_GT(mean(s, edges[c.toward]), 1.5 * mean(s, edges[c.away]));
    }
}

TEST_F(SkyboxFrames, TheSkyIsUprightAndTheMouseTurnsTheCamera) {
    Frame(0.0f);
    Screen ahead = Screen::Read();
    EXPECT_TRUE(IsSky(ahead.At(400, 20)));
    EXPECT_TRUE(IsGround(ahead.At(400, 585)));
    EXPECT_TRUE(WallAhead(ahead));
    EXPECT_EQ(Count(ahead, IsSun), 0);  // the sun is behind

    // 720 counts at a quarter of a degree each: a half turn, to the sun.
    hl::MoveMouse(720, 0);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(skybox.yaw, 180.0f);
    Screen behind = Screen::Read();
    EXPECT_GT(Count(behind, IsSun), 300);
    EXPECT_EQ(Count(behind, IsBrick), 0);
    EXPECT_TRUE(IsSky(behind.At(400, 20)));

    // Down, as far as the camera goes: the ground below fills the screen.
    hl::MoveMouse(0, 1000);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(skybox.pitch, 80.0f);
    Screen down = Screen::Read();
    EXPECT_EQ(Count(down, IsGround), 800 * 600);
}

TEST(SkyboxRun, StartsFullScreenFromItsFolderAndQuitsOnEscape) {
    skybox = InitialSkyboxExample;
    bool sawWall = false;
    oglw::test::WholeRun run = oglw::test::RunWholeExample(oglw::test::ExampleFolder("skybox"), [&](int frames) {
        if (frames < 3) return true;
        sawWall = WallAhead(Screen::Read());
        return false;
    });
    EXPECT_EQ(run.errorText, nullptr);
    EXPECT_TRUE(run.endedByEscape);
    EXPECT_GE(run.frames, 3);
    EXPECT_TRUE(sawWall);
    EXPECT_EQ(run.boxes.size(), 1u);  // the options dialog, no error box
    EXPECT_EQ(FrameworkState.fullScreen, 1);
}

TEST(SkyboxRun, WithoutItsPicturesItEndsInTheErrorBox) {
    skybox = InitialSkyboxExample;
    oglw::test::WholeRun run =
        oglw::test::RunWholeExample(oglw::test::EmptyFolder("skybox-without-pictures"), [](int) { return false; });
    EXPECT_STREQ(run.errorText, "Can't load texture file");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes.back().text, "Can't load texture file");
    EXPECT_EQ(run.frames, 0);
}
