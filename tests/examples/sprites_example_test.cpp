// The sprites example on the headless desktop: the walker's frames checked
// texel by texel against his sprite sheet as he stands, walks and waves, the
// gem caught by a pixel-exact collision, and a whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "example_fixture.h"
#include "sprites.h"
#include <oglw/headless/input_script.h>
#include <oglw/image/image.h>
#include <oglw/record/recording.h>
#include <oglw/record/replay_test.h>
#include <oglw/shell/shell.h>

namespace hl = oglw::headless;
using oglw::test::Rgba;
using oglw::test::Screen;

namespace {

const int kScale = 4;  // pixels per overlay unit: 800 x 600 over 200 x 150
const float kStep = 0.05f;

class SpritesFrames : public oglw::test::ExampleFrames {
protected:
    SpritesFrames() : ExampleFrames("sprites", [] { sprites = InitialSpritesExample; }) {}

    void SetUp() override {
        ExampleFrames::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(LoadBmpImage("walker.bmp", &sheet_, -1), 1);
        ASSERT_EQ(LoadBmpImage("gem.bmp", &gemPicture_, -1), 1);
    }
    void TearDown() override {
        FreeImage(&sheet_);
        FreeImage(&gemPicture_);
        ExampleFrames::TearDown();
    }

    // Texels of a w x h frame at (left, top) of `picture` that the screen
    // does not show at overlay position (x, y): an opaque texel must be there
    // in its own colour. Transparent texels show whatever is behind.
    static int Mismatches(const Screen& s, const Image& picture, int left, int top, int w, int h, int x, int y) {
        int wrong = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint32_t p = picture.pixels[(picture.height - 1 - (top + j)) * picture.width + left + i];
                if ((p & 0xFFFFFF) == 0xFF00FF) continue;
                const Rgba seen = s.At(kScale * (x + i) + kScale / 2, kScale * (y + j) + kScale / 2);
                wrong += seen.r != (p & 0xFF) || seen.g != ((p >> 8) & 0xFF) || seen.b != ((p >> 16) & 0xFF);
            }
        return wrong;
    }

    // The frame of the walker's animation `row` the screen shows where he
    // stands (his 40 rows on the ground, which starts at row 130), or -1 when
    // it shows none of them there.
    int FrameShown(const Screen& s, uint32_t row) {
        const int x = (int)std::lrint(sprites.x), y = 130 - 40;
        for (int frame = 0; frame < 6; ++frame)
            if (Mismatches(s, sheet_, frame * 32, (int)row * 40, 32, 40, x, y) == 0) return frame;
        return -1;
    }

    // Whether the gem's frame `frame` is shown at (x, y).
    bool GemShown(const Screen& s, int frame, int x, int y) {
        return Mismatches(s, gemPicture_, frame * 16, 0, 16, 16, x, y) == 0;
    }

    // The frame an animation selected last.
    static int Selected(const Animation* a) { return (int)(a->sprite - a->frames); }

    Image sheet_ = {}, gemPicture_ = {};
};

}  // namespace

TEST_F(SpritesFrames, HoldingRightWalksHimRightFrameByFrame) {
    Frame(kStep);
    ASSERT_EQ(sprites.walker->current, WALKER_IDLE);
    EXPECT_EQ(FrameShown(Screen::Read(), WALKER_IDLE), 0);

    hl::PressKey(DIK_RIGHT);
    std::set<int> shown;
    float x = sprites.x;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        Frame(kStep);
        EXPECT_EQ(sprites.walker->current, WALKER_RIGHT);
        EXPECT_FLOAT_EQ(sprites.x, x + 45.0f * kStep);  // 45 units a second
        x = sprites.x;
        const Animation* walker = CurrentAnimationInstance(sprites.walker);
        const int frame = FrameShown(Screen::Read(), WALKER_RIGHT);
        EXPECT_EQ(frame, Selected(walker));
        shown.insert(frame);
    }
    hl::ReleaseKey(DIK_RIGHT);
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5}));  // ten frames a second: the whole stride, looped

    // Let go, he stands and breathes, three frames a second: up to the
    // third frame and back down, and up again.
    std::vector<int> breathing;
    for (int i = 0; i < 19; ++i) {
        Frame(0.08f);
        EXPECT_EQ(sprites.walker->current, WALKER_IDLE);
        breathing.push_back(FrameShown(Screen::Read(), WALKER_IDLE));
    }
    EXPECT_EQ(breathing, (std::vector<int>{0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(SpritesFrames, HoldingLeftWalksHimLeftMirroredAndTheFieldStopsHim) {
    hl::PressKey(DIK_LEFT);
    std::set<int> shown;
    for (int i = 0; i < 30; ++i) {
        Frame(kStep);
        shown.insert(FrameShown(Screen::Read(), WALKER_LEFT));
    }
    hl::ReleaseKey(DIK_LEFT);
    EXPECT_EQ(sprites.walker->current, WALKER_LEFT);
    EXPECT_FLOAT_EQ(sprites.x, 0.0f);  // 30 units from the start, and no further
    EXPECT_EQ(shown.count(-1), 0u);
    EXPECT_GE(shown.size(), 5u);
}

// Walked right as far as he goes (past the gem and its waves), he stops
// with his whole frame on the screen: his right edge at the field's.
TEST_F(SpritesFrames, HoldingRightStopsHimAtTheRightEdgeWhollyOnTheScreen) {
    hl::PressKey(DIK_RIGHT);
    for (int i = 0; i < 200; ++i) Frame(kStep);
    EXPECT_FLOAT_EQ(sprites.x, 200.0f - 32.0f);
    std::set<int> shown;
    for (int i = 0; i < 10; ++i) {
        Frame(kStep);
        EXPECT_FLOAT_EQ(sprites.x, 200.0f - 32.0f);
        shown.insert(FrameShown(Screen::Read(), sprites.walker->current));
    }
    hl::ReleaseKey(DIK_RIGHT);
    EXPECT_EQ(shown.count(-1), 0u) << "a frame not wholly on the screen";
}

TEST_F(SpritesFrames, WalkingIntoTheGemCatchesItAndHeWavesOnce) {
    Frame(kStep);
    const int gemX = sprites.gem.x, gemY = sprites.gem.y;
    EXPECT_TRUE(GemShown(Screen::Read(), Selected(&sprites.gem), gemX, gemY));

    // Their boxes meet first; the catch waits for their opaque pixels.
    hl::PressKey(DIK_RIGHT);
    int frames = 0, boxesMet = 0;
    while (sprites.gemsCaught == 0 && frames < 100) {
        Frame(kStep);
        ++frames;
        if (boxesMet == 0 && std::lrint(sprites.x) + 32 > gemX) boxesMet = frames;
    }
    ASSERT_EQ(sprites.gemsCaught, 1);
    EXPECT_GT(boxesMet, 0);
    EXPECT_GT(frames, boxesMet + 2);
    EXPECT_EQ(sprites.gem.x, 20);  // gone to the other side
    EXPECT_EQ(sprites.walker->current, WALKER_WAVE);

    // He waves, standing, whatever the keys say, and the wave stops at its
    // last frame until its time is up.
    const float standing = sprites.x;
    std::vector<int> waving;
    for (int i = 0; i < 11; ++i) {
        Frame(0.1f);
        waving.push_back(FrameShown(Screen::Read(), WALKER_WAVE));
        EXPECT_EQ(sprites.x, standing);
    }
    EXPECT_EQ(waving, (std::vector<int>{1, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4}));  // eight frames a second
    Screen s = Screen::Read();
    EXPECT_TRUE(GemShown(s, Selected(&sprites.gem), 20, gemY));
    for (int frame = 0; frame < 6; ++frame) EXPECT_FALSE(GemShown(s, frame, gemX, gemY)) << frame;

    // The wave lasts 1.2 seconds; then, the key still held, on he walks.
    int more = 0;
    while (sprites.walker->current == WALKER_WAVE && more < 10) {
        Frame(0.1f);
        ++more;
    }
    EXPECT_LE(more, 3);
    EXPECT_EQ(sprites.walker->current, WALKER_RIGHT);
    Frame(0.1f);
    EXPECT_GT(sprites.x, standing);
    hl::ReleaseKey(DIK_RIGHT);
}

TEST_F(SpritesFrames, SpaceWavesOncePerPress) {
    hl::PressKey(DIK_SPACE);
    Frame(kStep);
    EXPECT_EQ(sprites.walker->current, WALKER_WAVE);
    for (int i = 0; i < 15; ++i) Frame(0.1f);  // the key still down: no second wave
    EXPECT_EQ(sprites.walker->current, WALKER_IDLE);
    hl::ReleaseKey(DIK_SPACE);
    Frame(kStep);
    hl::PressKey(DIK_SPACE);
    Frame(kStep);
    EXPECT_EQ(sprites.walker->current, WALKER_WAVE);
    hl::ReleaseKey(DIK_SPACE);
}

TEST(SpritesRun, StartsFullScreenFromItsFolderAndQuitsOnEscape) {
    sprites = InitialSpritesExample;
    int walked = 0;
    oglw::test::WholeRun run = oglw::test::RunWholeExample(oglw::test::ExampleFolder("sprites"), [&](int frames) {
        if (frames == 2) hl::PressKey(DIK_RIGHT);
        if (sprites.x <= 30.0f) return frames < 1000;
        hl::ReleaseKey(DIK_RIGHT);
        walked = frames;
        return false;
    });
    EXPECT_EQ(run.errorText, nullptr);
    EXPECT_TRUE(run.endedByEscape);
    EXPECT_GT(walked, 0);  // the key reached him through the shell
    EXPECT_EQ(run.boxes.size(), 1u);
}

TEST(SpritesRun, WithoutItsPicturesItEndsInTheErrorBox) {
    sprites = InitialSpritesExample;
    oglw::test::WholeRun run =
        oglw::test::RunWholeExample(oglw::test::EmptyFolder("sprites-without-pictures"), [](int) { return false; });
    EXPECT_STREQ(run.errorText, "Can't load texture file");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes.back().text, "Can't load texture file");
}

// A recorded run is a regression test: replayed inside the test it draws
// every frame as recorded; replayed from a folder whose walker was redrawn,
// it stops at the picture.
TEST(SpritesRun, ARecordedRunReplaysFrameForFrame) {
    namespace fs = std::filesystem;
    const fs::path folder = oglw::test::ExampleFolder("sprites");
    const fs::path recording = oglw::test::EmptyFolder("sprites-recording") / "walk.rec";
    sprites = InitialSpritesExample;
    RecordRun(recording.c_str(), 1);
    oglw::test::WholeRun run = oglw::test::RunWholeExample(folder, [&](int frames) {
        if (frames == 2) hl::PressKey(DIK_RIGHT);
        if (frames == 40) hl::ReleaseKey(DIK_RIGHT);
        return frames < 60;
    });
    ASSERT_TRUE(run.endedByEscape);

    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    sprites = InitialSpritesExample;
    ReplayOutcome outcome;
    EXPECT_EQ(ReplayInTest(recording.c_str(), &outcome), 1) << outcome.line;
    EXPECT_EQ(outcome.differingFrame, -1) << outcome.line;
    EXPECT_GE(outcome.frames, 60);

    const fs::path redrawn = oglw::test::EmptyFolder("sprites-redrawn");
    for (const auto& file : fs::directory_iterator(folder))
        if (file.path().extension() == ".bmp") fs::copy_file(file.path(), redrawn / file.path().filename());
    std::fstream(redrawn / "walker.bmp", std::ios::in | std::ios::out | std::ios::binary).seekp(-3, std::ios::end).put('\x55');
    fs::current_path(redrawn);
    EXPECT_EQ(ReplayInTest(recording.c_str(), &outcome), 0);
    EXPECT_EQ(outcome.exitCode, REPLAY_DIVERGED);
    EXPECT_NE(std::string(outcome.line).find("walker.bmp differs from the recorded one"), std::string::npos)
        << outcome.line;
    fs::current_path(previous);
}
