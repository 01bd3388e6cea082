// The smallest game of one's own: its own caption, a picture it must load,
// and four hooks that clear the screen and quit after the third frame, or,
// started with the word "stay", when Escape is pressed.
#include <GL/gl.h>

#include <cstring>

#include <oglw/image/image.h>
#include <oglw/input/input.h>
#include <oglw/shell/settings.h>
#include <oglw/shell/shell.h>
#include <oglw/win32.h>

static_assert(__cplusplus >= 202002L, "the framework is C++20, and its targets say so");

int framesDrawn = 0;
Image picture = {};
static bool stays = false;

static void Settings(ProgramSettingsRecord* settings) {
    settings->caption = "Consumer game";
}
OGLW_PROGRAM_SETTINGS(Settings);

int DemoInit() {
    // The framework leaves the words that do not begin with "-" to the game.
    for (int i = 1; i < __argc; ++i) stays = stays || std::strcmp(__argv[i], "stay") == 0;
    if (!LoadBmpImage("picture.bmp", &picture, -1)) {
        SetErrorMessage("Can't load texture file");
        return 0;
    }
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    return 1;
}
void DemoUpdate(float) {
    if (stays && KeyDown(DIK_ESCAPE)) PostQuit();
}
void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (++framesDrawn == 3 && !stays) PostQuit();
}
void DemoRelease() {
    FreeImage(&picture);
}
