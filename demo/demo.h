// The demo's state: one static record, zero at start except the steps.
#pragma once

#include <cstdint>

#include <GL/gl.h>

#include <oglw/image/image.h>
#include <oglw/sprite/sprite.h>

struct DemoState {
    GLuint bannerFont;  // the banner's display-list font, 0 until created
    Image paddleImage;  // "paddle_small.bmp"
    Image ballImage;    // "Ball1.bmp"
    Sprite paddleSprite;
    Sprite ballSprite;
    SpriteInstance paddleInstance;
    SpriteInstance ballInstance;
    int32_t pointerX;   // the paddle's mouse-driven position, 0 to 799
    int32_t ballStepX;  // overlay units per frame
    int32_t ballStepY;  // positive is downward
};

// The state at load: nothing made yet, the ball at (0, 0) stepping 4 and 3.
inline constexpr DemoState InitialDemoState = {
    .bannerFont = 0,
    .paddleImage = {},
    .ballImage = {},
    .paddleSprite = {},
    .ballSprite = {},
    .paddleInstance = {},
    .ballInstance = {},
    .pointerX = 0,
    .ballStepX = 4,
    .ballStepY = 3,
};

extern DemoState demo;
