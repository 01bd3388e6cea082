// Animated sprite sets: frames cut from sprite sheets, animations that play a
// range of frames, and sets of animations of which one is current.
#pragma once

#include <cstdint>

#include <oglw/image/image.h>
#include <oglw/sprite/sprite.h>

// One frame of a sheet: its top-left corner (row 0 is the picture's top row
// as displayed, the last row of the Image's block) and its size, which is
// at least 1 and at most the sheet's textureSize. (Not `FrameRect`: that is
// a user32 function, and framework names never take a system's name.)
struct SheetFrameRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A picture holding many frames. Built by the caller, only read here; it must
// stay valid until a set cut from it is released.
struct SpriteSheet {
    uint32_t frameCount;
    int32_t textureSize;               // copied into every frame's Sprite
    uint32_t colorKey;                 // copied into every frame's Sprite
    const SheetFrameRect* frameRects;  // frameCount rectangles, in frame order
};

inline constexpr int32_t ANIM_LOOP = 0;
inline constexpr int32_t ANIM_BACK_AND_FORTH = 1;
inline constexpr int32_t ANIM_ONCE = 2;

// An animation is a sprite instance (it can be drawn, placed and tested for
// collision as one) whose sprite is the frame selected last: null in a fresh
// record until it is drawn or CurrentAnimationInstance is asked.
//
// Frame positions rise by elapsed x rate per advance. A loop restarts at
// firstFrame once the position reaches lastFrame + 1; back-and-forth turns
// at lastFrame and firstFrame; a one-shot run stops at lastFrame; any other
// mode stands still. Frames from a startFrame below firstFrame play once as a
// lead-in. The caller keeps lastFrame below the number of frames.
struct Animation : SpriteInstance {
    int32_t startFrame;
    int32_t firstFrame;
    int32_t lastFrame;
    int32_t mode;
    Sprite* frames;
    float currentFrame;  // the frame shown is this, rounded half to even
    int32_t backward;    // back-and-forth only: 1 while falling toward firstFrame
};

// One animation of a set description.
struct AnimationDesc {
    int32_t startFrame;
    int32_t firstFrame;
    int32_t lastFrame;
    int32_t mode;
    const SpriteSheet* sheet;  // this animation's frames
    const Image* image;        // the picture they are cut from
};

struct AnimatedSpriteSetDesc {
    uint32_t animationCount;
    const AnimationDesc* animations;  // animationCount entries
};

struct AnimationSlot {
    Animation* animation;
    Sprite* frames;
    const SpriteSheet* sheet;  // the description's sheet, not a copy
};

// Owns its slots, every Animation and frame array, and through the frames
// their textures and masks; not the sheets, descriptions or pictures.
struct AnimatedSpriteSet {
    uint32_t current;  // the animation the set-level procedures act on
    uint32_t count;
    AnimationSlot* slots;
};

// Cuts frame i of `frames` (room for frameCount zero-filled records) from
// frameRects[i] of `image`. Nonzero when every frame was built. 0 at the
// first frame lying outside the picture or failing CreateSprite (earlier
// frames stay built, later ones untouched), and for a sheet without frames.
int32_t CutSpriteSheet(const SpriteSheet* sheet, Sprite* frames, const Image* image);
// FreeSprite on every frame of the sheet; a null sheet is skipped. The array
// itself is the caller's.
void FreeSheetSprites(const SpriteSheet* sheet, Sprite* frames);

// Position (0, 0), the given range and mode, at startFrame, rising. The
// frames stay the caller's (an animation made this way owns nothing);
// `sprite` is left as it was.
void InitAnimation(Animation* animation, int32_t startFrame, int32_t firstFrame, int32_t lastFrame, int32_t mode,
                   Sprite* frames);
// Selects the frame at the rounded position (a position past lastFrame, or
// negative, shows lastFrame) and draws it as DrawSpriteInstance does.
void DrawAnimation(Animation* animation);
// Moves the position by elapsed x rate frames (seconds and frames a second,
// say) by the animation's mode; the frame shown changes at the next draw.
void AdvanceAnimation(Animation* animation, float elapsed, float rate);
// Back to startFrame, rising; the place on the screen stays.
void ResetAnimation(Animation* animation);
// *value += elapsed x rate, then held between minimum and maximum.
void AdvanceClamped(float* value, float elapsed, float rate, int32_t minimum, int32_t maximum);

// Builds every animation of the description, each from its own sheet, with
// `current` as the current one; the caller owns the set and releases it
// with FreeAnimatedSpriteSet. The pictures may be freed once it is built.
// Needs the rendering context current. Null when memory runs out, a frame
// cannot be built, a description has no animations, or an animation's sheet
// has no frames or a lastFrame outside them; everything built before is
// released then.
AnimatedSpriteSet* CreateAnimatedSpriteSet(const AnimatedSpriteSetDesc* desc, uint32_t current);
// Stores index as the current animation, without a reset: it goes on from
// where it stood, at its own place (0, 0 until placed). The procedures below
// act on the current animation and do nothing (CurrentAnimationInstance
// answers null) while the set is null or current is not below count.
void SelectAnimation(AnimatedSpriteSet* set, uint32_t index);
void ResetCurrentAnimation(AnimatedSpriteSet* set);
void SetCurrentAnimationPosition(AnimatedSpriteSet* set, int32_t x, int32_t y);
void DrawCurrentAnimation(AnimatedSpriteSet* set);
void AdvanceCurrentAnimation(AnimatedSpriteSet* set, float elapsed, float rate);
// Selects the current animation's frame without drawing it and returns the
// animation, usable as a SpriteInstance (for SpritesCollide, say).
Animation* CurrentAnimationInstance(AnimatedSpriteSet* set);
// Releases everything the set owns; null is skipped. Needs the sheets still
// valid and the rendering context current.
void FreeAnimatedSpriteSet(AnimatedSpriteSet* set);
