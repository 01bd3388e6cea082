// Runs the start-up options dialog on the desktop, as the shell does, and
// reports its result and the options it left on standard output; with
// "--box TYPE" it shows the shell's question box of that MB_ type instead
// and reports the answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <oglw/shell/options_dialog.h>
#include <oglw/shell/shell.h>

int DemoInit() {
    return 1;
}
void DemoUpdate(float) {}
void DemoRender() {}
void DemoRelease() {}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--box") == 0) {
        int answer = MessageBoxA(nullptr, "Run in fullscreen ?", "Written by Vellquarin.",
                                 (UINT)std::strtoul(argv[2], nullptr, 0));
        std::printf("answer %d\n", answer);
        std::fflush(stdout);
        ExitProcess(0);
    }
    FrameworkState.instance = GetModuleHandleA(nullptr);
    FrameworkState.dialogFont =
        CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "MS Sans Serif");
    int32_t result = ShowOptionsDialog(-1, -1, 200, 103, OptionsDialogProc, WS_CAPTION | WS_SYSMENU, 1);
    DeleteObject(FrameworkState.dialogFont);
    std::printf("result %d fullScreen %d vsync %d multisample %d sampleCount %u\n", result, FrameworkState.fullScreen,
                FrameworkState.vsync, FrameworkState.multisample, FrameworkState.sampleCount);
    std::fflush(stdout);
    ExitProcess(0);
}
