// The smallest game: four hooks that clear the screen and quit after the
// third frame.
#include <GL/gl.h>

#include <oglw/shell/shell.h>

static_assert(__cplusplus >= 202002L, "the framework is C++20, and its targets say so");

int framesDrawn = 0;

int DemoInit() {
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    return 1;
}
void DemoUpdate(float) {}
void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (++framesDrawn == 3) PostQuit();
}
void DemoRelease() {}
