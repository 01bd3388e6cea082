// A test application for the real shell and input on X11: each frame it
// looks at what ReadMouse and ReadKeyboard published and prints a line
// whenever that changes, and another whenever its window gains or loses the
// foreground.
#include <cstdio>
#include <cstring>

#include <oglw/input/input.h>
#include <oglw/shell/shell.h>

namespace {

struct Seen {
    MouseState mouse;
    uint32_t escape;
    int foreground;
};

Seen last = {{}, 0, -1};

}  // namespace

int DemoInit() {
    return 1;
}

void DemoUpdate(float) {
    Seen now = {mouseState, KeyDown(DIK_ESCAPE), GetForegroundWindow() == FrameworkState.window ? 1 : 0};
    if (now.foreground != last.foreground) {
        std::printf("foreground %d\n", now.foreground);
        if (last.foreground == -1) std::printf("first frame\n");
    }
    if (std::memcmp(&now.mouse, &last.mouse, sizeof now.mouse) != 0 || now.escape != last.escape)
        std::printf("input dx %d dy %d dz %d left %d middle %d right %d escape %u\n", now.mouse.deltaX,
                    now.mouse.deltaY, now.mouse.deltaZ, now.mouse.leftButton, now.mouse.middleButton,
                    now.mouse.rightButton, now.escape);
    std::fflush(stdout);
    last = now;
}

void DemoRender() {}

void DemoRelease() {}

int main() {
    RunApplication();
    ExitProcess(0);
}
