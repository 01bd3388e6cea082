// A walker and a gem: animated sprite sets cut from sprite sheets.
//
// The walker is one AnimatedSpriteSet of four animations cut from one
// picture: standing (played back and forth), walking right and walking left
// (looped) and waving (played once). The arrow keys walk him; Space, or
// reaching the gem, makes him wave. The gem is a single looping Animation;
// when an opaque pixel of the walker touches an opaque pixel of the gem it
// jumps to the other side. Escape quits.
#include "sprites.h"

#include <GL/gl.h>

#include <cmath>

#include <oglw/image/image.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include <oglw/sprite/overlay.h>

SpritesExample sprites = InitialSpritesExample;

// The overlay is 200 x 150 units, so every texel covers 4 x 4 pixels.
static const float kFieldWidth = 200.0f, kFieldHeight = 150.0f;
static const float kGroundTop = 130.0f;
static const int32_t kFrameWidth = 32, kFrameHeight = 40;  // the walker's frames
static const int32_t kGemSize = 16;
static const float kWalkSpeed = 45.0f;  // overlay units a second
static const float kWaveSeconds = 1.2f;
static const float kStartX = 30.0f, kGemStartX = 150.0f, kGemY = 104.0f;

// Frames of walker.bmp: one row of 32 x 40 frames per animation.
static SheetFrameRect walkerRects[WALKER_ANIMATIONS][6];
static const SpriteSheet kWalkerSheets[WALKER_ANIMATIONS] = {
    {3, 64, MagentaColorKey, walkerRects[WALKER_IDLE]},
    {6, 64, MagentaColorKey, walkerRects[WALKER_RIGHT]},
    {6, 64, MagentaColorKey, walkerRects[WALKER_LEFT]},
    {5, 64, MagentaColorKey, walkerRects[WALKER_WAVE]},
};
// Frames a second of each animation.
static const float kWalkerRates[WALKER_ANIMATIONS] = {3.0f, 10.0f, 10.0f, 8.0f};

static const SheetFrameRect kGemRects[6] = {
    {0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 0, 16, 16}, {64, 0, 16, 16}, {80, 0, 16, 16},
};
static const SpriteSheet kGemSheet = {6, 16, MagentaColorKey, kGemRects};

static int32_t WalkerY() {
    return (int32_t)kGroundTop - kFrameHeight;
}

static int32_t MakeWalker(const Image* sheet) {
    for (uint32_t row = 0; row < WALKER_ANIMATIONS; ++row)
        for (int32_t i = 0; i < 6; ++i)
            walkerRects[row][i] = {i * kFrameWidth, (int32_t)row * kFrameHeight, kFrameWidth, kFrameHeight};
    const AnimationDesc animations[WALKER_ANIMATIONS] = {
        {0, 0, 2, ANIM_BACK_AND_FORTH, &kWalkerSheets[WALKER_IDLE], sheet},
        {0, 0, 5, ANIM_LOOP, &kWalkerSheets[WALKER_RIGHT], sheet},
        {0, 0, 5, ANIM_LOOP, &kWalkerSheets[WALKER_LEFT], sheet},
        {0, 0, 4, ANIM_ONCE, &kWalkerSheets[WALKER_WAVE], sheet},
    };
    const AnimatedSpriteSetDesc desc = {WALKER_ANIMATIONS, animations};
    sprites.walker = CreateAnimatedSpriteSet(&desc, WALKER_IDLE);
    return sprites.walker != nullptr;
}

int DemoInit() {
    glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
    LoadExtensionEntryPoints();
    Image sheet = {}, gem = {};
    const char* error = nullptr;
    if (!LoadBmpImage("walker.bmp", &sheet, -1) || !LoadBmpImage("gem.bmp", &gem, -1))
        error = "Can't load texture file";
    else if (!MakeWalker(&sheet) || !CutSpriteSheet(&kGemSheet, sprites.gemFrames, &gem))
        error = "Can't create sprite";
    // The frames keep nothing of the pictures: they go once cut.
    FreeImage(&sheet);
    FreeImage(&gem);
    if (error) {
        SetErrorMessage(error);
        return 0;
    }
    InitAnimation(&sprites.gem, 0, 0, 5, ANIM_LOOP, sprites.gemFrames);
    SetSpriteInstancePosition(&sprites.gem, (int32_t)kGemStartX, (int32_t)kGemY);
    sprites.x = kStartX;
    return 1;
}

// Switches the walker to `animation`, from its start, unless it is playing.
static void Play(uint32_t animation) {
    if (sprites.walker->current == animation) return;
    SelectAnimation(sprites.walker, animation);
    ResetCurrentAnimation(sprites.walker);
}

static void Wave() {
    Play(WALKER_WAVE);
    sprites.waveLeft = kWaveSeconds;
}

void DemoUpdate(float seconds) {
    const bool left = KeyDown(DIK_LEFT) != 0, right = KeyDown(DIK_RIGHT) != 0;
    if (KeyPressedOnce(DIK_SPACE)) Wave();
    if (sprites.waveLeft > 0.0f) {
        sprites.waveLeft -= seconds;  // he stands and waves, whatever the keys say
    } else if (right != left) {
        Play(right ? WALKER_RIGHT : WALKER_LEFT);
        AdvanceClamped(&sprites.x, seconds, right ? kWalkSpeed : -kWalkSpeed, 0, (int32_t)kFieldWidth - kFrameWidth);
    } else {
        Play(WALKER_IDLE);
    }
    AdvanceCurrentAnimation(sprites.walker, seconds, kWalkerRates[sprites.walker->current]);
    SetCurrentAnimationPosition(sprites.walker, (int32_t)std::lrint(sprites.x), WalkerY());
    AdvanceAnimation(&sprites.gem, seconds, 10.0f);
    if (KeyDown(DIK_ESCAPE)) PostQuit();
}

static void DrawGround() {
    const float top = kGroundTop * OverlayScale, right = kFieldWidth * OverlayScale;
    const float bottom = kFieldHeight * OverlayScale;
    glColor3f(0.32f, 0.56f, 0.26f);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, top, -1.0f);
    glVertex3f(0.0f, bottom, -1.0f);
    glVertex3f(right, bottom, -1.0f);
    glVertex3f(right, top, -1.0f);
    glEnd();
}

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BeginOverlay2D(kFieldWidth, kFieldHeight);
    DrawGround();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawAnimation(&sprites.gem);
    DrawCurrentAnimation(sprites.walker);
    glDisable(GL_BLEND);
    EndOverlay2D();

    // Both animations now name the frames just drawn: test those, pixel by pixel.
    if (SpritesCollide(CurrentAnimationInstance(sprites.walker), &sprites.gem)) {
        sprites.gem.x = sprites.gem.x > (int32_t)kFieldWidth / 2 ? 20 : (int32_t)kFieldWidth - 20 - kGemSize;
        ++sprites.gemsCaught;
        Wave();
    }
}

void DemoRelease() {
    FreeAnimatedSpriteSet(sprites.walker);
    sprites.walker = nullptr;
    FreeSheetSprites(&kGemSheet, sprites.gemFrames);
}
