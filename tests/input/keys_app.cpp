// A test application for the key table on X11: each frame it reads the
// keyboard through the real shell and DirectInput and, whenever the set of
// keys held down changes, prints their DirectInput codes ("keys 30 42", or
// "keys none"). It also says when its window gains the foreground, and it
// never quits on a key: the test ends it.
#include <cstdio>
#include <string>

#include <oglw/input/input.h>
#include <oglw/shell/shell.h>

namespace {

std::string last = "";
int foreground = -1;

}  // namespace

int DemoInit() {
    return 1;
}

void DemoUpdate(float) {
    const int now = GetForegroundWindow() == FrameworkState.window ? 1 : 0;
    if (now != foreground) std::printf("foreground %d\n", now);
    foreground = now;

    std::string keys;
    for (uint32_t code = 0; code < 256; ++code)
        if (KeyDown(code)) keys += " " + std::to_string(code);
    if (keys.empty()) keys = " none";
    if (keys != last) std::printf("keys%s\n", keys.c_str());
    last = keys;
    std::fflush(stdout);
}

void DemoRender() {}

void DemoRelease() {}

int main() {
    RunApplication();
    ExitProcess(0);
}
