// A program on the real shell whose frames run in step with a test: each
// frame prints what the frame's input reads found, then waits for a line on
// standard input ("next" lets one more frame run, anything else ends the
// program). The test moves the mouse or presses keys between two frames and
// sees in which frame the input arrives.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include <oglw/input/input.h>
#include <oglw/shell/shell.h>

namespace {

constexpr uint32_t kKeyA = 0x1E;  // DirectInput's code of the A key
int framesRun = 0;

}  // namespace

int DemoInit() {
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    return 1;
}

void DemoUpdate(float) {
    std::printf("frame %d dx %d dy %d a %u\n", ++framesRun, mouseState.deltaX, mouseState.deltaY, KeyDown(kKeyA));
    std::fflush(stdout);
    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "next", 4) != 0) PostQuit();
}

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DemoRelease() {}

int main() {
    RunApplication();
    ExitProcess(0);
}
