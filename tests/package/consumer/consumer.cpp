// The smallest application: four hooks that clear the screen, and quit at once.
#include <GL/gl.h>

#include <oglw/shell/shell.h>

int DemoInit() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return 1;
}
void DemoUpdate(float) {
    PostQuit();
}
void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT);
}
void DemoRelease() {}
