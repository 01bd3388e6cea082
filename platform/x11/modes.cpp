// Display modes of the primary output through XRandR.
#include "modes.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "x11.h"

namespace oglw::plat::x11 {
namespace {

struct Resources {
    XRRScreenResources* res = nullptr;
    XRROutputInfo* output = nullptr;
    XRRCrtcInfo* crtc = nullptr;
    RROutput outputId = 0;
    ~Resources() {
        if (crtc) XRRFreeCrtcInfo(crtc);
        if (output) XRRFreeOutputInfo(output);
        if (res) XRRFreeScreenResources(res);
    }
};

// The primary output, or the first connected one that shows something.
bool LoadPrimary(Resources& r) {
    Display* d = Conn().display;
    if (!Conn().randr || !d) return false;
    r.res = XRRGetScreenResourcesCurrent(d, Conn().root);
    if (!r.res) return false;
    RROutput primary = XRRGetOutputPrimary(d, Conn().root);
    std::vector<RROutput> candidates;
    if (primary) candidates.push_back(primary);
    candidates.insert(candidates.end(), r.res->outputs, r.res->outputs + r.res->noutput);
    for (RROutput id : candidates) {
        XRROutputInfo* info = XRRGetOutputInfo(d, r.res, id);
        if (info && info->connection == RR_Connected && info->crtc) {
            r.output = info;
            r.outputId = id;
            r.crtc = XRRGetCrtcInfo(d, r.res, info->crtc);
            return r.crtc != nullptr;
        }
        if (info) XRRFreeOutputInfo(info);
    }
    return false;
}

const XRRModeInfo* FindModeInfo(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

// Refresh from the mode timings; 0 when the server gives none (Xvfb).
uint32_t RefreshOf(const XRRModeInfo& m) {
    const double pixels = (double)m.hTotal * (double)m.vTotal;
    if (pixels <= 0 || m.dotClock == 0) return 0;
    double hz = (double)m.dotClock / pixels;
    if (m.modeFlags & RR_DoubleScan) hz /= 2;
    if (m.modeFlags & RR_Interlace) hz *= 2;
    return (uint32_t)std::lround(hz);
}

// The default depth's bits per pixel as the server stores it (24 in 32).
uint32_t BitsPerPixel() {
    Display* d = Conn().display;
    const int depth = DefaultDepth(d, Conn().screen);
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    uint32_t bits = (uint32_t)depth;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = (uint32_t)formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

bool Rotated(Rotation r) {
    return (r & (RR_Rotate_90 | RR_Rotate_270)) != 0;
}

// A RandR mode as the seam describes it, its sides turned with the output.
DisplayMode ModeOf(const XRRModeInfo& m, Rotation rotation, uint32_t bits) {
    DisplayMode mode;
    mode.width = Rotated(rotation) ? m.height : m.width;
    mode.height = Rotated(rotation) ? m.width : m.height;
    mode.bitsPerPixel = bits;
    mode.refreshHz = RefreshOf(m);
    return mode;
}

// Without usable RandR outputs the screen itself is the one mode.
DisplayMode ScreenMode() {
    Display* d = Conn().display;
    DisplayMode mode;
    mode.width = (uint32_t)DisplayWidth(d, Conn().screen);
    mode.height = (uint32_t)DisplayHeight(d, Conn().screen);
    mode.bitsPerPixel = BitsPerPixel();
    return mode;
}

// Switches the output's CRTC to the target's mode, growing the screen
// before and shrinking it after, as xrandr does. True when the CRTC took
// the mode (a screen size the server refuses leaves the screen larger).
bool ApplyMode(Display* d, const SavedMode& t) {
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!res) return false;
    const int curW = DisplayWidth(d, DefaultScreen(d)), curH = DisplayHeight(d, DefaultScreen(d));
    bool crtcSet = false;
    TrappedOn(d, [&] {
        XGrabServer(d);
        if (t.screenWidth > curW || t.screenHeight > curH)
            XRRSetScreenSize(d, DefaultRootWindow(d), std::max(t.screenWidth, curW), std::max(t.screenHeight, curH),
                             t.screenWidthMm, t.screenHeightMm);
        RROutput output = t.output;
        crtcSet = XRRSetCrtcConfig(d, res, t.crtc, CurrentTime, t.x, t.y, t.mode, t.rotation, &output, 1) ==
                  RRSetConfigSuccess;
        if (crtcSet && (t.screenWidth != curW || t.screenHeight != curH))
            XRRSetScreenSize(d, DefaultRootWindow(d), t.screenWidth, t.screenHeight, t.screenWidthMm, t.screenHeightMm);
        XUngrabServer(d);
    });
    XRRFreeScreenResources(res);
    return crtcSet;
}

}  // namespace

bool ApplySavedMode(Display* d, const SavedMode& saved) {
    return ApplyMode(d, saved);
}

int DisplayModes(DisplayMode* modes, int capacity) {
    Resources r;
    std::vector<DisplayMode> list;
    if (LoadPrimary(r)) {
        const uint32_t bits = BitsPerPixel();
        for (int i = 0; i < r.output->nmode; ++i) {
            const XRRModeInfo* info = FindModeInfo(r.res, r.output->modes[i]);
            if (!info) continue;
            DisplayMode m = ModeOf(*info, r.crtc->rotation, bits);
            auto same = [&](const DisplayMode& o) {
                return o.width == m.width && o.height == m.height && o.refreshHz == m.refreshHz;
            };
            if (std::none_of(list.begin(), list.end(), same)) list.push_back(m);
        }
    }
    if (list.empty() && Conn().display) list.push_back(ScreenMode());
    for (int i = 0; i < (int)list.size() && i < capacity && modes; ++i) modes[i] = list[(size_t)i];
    return (int)list.size();
}

bool CurrentMode(DisplayMode* mode) {
    if (!mode || !Conn().display) return false;
    Resources r;
    if (LoadPrimary(r)) {
        if (const XRRModeInfo* info = FindModeInfo(r.res, r.crtc->mode)) {
            *mode = ModeOf(*info, r.crtc->rotation, BitsPerPixel());
            return true;
        }
    }
    *mode = ScreenMode();
    return true;
}

void ScreenSize(int* width, int* height) {
    DisplayMode mode;
    CurrentMode(&mode);
    if (width) *width = (int)mode.width;
    if (height) *height = (int)mode.height;
}

bool SetMode(const DisplayMode& wanted) {
    ModeState& state = S().mode;
    Display* d = Conn().display;
    if (!d || Conn().lost) return false;
    Resources r;
    if (!LoadPrimary(r)) {
        // No outputs to switch: only the mode the screen already has.
        const DisplayMode now = ScreenMode();
        return now.width == wanted.width && now.height == wanted.height;
    }
    const XRRModeInfo* current = FindModeInfo(r.res, r.crtc->mode);
    // An exact size at the asked refresh, else one whose refresh is unknown;
    // the current mode first, so that asking for it switches nothing.
    auto acceptable = [&](const XRRModeInfo* info, int pass) {
        const DisplayMode m = ModeOf(*info, r.crtc->rotation, 0);
        if (m.width != wanted.width || m.height != wanted.height) return false;
        if (pass == 0) return wanted.refreshHz == 0 || m.refreshHz == wanted.refreshHz;
        return m.refreshHz == 0;
    };
    const XRRModeInfo* chosen = nullptr;
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        if (current && acceptable(current, pass)) chosen = current;
        for (int i = 0; i < r.output->nmode && !chosen; ++i) {
            const XRRModeInfo* info = FindModeInfo(r.res, r.output->modes[i]);
            if (info && acceptable(info, pass)) chosen = info;
        }
    }
    if (!chosen) return false;
    if (current && chosen->id == current->id) return true;

    if (!state.changed) {
        state.saved = SavedMode{};
        state.saved.crtc = r.output->crtc;
        state.saved.mode = r.crtc->mode;
        state.saved.rotation = r.crtc->rotation;
        state.saved.x = r.crtc->x;
        state.saved.y = r.crtc->y;
        state.saved.output = r.outputId;
        state.saved.screenWidth = DisplayWidth(d, Conn().screen);
        state.saved.screenHeight = DisplayHeight(d, Conn().screen);
        state.saved.screenWidthMm = DisplayWidthMM(d, Conn().screen);
        state.saved.screenHeightMm = DisplayHeightMM(d, Conn().screen);
    }
    const bool backToSaved = state.changed && chosen->id == state.saved.mode;
    if (backToSaved) {
        if (!ApplySavedMode(d, state.saved)) return false;
        state.changed = false;
        GuardModeRestored();
        return true;
    }
    // Guard first: from the moment the mode changes, every way out restores it.
    if (!state.changed) GuardModeChange(Conn().displayName, state.saved);
    const DisplayMode size = ModeOf(*chosen, r.crtc->rotation, 0);
    SavedMode target = state.saved;
    target.mode = chosen->id;
    // Alone on the screen, the output sets the screen's size; beside others
    // the screen keeps its size.
    target.screenWidth = std::max((int)size.width + r.crtc->x, r.res->noutput > 1 ? state.saved.screenWidth : 0);
    target.screenHeight = std::max((int)size.height + r.crtc->y, r.res->noutput > 1 ? state.saved.screenHeight : 0);
    const bool ok = ApplyMode(d, target);
    if (ok)
        state.changed = true;
    else if (!state.changed)
        GuardModeRestored();
    return ok;
}

void RestoreModeNow() {
    if (!S().mode.changed || !Conn().display || Conn().lost) return;
    if (ApplySavedMode(Conn().display, S().mode.saved)) {
        S().mode.changed = false;
        GuardModeRestored();
    }
}

}  // namespace oglw::plat::x11
