// The sprites example's state: one static record, zero at start.
#pragma once

#include <cstdint>

#include <oglw/sprite/animation.h>
#include <oglw/sprite/sprite.h>

// The walker's animations, in the order of its set.
enum : uint32_t { WALKER_IDLE, WALKER_RIGHT, WALKER_LEFT, WALKER_WAVE, WALKER_ANIMATIONS };

struct SpritesExample {
    AnimatedSpriteSet* walker;  // the four animations cut from walker.bmp
    Sprite gemFrames[6];        // cut from gem.bmp
    Animation gem;              // a single animation over gemFrames
    float x;                    // the walker's left edge, in overlay units
    float waveLeft;             // seconds of waving still to go
    int32_t gemsCaught;
};

inline constexpr SpritesExample InitialSpritesExample = {};

extern SpritesExample sprites;
