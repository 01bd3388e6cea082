// What the desktop looks like to the layer. A Wayland client cannot change
// the output's mode, and should not: a program's display mode is emulated.
// The modes offered are the output's own and the usual smaller sizes, each
// at the output's refresh rate and, on an output that runs faster, at the
// 60 Hz that programs of the era ask for: the compositor still shows frames
// at its own rate, and a program's swaps are then paced to 60 a second
// (egl.cpp). A rate above the output's cannot be shown and is refused. While
// one of those is set, the screen the program sees has that size, and a
// pop-up covering it becomes a full-screen window whose buffer the
// compositor scales to the output (windows.cpp). The user's desktop is never
// changed, so nothing needs putting back however the program ends.
#include <cmath>
#include <iterator>
#include <vector>

#include "wayland.h"

namespace oglw::plat::wayland {
namespace {

struct Size {
    uint32_t width, height;
};

// The rate offered beside a faster output's own.
constexpr uint32_t kPacedHz = 60;

// Sizes programs of the era asked for; those that fit the output are offered.
constexpr Size kEmulatedSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},  {1280, 960},
    {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
    {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

// The output's mode in the units windows are measured in.
DisplayMode NativeMode() {
    DisplayMode mode;
    mode.bitsPerPixel = 32;
    if (const Output* o = PrimaryOutput()) {
        mode.width = (uint32_t)(o->width / o->scale);
        mode.height = (uint32_t)(o->height / o->scale);
        mode.refreshHz = (uint32_t)std::lround(o->refreshMilliHz / 1000.0);
    }
    return mode;
}

// The output's own mode first, then the emulated sizes that fit inside it;
// each at the output's rate, then paced to 60 Hz where the output is faster.
std::vector<DisplayMode> AllModes() {
    const DisplayMode native = NativeMode();
    const bool paced = native.refreshHz > kPacedHz;
    std::vector<DisplayMode> modes;
    auto offer = [&](uint32_t width, uint32_t height) {
        modes.push_back(DisplayMode{width, height, 32, native.refreshHz});
        if (paced) modes.push_back(DisplayMode{width, height, 32, kPacedHz});
    };
    offer(native.width, native.height);
    for (const Size& s : kEmulatedSizes) {
        if (s.width > native.width || s.height > native.height) continue;
        if (s.width == native.width && s.height == native.height) continue;
        offer(s.width, s.height);
    }
    return modes;
}

}  // namespace

// The frame belongs to the compositor (or is ours, drawn in these sizes),
// and the surface is the client area alone: the classic Windows values keep
// sizes computed by programs written for them unchanged, as on X11.
void FrameMetrics(int* dlgFrameX, int* dlgFrameY, int* caption) {
    if (dlgFrameX) *dlgFrameX = 3;
    if (dlgFrameY) *dlgFrameY = 3;
    if (caption) *caption = 19;
}

bool CurrentMode(DisplayMode* mode) {
    if (!mode) return false;
    *mode = S().emulation.active ? S().emulation.mode : NativeMode();
    return true;
}

void ScreenSize(int* width, int* height) {
    DisplayMode mode;
    CurrentMode(&mode);
    if (width) *width = (int)mode.width;
    if (height) *height = (int)mode.height;
}

// Panels are the compositor's business; the protocol tells clients nothing
// of them, so the work area is the screen.
void WorkArea(RECT* area) {
    if (!area) return;
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    *area = RECT{0, 0, width, height};
}

int DisplayModes(DisplayMode* modes, int capacity) {
    const std::vector<DisplayMode> all = AllModes();
    for (int i = 0; i < (int)all.size() && i < capacity && modes; ++i) modes[i] = all[(size_t)i];
    return (int)all.size();
}

bool SetMode(const DisplayMode& wanted) {
    if (!Connected()) return false;
    const DisplayMode native = NativeMode();
    const uint32_t hz = wanted.refreshHz != 0 ? wanted.refreshHz : native.refreshHz;
    bool known = false;
    for (const DisplayMode& m : AllModes())
        if (m.width == wanted.width && m.height == wanted.height && m.refreshHz == hz) known = true;
    if (!known) return false;
    const bool emulate = wanted.width != native.width || wanted.height != native.height || hz != native.refreshHz;
    DisplayMode now;
    CurrentMode(&now);
    S().emulation.active = emulate;
    S().emulation.mode = emulate ? DisplayMode{wanted.width, wanted.height, 32, hz} : DisplayMode{};
    if (now.width != wanted.width || now.height != wanted.height) ScreenChanged();
    return true;
}

uint32_t PacedRefreshHz() {
    const Emulation& e = S().emulation;
    return e.active && e.mode.refreshHz != 0 && e.mode.refreshHz < NativeMode().refreshHz ? e.mode.refreshHz : 0;
}

void ForgetEmulatedMode() {
    S().emulation = Emulation{};
}

}  // namespace oglw::plat::wayland
