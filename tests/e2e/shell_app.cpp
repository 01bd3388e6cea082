// A test application for the real shell on X11: it clears to a known colour,
// reports what the shell set up on standard output, and ends after a number
// of frames or, as the demo does, when Escape is held. With --own-handlers
// it handles SIGTERM and SIGINT itself (ending after the frame) and SIGSEGV
// (ending at once with code 3), as a program with handlers of its own would.
#include <GL/gl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <oglw/input/input.h>
#include <oglw/shell/shell.h>

#ifndef GL_SAMPLES
#define GL_SAMPLES 0x80A9
#endif

static int framesToRun = -1;  // -1: until closed
static int framesRun = 0;
static volatile sig_atomic_t endRequested = 0;

static void Say(const char* text) {
    ssize_t ignored = write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
}

static void OnEndRequest(int sig) {
    Say(sig == SIGTERM ? "own handler SIGTERM\n" : "own handler SIGINT\n");
    endRequested = 1;
}

static void OnFault(int) {
    Say("own handler SIGSEGV\n");
    _exit(3);
}

static void InstallOwnHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnEndRequest;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = OnFault;
    sigaction(SIGSEGV, &action, nullptr);
}

int DemoInit() {
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // The screen as the program sees it: the display mode it runs in.
    std::printf("samples %d arb %d count %u fullscreen %d vsync %d screen %dx%d\n", samples,
                FrameworkState.useArbPixelFormat, FrameworkState.sampleCount, FrameworkState.fullScreen,
                FrameworkState.vsync, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);
    return 1;
}

void DemoUpdate(float) {
    if (framesRun == 0) {
        std::printf("first frame\n");
        std::fflush(stdout);
    }
    if (++framesRun == framesToRun || KeyDown(1) || endRequested) PostQuit();
}

static bool drawBlock = false;  // --block: a 100 x 100 blue block by glDrawPixels at the bottom left

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!drawBlock) return;
    static uint32_t blue[100 * 100];
    for (uint32_t& p : blue) p = 0xFFFF0000u;  // bytes 00 00 FF FF: blue
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(100, 100, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void DemoRelease() {
    std::printf("released after %d frames\n", framesRun);
    std::fflush(stdout);
}

// "--frames N", "--own-handlers" and "--block" are the test's own; the framework reads the rest as every
// program's entry does.
int main(int argc, char** argv) {
    std::vector<const char*> framework;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            framesToRun = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--own-handlers") == 0)
            InstallOwnHandlers();
        else if (std::strcmp(argv[i], "--block") == 0)
            drawBlock = true;
        else
            framework.push_back(argv[i]);
    }
    int32_t exitCode = 0;
    if (ReadCommandLine((int)framework.size(), framework.data(), &exitCode)) exitCode = RunApplication();
    std::printf("error %s\n", FrameworkState.errorText ? FrameworkState.errorText : "(none)");
    std::fflush(stdout);
    ExitProcess((UINT)exitCode);
}
