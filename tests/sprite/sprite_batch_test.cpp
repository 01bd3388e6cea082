// Sprite batches against the same draws made one by one: the same pixels in
// a headless 800 x 600 frame, the same GL state afterwards, and one
// glBegin/glEnd pair per texture run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gl_frame.h"
#include "gl_test.h"
#include "picture.h"
#include <oglw/sprite/overlay.h>
#include <oglw/sprite/sprite.h>
#include <oglw/sprite/sprite_batch.h>
#include "support/gl_spy.h"

namespace {

using oglw::test::TestPicture;

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kBackground = 0x203040;

// Coded colours with keyed (magenta) holes: a diagonal band and one corner,
// so that keyed texels of one sprite lie over opaque ones of another.
uint32_t Holed(int c, int r) {
    if ((c + r) % 7 == 0 || (c < 4 && r < 4)) return 0x00FF00FFu;
    return oglw::test::CodedPixel(c * 5, r * 9);
}

// One draw of a scene: which sprite, where, in which colour (the caller's
// glColor before it, the one call a batch lets through), and at which size:
// 0 draws the instance, any other its texture as a quad of that size.
struct Draw {
    int sprite;
    float x, y;
    std::array<float, 4> colour;
    float size = 0.0f;
};

constexpr std::array<float, 4> kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> kTint{0.5f, 1.0f, 0.25f, 0.75f};

// Runs of the same texture broken and taken up again, overlaps inside a run
// and across runs, tinted draws, sprites hanging over every edge of an
// 800 x 600 overlay (and well inside the smaller ones), and last a run of
// quads between whole units or with texels of two and a half units.
const std::vector<Draw> kScene = {
    {0, 10, 10, kWhite},   {0, 20, 15, kWhite},   {1, 25, 20, kWhite},  {0, 30, 5, kTint},
    {2, -12, -7, kWhite},  {2, 790, 590, kWhite}, {2, -20, 300, kTint}, {1, 400, 590, kWhite},
    {1, 785, -10, kWhite}, {0, 60, 40, kWhite},   {0, 62, 44, kWhite},  {1, 61, 41, kTint},
    {2, 140, 100, kWhite}, {0, 150, 110, kWhite}, {1, 190, 140, kWhite},
};
const std::vector<Draw> kBetweenPixels = {
    {0, 100.5f, 50.25f, kWhite},
    {0, 101.75f, 52.5f, kTint},
    {0, 120.0f, 60.0f, kWhite, 80.0f},
};
constexpr int kRuns = 10;  // texture changes in kScene, plus its first run

std::vector<Draw> operator+(std::vector<Draw> a, const std::vector<Draw>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SpriteBatch : public oglw::test::SpriteGlTest {
protected:
    void SetUp() override {
        SpriteGlTest::SetUp();
        for (size_t i = 0; i < sprites_.size(); ++i) {
            Sprite& s = sprites_[i];
            s = {};
            s.imageWidth = pictures_[i].image()->width;
            s.imageHeight = pictures_[i].image()->height;
            s.width = s.imageWidth;
            s.height = s.imageHeight;
            s.pixels = pictures_[i].block();
            s.textureSize = i == 1 ? 16 : 32;
            s.colorKey = kMagenta;
            ASSERT_EQ(CreateSprite(&s), 1);
        }
    }
    void TearDown() override {
        for (Sprite& s : sprites_) FreeSprite(&s);
        SpriteGlTest::TearDown();
    }

    // Draws `scene` in an overlay of the given size, batched or not, between
    // the same state a caller sets; gives back the whole frame.
    std::vector<uint32_t> Render(const std::vector<Draw>& scene, float width, float height, bool batched,
                                 bool depth) {
        oglw::test::ClearScreen(kBackground);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (depth) glEnable(GL_DEPTH_TEST);
        BeginOverlay2D(width, height);
        if (batched) BeginSpriteBatch();
        for (const Draw& d : scene) {
            glColor4fv(d.colour.data());
            DrawOne(d);
        }
        if (batched) EndSpriteBatch();
        EndOverlay2D();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        return Frame();
    }

    void DrawOne(const Draw& d) {
        Sprite& sprite = sprites_[size_t(d.sprite)];
        if (d.size != 0.0f || d.x != std::floor(d.x) || d.y != std::floor(d.y)) {
            DrawTexturedQuad(d.x, d.y, d.size != 0.0f ? d.size : float(sprite.textureSize), sprite.texture);
            return;
        }
        SpriteInstance instance{&sprite, int32_t(d.x), int32_t(d.y)};
        DrawSpriteInstance(&instance);
    }

    static std::vector<uint32_t> Frame() {
        std::vector<uint32_t> frame;
        for (int y = 0; y < 600; ++y) {
            const std::vector<uint32_t> row = oglw::test::ScreenRow(0, y, 800);
            frame.insert(frame.end(), row.begin(), row.end());
        }
        return frame;
    }

    static void ExpectSameFrames(const std::vector<uint32_t>& batched, const std::vector<uint32_t>& single) {
        ASSERT_EQ(batched.size(), single.size());
        int differing = 0;
        for (size_t i = 0; i < single.size(); ++i) {
            if (batched[i] == single[i]) continue;
            if (++differing <= 5)
                ADD_FAILURE() << "pixel (" << i % 800 << ", " << i / 800 << "): batched " << std::hex << batched[i]
                              << ", one by one " << single[i];
        }
        EXPECT_EQ(differing, 0);
    }

    const std::array<TestPicture, 3> pictures_{TestPicture(30, 20, Holed), TestPicture(16, 16, Holed),
                                               TestPicture(32, 25, Holed)};
    std::array<Sprite, 3> sprites_{};
};

struct OverlayCase {
    const char* name;
    float width, height;
    bool depth;
};

TEST_F(SpriteBatch, DrawsThePixelsOfTheSameDrawsMadeOneByOne) {
    const OverlayCase cases[] = {
        {"one unit a pixel", 800.0f, 600.0f, false},
        {"one unit a pixel, depth test on", 800.0f, 600.0f, true},
        {"four pixels a unit", 200.0f, 150.0f, false},
        {"a fractional scale", 300.0f, 225.0f, false},
        {"a scale that differs between the axes", 640.0f, 480.0f / 1.3f, false},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Draw> scene = kScene + kBetweenPixels;
        const std::vector<uint32_t> single = Render(scene, c.width, c.height, false, c.depth);
        const std::vector<uint32_t> batched = Render(scene, c.width, c.height, true, c.depth);
        // A scene that drew nothing would make any two renderings agree.
        ASSERT_NE(single, std::vector<uint32_t>(single.size(), kBackground));
        ExpectSameFrames(batched, single);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Quads on whole pixels share their run's primitive; the others, drawn the
// unbatched way, open one each (and the run goes on after them).
TEST_F(SpriteBatch, OpensOnePrimitivePerTextureRunOnWholePixels) {
    const int scene = int(kScene.size()), between = int(kBetweenPixels.size());
    const struct {
        const char* name;
        float width, height;
        std::vector<Draw> draws;
        int begins;
    } cases[] = {
        {"one unit a pixel", 800.0f, 600.0f, kScene, kRuns},
        {"four pixels a unit", 200.0f, 150.0f, kScene, kRuns},
        {"a fractional scale", 300.0f, 225.0f, kScene, scene},
        {"quads between pixels", 800.0f, 600.0f, kScene + kBetweenPixels, kRuns + between},
        {"the run goes on after them", 800.0f, 600.0f, kScene + kBetweenPixels + kScene, kRuns + between + kRuns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oglw::test::ClearBeginCount();
        Render(c.draws, c.width, c.height, false, false);
        EXPECT_EQ(oglw::test::BeginCount(), int(c.draws.size()));
        oglw::test::ClearBeginCount();
        Render(c.draws, c.width, c.height, true, false);
        EXPECT_EQ(oglw::test::BeginCount(), c.begins);
    }
}

TEST_F(SpriteBatch, LeavesTheStateTheDrawsLeaveOneByOne) {
    struct State {
        GLint binding = 0, matrixMode = 0, magFilter = 0, minFilter = 0;
        GLboolean texturing = GL_TRUE;
        std::array<GLfloat, 16> projection{}, modelview{};
        std::array<GLfloat, 4> texCoord{};
        bool operator==(const State&) const = default;
    };
    auto state = [] {
        State s;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &s.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &s.minFilter);
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texCoord.data());
        return s;
    };
    // Taken inside the overlay, after the last draw: once flushed, a batch
    // must leave nothing a caller could tell apart.
    auto drawn = [&](bool batched) {
        BeginOverlay2D(800.0f, 600.0f);
        if (batched) BeginSpriteBatch();
        for (const Draw& d : kScene) DrawOne(d);
        if (batched) FlushSpriteBatch();
        const State s = state();
        if (batched) EndSpriteBatch();
        EndOverlay2D();
        return s;
    };
    const State single = drawn(false);
    const State batched = drawn(true);
    EXPECT_EQ(batched.texturing, GL_FALSE);
    EXPECT_EQ(batched.binding, GLint(sprites_[size_t(kScene.back().sprite)].texture));
    EXPECT_TRUE(batched == single);
    EXPECT_EQ(SpriteBatchOpen(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SpriteBatch, AfterAFlushTheNextDrawSetsAgainWhatTheCallerChanged) {
    // Between the halves the caller changes what the batch set up: another
    // texture bound with other filters, texturing enabled, another blending.
    const GLuint stray = sprites_[1].texture;
    auto render = [&](bool batched) {
        oglw::test::ClearScreen(kBackground);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        BeginOverlay2D(800.0f, 600.0f);
        if (batched) BeginSpriteBatch();
        for (size_t i = 0; i < kScene.size(); ++i) {
            if (i == kScene.size() / 2) {
                FlushSpriteBatch();
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
                glBindTexture(GL_TEXTURE_2D, stray);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glEnable(GL_TEXTURE_2D);
                glBlendFunc(GL_ONE, GL_ONE);
            }
            DrawOne(kScene[i]);
        }
        if (batched) EndSpriteBatch();
        EndOverlay2D();
        glDisable(GL_BLEND);
        return Frame();
    };
    const std::vector<uint32_t> single = render(false);
    ExpectSameFrames(render(true), single);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SpriteBatch, OpeningTwiceKeepsOneBatchAndEndingOutsideOneDoesNothing) {
    EndSpriteBatch();
    FlushSpriteBatch();
    EXPECT_EQ(SpriteBatchOpen(), 0);
    BeginOverlay2D(800.0f, 600.0f);
    BeginSpriteBatch();
    SpriteInstance instance{&sprites_[0], 5, 5};
    DrawSpriteInstance(&instance);
    BeginSpriteBatch();
    DrawSpriteInstance(&instance);
    EXPECT_EQ(SpriteBatchOpen(), 1);
    EndSpriteBatch();
    EXPECT_EQ(SpriteBatchOpen(), 0);
    EndOverlay2D();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
