// Animated sprite sets: cutting frames from sheets, playing animations and
// switching between them.
#include <oglw/sprite/animation.h>

#include <cmath>

#include <oglw/win32.h>

namespace {

template <typename T>
T* AllocZeroed(SIZE_T count) {
    return static_cast<T*>(GlobalAlloc(GMEM_ZEROINIT, count * sizeof(T)));
}

bool FrameInsidePicture(const SheetFrameRect& rect, const Image& image) {
    return rect.x >= 0 && rect.y >= 0 && rect.width >= 1 && rect.height >= 1 &&
           static_cast<int64_t>(rect.x) + rect.width <= image.width &&
           static_cast<int64_t>(rect.y) + rect.height <= image.height;
}

// The position rounded half to even. Positions no 32-bit integer can hold
// give INT32_MIN, which the unsigned clamp below turns into lastFrame.
int32_t RoundedFrame(float position) {
    const float rounded = std::nearbyint(position);
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

// A rounded index not below lastFrame as unsigned numbers (so also any
// negative index) selects lastFrame; indexes below firstFrame are kept.
void SelectFrame(Animation* animation) {
    const int32_t index = RoundedFrame(animation->currentFrame);
    const bool below = static_cast<uint32_t>(index) < static_cast<uint32_t>(animation->lastFrame);
    animation->sprite = &animation->frames[below ? index : animation->lastFrame];
}

void AdvanceLoop(Animation* animation, float step) {
    const float limit = static_cast<float>(static_cast<int64_t>(animation->lastFrame) + 1);
    const float first = static_cast<float>(animation->firstFrame);
    if (animation->currentFrame >= limit) {
        animation->currentFrame = first;
        return;
    }
    animation->currentFrame += step;
    // What lies beyond the limit is dropped, not carried into the next cycle.
    if (animation->currentFrame >= limit) animation->currentFrame = first;
}

void AdvanceBackAndForth(Animation* animation, float step) {
    const float first = static_cast<float>(animation->firstFrame);
    const float last = static_cast<float>(animation->lastFrame);
    if (animation->backward == 0) {
        if (animation->currentFrame < last) animation->currentFrame += step;
        if (animation->currentFrame >= last) {
            animation->backward = 1;
            animation->currentFrame = last;
        }
    } else {
        if (animation->currentFrame > first) animation->currentFrame -= step;
        if (animation->currentFrame <= first) {
            animation->backward = 0;
            animation->currentFrame = first;
        }
    }
}

void AdvanceOnce(Animation* animation, float step) {
    const float last = static_cast<float>(animation->lastFrame);
    if (animation->currentFrame < last) animation->currentFrame += step;
    if (animation->currentFrame >= last) animation->currentFrame = last;
}

Animation* CurrentAnimation(AnimatedSpriteSet* set) {
    if (set == nullptr || set->current >= set->count) return nullptr;
    return set->slots[set->current].animation;
}

// A frame array must hold every frame the animation can draw: 0 to lastFrame.
bool DescribesDrawableFrames(const AnimationDesc& desc) {
    return desc.sheet != nullptr && desc.sheet->frameCount >= 1 && desc.lastFrame >= 0 &&
           static_cast<uint32_t>(desc.lastFrame) < desc.sheet->frameCount;
}

bool BuildSlot(AnimationSlot* slot, const AnimationDesc& desc) {
    if (!DescribesDrawableFrames(desc)) return false;
    slot->frames = AllocZeroed<Sprite>(desc.sheet->frameCount);
    if (slot->frames == nullptr) return false;
    slot->animation = AllocZeroed<Animation>(1);
    if (slot->animation == nullptr) return false;
    slot->sheet = desc.sheet;
    if (CutSpriteSheet(desc.sheet, slot->frames, desc.image) == 0) return false;
    InitAnimation(slot->animation, desc.startFrame, desc.firstFrame, desc.lastFrame, desc.mode, slot->frames);
    return true;
}

}  // namespace

int32_t CutSpriteSheet(const SpriteSheet* sheet, Sprite* frames, const Image* image) {
    int32_t built = 0;
    for (uint32_t i = 0; i < sheet->frameCount; ++i) {
        const SheetFrameRect& rect = sheet->frameRects[i];
        Sprite& frame = frames[i];
        frame.width = rect.width;
        frame.height = rect.height;
        frame.pixels = image->pixels;
        frame.pixelOffset = static_cast<int64_t>(rect.x) - static_cast<int64_t>(rect.y) * image->width;
        frame.textureSize = sheet->textureSize;
        frame.colorKey = sheet->colorKey;
        frame.imageWidth = image->width;
        frame.imageHeight = image->height;
        if (!FrameInsidePicture(rect, *image)) return 0;
        built = CreateSprite(&frame);
        if (built == 0) return 0;
    }
    return built;
}

void FreeSheetSprites(const SpriteSheet* sheet, Sprite* frames) {
    if (sheet == nullptr) return;
    for (uint32_t i = 0; i < sheet->frameCount; ++i) FreeSprite(&frames[i]);
}

void InitAnimation(Animation* animation, int32_t startFrame, int32_t firstFrame, int32_t lastFrame, int32_t mode,
                   Sprite* frames) {
    animation->x = 0;
    animation->y = 0;
    animation->startFrame = startFrame;
    animation->firstFrame = firstFrame;
    animation->lastFrame = lastFrame;
    animation->mode = mode;
    animation->frames = frames;
    animation->currentFrame = static_cast<float>(startFrame);
    animation->backward = 0;
}

void DrawAnimation(Animation* animation) {
    SelectFrame(animation);
    DrawSpriteInstance(animation);
}

void AdvanceAnimation(Animation* animation, float elapsed, float rate) {
    const float step = elapsed * rate;
    switch (animation->mode) {
        case ANIM_LOOP:
            AdvanceLoop(animation, step);
            break;
        case ANIM_BACK_AND_FORTH:
            AdvanceBackAndForth(animation, step);
            break;
        case ANIM_ONCE:
            AdvanceOnce(animation, step);
            break;
        default:
            break;
    }
}

void ResetAnimation(Animation* animation) {
    animation->currentFrame = static_cast<float>(animation->startFrame);
    animation->backward = 0;
}

void AdvanceClamped(float* value, float elapsed, float rate, int32_t minimum, int32_t maximum) {
    *value += elapsed * rate;
    if (*value < static_cast<float>(minimum))
        *value = static_cast<float>(minimum);
    else if (*value > static_cast<float>(maximum))
        *value = static_cast<float>(maximum);
}

AnimatedSpriteSet* CreateAnimatedSpriteSet(const AnimatedSpriteSetDesc* desc, uint32_t current) {
    if (desc->animationCount == 0) return nullptr;
    AnimationSlot* slots = AllocZeroed<AnimationSlot>(desc->animationCount);
    if (slots == nullptr) return nullptr;
    AnimatedSpriteSet* set = AllocZeroed<AnimatedSpriteSet>(1);
    if (set == nullptr) {
        GlobalFree(slots);
        return nullptr;
    }
    set->current = current;
    set->count = desc->animationCount;
    set->slots = slots;

    for (uint32_t k = 0; k < desc->animationCount; ++k) {
        if (!BuildSlot(&slots[k], desc->animations[k])) {
            FreeAnimatedSpriteSet(set);
            return nullptr;
        }
    }
    return set;
}

void FreeAnimatedSpriteSet(AnimatedSpriteSet* set) {
    if (set == nullptr) return;
    for (uint32_t k = 0; k < set->count; ++k) {
        AnimationSlot& slot = set->slots[k];
        if (slot.animation != nullptr) {
            FreeSheetSprites(slot.sheet, slot.frames);
            GlobalFree(slot.animation);
        }
        if (slot.frames != nullptr) GlobalFree(slot.frames);
    }
    if (set->slots != nullptr) GlobalFree(set->slots);
    GlobalFree(set);
}

void SelectAnimation(AnimatedSpriteSet* set, uint32_t index) {
    if (set != nullptr) set->current = index;
}

void ResetCurrentAnimation(AnimatedSpriteSet* set) {
    if (Animation* animation = CurrentAnimation(set)) ResetAnimation(animation);
}

void SetCurrentAnimationPosition(AnimatedSpriteSet* set, int32_t x, int32_t y) {
    if (Animation* animation = CurrentAnimation(set)) SetSpriteInstancePosition(animation, x, y);
}

void DrawCurrentAnimation(AnimatedSpriteSet* set) {
    if (Animation* animation = CurrentAnimation(set)) DrawAnimation(animation);
}

void AdvanceCurrentAnimation(AnimatedSpriteSet* set, float elapsed, float rate) {
    if (Animation* animation = CurrentAnimation(set)) AdvanceAnimation(animation, elapsed, rate);
}

Animation* CurrentAnimationInstance(AnimatedSpriteSet* set) {
    Animation* animation = CurrentAnimation(set);
    if (animation != nullptr) SelectFrame(animation);
    return animation;
}
