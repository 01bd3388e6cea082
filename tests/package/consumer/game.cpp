// The smallest game of one's own: its own caption, a picture it must load,
// and four hooks that clear the screen and quit after the third frame.
#include <GL/gl.h>

#include <oglw/image/image.h>
#include <oglw/shell/settings.h>
#include <oglw/shell/shell.h>

static_assert(__cplusplus >= 202002L, "the framework is C++20, and its targets say so");

int framesDrawn = 0;
Image picture = {};

static void Settings(ProgramSettingsRecord* settings) {
    settings->caption = "Consumer game";
}
OGLW_PROGRAM_SETTINGS(Settings);

int DemoInit() {
    if (!LoadBmpImage("picture.bmp", &picture, -1)) {
        SetErrorMessage("Can't load texture file");
        return 0;
    }
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    return 1;
}
void DemoUpdate(float) {}
void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (++framesDrawn == 3) PostQuit();
}
void DemoRelease() {
    FreeImage(&picture);
}
