// The paddle-and-ball demo: a paddle follows the mouse along the bottom of an
// 800 x 600 field, a ball bounces off the field's edges, and a hit between
// their opaque pixels flips the ball and shows the banner for that frame.
#include <GL/gl.h>

#include <oglw/image/image.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include <oglw/sprite/sprite.h>
#include <oglw/sprite/text.h>
#include "demo.h"

static const int32_t kFieldWidth = 800;
static const int32_t kFieldHeight = 600;
static const int32_t kPaddleRow = 550;
static const int32_t kTextureSize = 128;
static const uint32_t kMagenta = 0xFF00FF;
static const char kBanner[] = "COLLISION KVAX";
static const uint32_t kBannerLength = sizeof(kBanner) - 1;  // its 14 characters, without the NUL

DemoState demo = InitialDemoState;

// A sprite of the whole picture, magenta transparent.
static int32_t MakeWholeSprite(Sprite* sprite, const Image* image) {
    sprite->imageWidth = image->width;
    sprite->width = image->width;
    sprite->imageHeight = image->height;
    sprite->height = image->height;
    sprite->pixels = image->pixels;
    sprite->textureSize = kTextureSize;
    sprite->colorKey = kMagenta;
    return CreateSprite(sprite);
}

int DemoInit() {
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.2f, 0.25f, 0.3f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);

    if (LoadBmpImage("paddle_small.bmp", &demo.paddleImage, -1) == 0 ||
        LoadBmpImage("Ball1.bmp", &demo.ballImage, -1) == 0) {
        SetErrorMessage("Can't load texture file");
        return 0;
    }
    LoadExtensionEntryPoints();
    if (MakeWholeSprite(&demo.paddleSprite, &demo.paddleImage) == 0 ||
        MakeWholeSprite(&demo.ballSprite, &demo.ballImage) == 0) {
        SetErrorMessage("Can't create sprite");
        return 0;
    }
    InitSpriteInstance(&demo.paddleInstance, &demo.paddleSprite);
    InitSpriteInstance(&demo.ballInstance, &demo.ballSprite);
    demo.bannerFont = CreateBitmapFont("Courier New", 32, 700);
    if (demo.bannerFont == 0) {
        SetErrorMessage("Can't create font");
        return 0;
    }
    return 1;
}

// Moves one coordinate of the ball by its step and bounces it off both ends
// of [0, limit].
static void MoveAndBounce(int32_t* position, int32_t* step, int32_t limit) {
    *position += *step;
    if (*position >= limit) {
        *position = limit;
        *step = -*step;
    } else if (*position <= 0) {
        *position = 0;
        *step = -*step;
    }
}

void DemoUpdate(float) {
    ApplyMouseDelta(mouseState.deltaX, &demo.pointerX, 0, kFieldWidth - 1);
    MoveAndBounce(&demo.ballInstance.x, &demo.ballStepX, kFieldWidth - demo.ballImage.width);
    MoveAndBounce(&demo.ballInstance.y, &demo.ballStepY, kFieldHeight - demo.ballImage.height);
    if (KeyDown(DIK_ESCAPE)) PostQuit();
}

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    BeginOverlay2D((float)kFieldWidth, (float)kFieldHeight);

    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);

    demo.paddleInstance.x = demo.pointerX;
    if (demo.pointerX + demo.paddleImage.width >= kFieldWidth)
        demo.paddleInstance.x = kFieldWidth - demo.paddleImage.width;
    demo.paddleInstance.y = kPaddleRow;
    DrawSpriteInstance(&demo.paddleInstance);
    DrawSpriteInstance(&demo.ballInstance);
    glDisable(GL_BLEND);

    if (SpritesCollide(&demo.paddleInstance, &demo.ballInstance) == 1) {
        demo.ballStepY = -demo.ballStepY;
        // The banner's raster position must lie inside the overlay's depth range.
        glTranslatef(0.0f, 0.0f, -1.0f);
        glColor4f(1.0f, 0.8f, 0.2f, 0.0f);
        DrawTextAt(10.0f, 502.0f, demo.bannerFont, kBanner, kBannerLength);
    }
    EndOverlay2D();
}

void DemoRelease() {
    FreeSprite(&demo.paddleSprite);
    FreeSprite(&demo.ballSprite);
    DeleteFontLists(demo.bannerFont);
    FreeImage(&demo.ballImage);
    FreeImage(&demo.paddleImage);
}
