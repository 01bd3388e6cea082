// The desktop: cursor display counter, system metrics, work area and
// display modes.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "backend_state.h"
#include "test_control.h"
#include "trace.h"
#include "window_internal.h"

namespace oglw::plat {
namespace {

// Answers screen questions from the backend's hooks, with fallbacks where a hook is absent, and
// switches display modes. ChangeDisplaySettingsA picks a mode from Modes, remembers the current
// one on the first change, switches through SetMode and tells the top-level windows. A null
// request, or the end of the program, goes through RestoreSavedMode, which puts the remembered
// mode back. The cursor counter shares the record but is independent of the modes.
struct DesktopState {
    int cursorCount = 0;
    std::optional<DisplayMode> saved;  // the mode before the first change
    bool restoreAtExit = false;
};

DesktopState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new DesktopState;
    return state;
}

std::optional<DisplayMode> CurrentMode() {
    DisplayMode mode;
    if (Backend().current_mode && Backend().current_mode(&mode)) return mode;
    // Without a mode from the backend, one is built from the screen size: 32 bits assumed, and
    // refresh 0, which Fits treats as unknown.
    int w = 0, h = 0;
    if (!Backend().screen_size) return std::nullopt;
    Backend().screen_size(&w, &h);
    return DisplayMode{uint32_t(w), uint32_t(h), 32, 0};
}

// The backend's modes, or the current one alone when it lists none.
std::vector<DisplayMode> Modes() {
    std::vector<DisplayMode> modes;
    if (Backend().display_modes) {
        const int count = Backend().display_modes(nullptr, 0);
        if (count > 0) {
            modes.resize(size_t(count));
            const int got = Backend().display_modes(modes.data(), count);
            // The list may change between the counting call and the filling call, so the second
            // answer is clamped: with room for 5, an answer of 7 keeps 5 and -1 keeps none.
            modes.resize(size_t(got < 0 ? 0 : got > count ? count : got));
        }
    }
    if (modes.empty())
        if (auto current = CurrentMode()) modes.push_back(*current);
    return modes;
}

// A 24-bit X screen runs what a 32-bit Windows desktop calls 32 bits.
bool DepthFits(uint32_t have, uint32_t want) {
    // Depth 0 means unknown and passes for any. 24 and 32 stand for each other, while 16 fits only
    // 16.
    return have == 0 || have == want || (want == 32 && have == 24) || (want == 24 && have == 32);
}

// Whether mode `m` is what `want` asks for; fields it leaves out keep the current mode's.
bool Fits(const DisplayMode& m, const DEVMODEA& want, const DisplayMode& current) {
    // A request with only DM_PELSWIDTH at 1280, made in a 1920x1080 mode, looks for 1280x1080.
    const uint32_t w = (want.dmFields & DM_PELSWIDTH) ? want.dmPelsWidth : current.width;
    const uint32_t h = (want.dmFields & DM_PELSHEIGHT) ? want.dmPelsHeight : current.height;
    if (m.width != w || m.height != h) return false;
    // Depth and refresh narrow the choice only when their flags are set, and a requested refresh
    // of 0 or 1 takes any rate.
    if ((want.dmFields & DM_BITSPERPEL) && !DepthFits(m.bitsPerPixel, want.dmBitsPerPel)) return false;
    // A refresh the display system does not know passes for any.
    if ((want.dmFields & DM_DISPLAYFREQUENCY) && want.dmDisplayFrequency > 1 && m.refreshHz != 0 &&
        m.refreshHz != want.dmDisplayFrequency)
        return false;
    return true;
}

bool SameMode(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.refreshHz == b.refreshHz;
}

void TellDisplayChange() {
    // Read afresh, so the windows hear the mode in force rather than the one asked for.
    const auto mode = CurrentMode();
    if (!mode) return;
    const WPARAM bits = mode->bitsPerPixel == 24 ? 32 : mode->bitsPerPixel;
    for (HWND h : TopLevelWindows())
        SendMessageToWindow(h, WM_DISPLAYCHANGE, bits, MAKELPARAM(mode->width, mode->height));
}

bool SetMode(const DisplayMode& mode) {
    // A mode already in force succeeds without the backend, even one that has no set_mode.
    // SameMode ignores depth, so a difference in depth alone causes no switch.
    if (auto current = CurrentMode(); current && SameMode(*current, mode)) return true;
    return Backend().set_mode && Backend().set_mode(mode);
}

// Puts back the mode saved before the first change and tells the windows.
LONG RestoreSavedMode() {
    DesktopState& s = State();
    if (!s.saved) return DISP_CHANGE_SUCCESSFUL;
    const DisplayMode saved = *s.saved;
    // Cleared before the windows are told: a procedure that changes the mode on WM_DISPLAYCHANGE
    // then makes a new first change and saves the mode just restored.
    s.saved.reset();
    if (!SetMode(saved)) return DISP_CHANGE_FAILED;
    TellDisplayChange();
    return DISP_CHANGE_SUCCESSFUL;
}

// The desktop gets its mode back however the program ends.
void RestoreAtExit() {
    // InputDisplayLost marks the display lost and then exits, which runs this handler; there is no
    // connection left to switch the mode through.
    if (!DisplayLost() && State().saved) RestoreSavedMode();
}

// `m` as EnumDisplaySettingsA reports it (a 24-bit X depth as 32 bits).
void FillDevMode(const DisplayMode& m, DEVMODEA* out) {
    std::memset(out, 0, sizeof *out);
    out->dmSize = sizeof(DEVMODEA);
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // Reporting 24 as 32 still allows a round trip: passed back to ChangeDisplaySettingsA, 32 fits
    // the 24-bit mode through DepthFits.
    out->dmBitsPerPel = m.bitsPerPixel == 24 ? 32 : m.bitsPerPixel;
    out->dmPelsWidth = m.width;
    out->dmPelsHeight = m.height;
    out->dmDisplayFrequency = m.refreshHz;
}

}  // namespace

// Forgets the saved mode without switching back to it. restoreAtExit stays set, because the exit
// handler remains registered.
void testctl::ResetDesktop() {
    State().cursorCount = 0;
    State().saved.reset();
}

}  // namespace oglw::plat

using namespace oglw::plat;

int WINAPI ShowCursor(BOOL show) {
    DesktopState& s = State();
    const int before = s.cursorCount;
    s.cursorCount += show ? 1 : -1;
    LogDetail("ShowCursor " + std::to_string(s.cursorCount));
    // The cursor shows while the counter is 0 or more, and the backend hears only of crossings.
    // From 0, two hides give -1 and -2, and only the first reaches it; two shows then give -1 and
    // 0, and only the second does.
    const bool wasVisible = before >= 0, visible = s.cursorCount >= 0;
    if (wasVisible != visible && Backend().set_cursor_visible) Backend().set_cursor_visible(visible);
    return s.cursorCount;
}

int WINAPI GetSystemMetrics(int index) {
    const auto& b = Backend();
    int w = 0, h = 0, fx = 0, fy = 0, caption = 0;
    if (b.screen_size) b.screen_size(&w, &h);
    if (b.frame_metrics) b.frame_metrics(&fx, &fy, &caption);
    switch (index) {
        case SM_CXSCREEN:
            return w;
        case SM_CYSCREEN:
            return h;
        case SM_CXDLGFRAME:
            return fx;
        case SM_CYDLGFRAME:
            return fy;
        case SM_CYCAPTION:
            return caption;
        case SM_CXFRAME:
            // The sizing frame counts one pixel more than the dialog frame, so an fx of 3 gives 4.
            return fx + 1;
        case SM_CYFRAME:
            return fy + 1;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 16;
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, LPVOID value, UINT) {
    if (action != SPI_GETWORKAREA || !value) return FALSE;
    RECT area{};
    if (Backend().work_area) {
        Backend().work_area(&area);
    } else {
        // Without a work area from the backend, the whole screen counts, starting at 0, 0.
        area.right = GetSystemMetrics(SM_CXSCREEN);
        area.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    *static_cast<RECT*>(value) = area;
    return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (EnterCall("ChangeDisplaySettingsA")) return DISP_CHANGE_FAILED;
    if (!mode) return RestoreSavedMode();
    // dmDisplayFrequency is the furthest field Fits reads, so a structure that ends before it is
    // refused.
    if (mode->dmSize < offsetof(DEVMODEA, dmDisplayFrequency) + sizeof(DWORD)) return DISP_CHANGE_BADPARAM;
    const auto current = CurrentMode();
    if (!current) return DISP_CHANGE_FAILED;
    const DisplayMode* found = nullptr;
    // Keeps the modes alive while found points into them. The first fit wins, so the backend's
    // order decides between equals.
    const auto modes = Modes();
    for (const DisplayMode& m : modes)
        if (Fits(m, *mode, *current)) {
            found = &m;
            break;
        }
    if (!found) return DISP_CHANGE_BADMODE;
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    DesktopState& s = State();
    const bool firstChange = !s.saved;
    // Only the first change saves: going from 1920x1080 to 1280x720 and on to 800x600 still
    // restores 1920x1080.
    if (firstChange) s.saved = *current;
    if (!SetMode(*found)) {
        // A failed first change leaves nothing to undo. When a later change fails, the saved mode
        // stays, since the earlier change still holds.
        if (firstChange) s.saved.reset();
        return DISP_CHANGE_FAILED;
    }
    // Registered once per process, and only after a switch has succeeded.
    if (!s.restoreAtExit) {
        s.restoreAtExit = true;
        std::atexit(RestoreAtExit);
    }
    TellDisplayChange();
    return DISP_CHANGE_SUCCESSFUL;
}

BOOL WINAPI EnumDisplaySettingsA(LPCSTR, DWORD modeNum, DEVMODEA* mode) {
    if (!mode) return FALSE;
    std::optional<DisplayMode> m;
    if (modeNum == ENUM_CURRENT_SETTINGS) {
        m = CurrentMode();
    } else if (modeNum == ENUM_REGISTRY_SETTINGS) {
        // The mode from before the first change stands for the registry's settings.
        m = State().saved ? State().saved : CurrentMode();
    } else {
        const auto modes = Modes();
        // Numbers start at 0, and one past the end gives FALSE, which ends a caller's counting
        // loop.
        if (modeNum < modes.size()) m = modes[modeNum];
    }
    if (!m) return FALSE;
    FillDevMode(*m, mode);
    return TRUE;
}
