// Pixel-exact collision on hand-drawn masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_sprite.h"
#include <oglw/sprite/sprite.h>

namespace {

using oglw::test::HandSprite;

// A 12 x 12 disc: its corners are transparent.
HandSprite Ball() {
    return HandSprite({
        "....####....",
        "..########..",
        ".##########.",
        ".##########.",
        "############",
        "############",
        "############",
        "############",
        ".##########.",
        ".##########.",
        "..########..",
        "....####....",
    });
}

struct CollideCase {
    const char* name;
    HandSprite a;
    int32_t ax, ay;
    HandSprite b;
    int32_t bx, by;
    int32_t expected;
};

std::vector<CollideCase> Cases() {
    const HandSprite clear = HandSprite::Filled(8, 8, false);
    const HandSprite solid10 = HandSprite::Filled(10, 4, true);
    const HandSprite paddle = HandSprite::Filled(100, 20, true);
    // Only the left column is opaque, and only its top row: row 0 of a mask is
    // the sprite's top row on screen.
    const HandSprite topLeftDot({"#.", ".."});
    const HandSprite leftColumn({"#.........", "#.........", "#.........", "#........."});
    return {
        {"same position, nothing opaque", clear, 40, 30, clear, 40, 30, 1},
        {"same position, far apart in size", HandSprite::Filled(1, 1, false), -7, 3, paddle, -7, 3, 1},
        {"edge to edge", solid10, 0, 0, solid10, 10, 0, 0},
        {"one column overlap", solid10, 0, 0, solid10, 9, 0, 1},
        {"one column overlap, other order", solid10, 9, 0, solid10, 0, 0, 1},
        {"one column, transparent in b", solid10, 0, 0,
         HandSprite({".#########", ".#########", ".#########", ".#########"}), 9, 0, 0},
        {"one column, opaque in b", solid10, 0, 0, leftColumn, 9, 0, 1},
        {"rows touch edge to edge", solid10, 0, 0, solid10, 0, 4, 0},
        {"one row overlap", solid10, 0, 0, solid10, 3, 3, 1},
        {"overlap only transparent", clear, 0, 0, solid10, 4, 4, 0},
        {"bottom-left pixel of the dot sprite", topLeftDot, 5, 5, HandSprite::Filled(1, 1, true), 5, 6, 0},
        {"mask row 0 is the top", topLeftDot, 5, 5, HandSprite::Filled(3, 1, true), 4, 5, 1},
        {"mask row 1 is below it", topLeftDot, 5, 5, HandSprite::Filled(3, 1, true), 4, 6, 0},
        {"ball's transparent corner on the paddle", paddle, 300, 550, Ball(), 290, 540, 0},
        {"ball's side on the paddle", paddle, 300, 550, Ball(), 291, 545, 1},
        {"ball's bottom on the paddle", paddle, 300, 550, Ball(), 340, 539, 1},
        {"ball above the paddle", paddle, 300, 550, Ball(), 340, 538, 0},
        {"box across x = 0", HandSprite::Filled(10, 4, true), -5, 0, solid10, 0, 0, 0},
        {"box across x = 0, other order", solid10, 0, 0, HandSprite::Filled(10, 4, true), -5, 0, 0},
        {"box across y = 0", HandSprite::Filled(10, 4, true), 0, -2, solid10, 3, 0, 0},
        {"both boxes across x = 0", solid10, -5, 0, solid10, -3, 0, 0},
        {"both boxes wholly negative", solid10, -30, -10, solid10, -25, -9, 1},
        {"both boxes wholly negative, apart", solid10, -30, -10, solid10, -20, -9, 0},
        {"boxes ending at -1", solid10, -10, 0, HandSprite::Filled(4, 4, true), -4, 1, 1},
    };
}

TEST(SpritesCollide, Table) {
    for (CollideCase& c : Cases()) {
        SpriteInstance a = c.a.At(c.ax, c.ay);
        SpriteInstance b = c.b.At(c.bx, c.by);
        EXPECT_EQ(SpritesCollide(&a, &b), c.expected) << c.name;
    }
}

TEST(SpritesCollide, InstanceAgainstItself) {
    HandSprite clear = HandSprite::Filled(4, 4, false);
    SpriteInstance a = clear.At(12, -40);
    EXPECT_EQ(SpritesCollide(&a, &a), 1);
}

TEST(SpritesCollide, LeavesBothRecordsUnchanged) {
    HandSprite ball = Ball();
    HandSprite paddle = HandSprite::Filled(100, 20, true);
    SpriteInstance a = paddle.At(300, 550);
    SpriteInstance b = ball.At(340, 545);
    ASSERT_EQ(SpritesCollide(&a, &b), 1);
    EXPECT_EQ(a.sprite, paddle.get());
    EXPECT_EQ(a.x, 300);
    EXPECT_EQ(b.sprite, ball.get());
    EXPECT_EQ(b.y, 545);
}

TEST(SpritesCollide, InstanceWithoutMaskCollidesOnlyAtTheSamePosition) {
    Sprite unbuilt{};
    unbuilt.width = 10;
    unbuilt.height = 10;
    HandSprite solid = HandSprite::Filled(10, 10, true);
    SpriteInstance a{&unbuilt, 0, 0};
    SpriteInstance b = solid.At(5, 5);
    SpriteInstance fresh{nullptr, 5, 6};
    EXPECT_EQ(SpritesCollide(&a, &b), 0);
    EXPECT_EQ(SpritesCollide(&fresh, &b), 0);
    b.x = 0;
    b.y = 0;
    EXPECT_EQ(SpritesCollide(&a, &b), 1);
}

}  // namespace
