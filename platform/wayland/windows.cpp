// Top-level windows: one wl_surface per Win32 top-level window, its whole
// extent being the client area, with the xdg toplevel role while shown.
// Styles become size limits and the frame's mode; a pop-up covering the
// (emulated) screen becomes a full-screen toplevel whose buffer keeps the
// program's size and is scaled to the output through wp_viewporter.
//
// The compositor owns placement, stacking and focus: positions are the
// core's alone, a window is raised or focused only by asking the compositor
// to activate it, and the foreground is the toplevel's activated state.
#include <algorithm>
#include <vector>

#include "shared/ansi_text.h"
#include "viewporter-client-protocol.h"
#include "wayland.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace oglw::plat::wayland {
namespace {

PendingConfigure& PendingFor(Toplevel* w) {
    for (auto& [window, p] : S().pendingConfigures)
        if (window == w) return p;
    S().pendingConfigures.emplace_back(w, PendingConfigure{});
    return S().pendingConfigures.back().second;
}

void DropPending(Toplevel* w) {
    auto& all = S().pendingConfigures;
    all.erase(std::remove_if(all.begin(), all.end(), [&](auto& p) { return p.first == w; }), all.end());
}

int Width(const RECT& r) {
    return (int)(r.right - r.left);
}
int Height(const RECT& r) {
    return (int)(r.bottom - r.top);
}

bool CoversScreen(const Toplevel* w) {
    int sw = 0, sh = 0;
    ScreenSize(&sw, &sh);
    return w->client.left <= 0 && w->client.top <= 0 && w->client.right >= sw && w->client.bottom >= sh &&
           Width(w->client) > 0 && Height(w->client) > 0;
}

// A fixed-size window keeps its size; others may be resized by the compositor.
void SetSizeLimits(Toplevel* w) {
    if (!w->toplevel) return;
    if (w->fixedSize && !w->fullscreen) {
        xdg_toplevel_set_min_size(w->toplevel, w->bufferWidth, w->bufferHeight);
        xdg_toplevel_set_max_size(w->toplevel, w->bufferWidth, w->bufferHeight);
    } else {
        xdg_toplevel_set_min_size(w->toplevel, 0, 0);
        xdg_toplevel_set_max_size(w->toplevel, 0, 0);
    }
}

// The surface's size on the screen: the buffer's, or for a full-screen
// window the largest size of the buffer's shape the output holds (the
// compositor centres it and fills the rest with black).
void UpdateViewport(Toplevel* w, bool fullscreenConfigured) {
    int width = w->bufferWidth, height = w->bufferHeight;
    if (fullscreenConfigured && w->configuredWidth > 0 && w->configuredHeight > 0) {
        const double scale =
            std::min((double)w->configuredWidth / w->bufferWidth, (double)w->configuredHeight / w->bufferHeight);
        width = std::max(1, (int)(w->bufferWidth * scale + 0.5));
        height = std::max(1, (int)(w->bufferHeight * scale + 0.5));
    }
    // Without a viewport the compositor shows the buffer as it is, centred.
    if (!w->viewport) width = w->bufferWidth, height = w->bufferHeight;
    if (width == w->surfaceWidth && height == w->surfaceHeight) return;
    w->surfaceWidth = width;
    w->surfaceHeight = height;
    if (!w->viewport) return;
    if (width == w->bufferWidth && height == w->bufferHeight)
        wp_viewport_set_destination(w->viewport, -1, -1);
    else
        wp_viewport_set_destination(w->viewport, width, height);
}

// A pop-up covering the screen is full screen; asks the compositor when that changes.
void ApplyFullscreen(Toplevel* w) {
    const bool want = w->popup && CoversScreen(w);
    if (want == w->fullscreen) return;
    w->fullscreen = want;
    if (!w->toplevel) return;
    SetSizeLimits(w);
    if (want)
        xdg_toplevel_set_fullscreen(w->toplevel, nullptr);
    else
        xdg_toplevel_unset_fullscreen(w->toplevel);
}

// The toplevel's part of a configure: its size and states, kept until the
// xdg_surface's configure applies them.
void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    PendingConfigure& p = PendingFor(static_cast<Toplevel*>(data));
    p.width = width;
    p.height = height;
    p.activated = p.fullscreen = false;
    const auto* begin = static_cast<const uint32_t*>(states->data);
    for (const uint32_t* s = begin; s < begin + states->size / sizeof(uint32_t); ++s) {
        if (*s == XDG_TOPLEVEL_STATE_ACTIVATED) p.activated = true;
        if (*s == XDG_TOPLEVEL_STATE_FULLSCREEN) p.fullscreen = true;
    }
}

void OnToplevelClose(void* data, xdg_toplevel*) {
    auto* w = static_cast<Toplevel*>(data);
    if (w->enabled) InputWindowCloseRequest(w->handle);
}

// Bound at version 2: the later events never come.
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                 OnToplevelCapabilities};

// The compositor's new state of the window, told to the core. The core runs
// window procedures for each report, which may change or destroy the window,
// so the record is looked at again after each.
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* w = static_cast<Toplevel*>(data);
    xdg_surface_ack_configure(surface, serial);
    const PendingConfigure p = PendingFor(w);
    const bool first = !w->configured;
    w->configured = true;
    w->activated = p.activated;
    w->configuredWidth = p.width;
    w->configuredHeight = p.height;

    // A resizable window the compositor sized (a tiling layout) takes the
    // size; a fixed one keeps its own, which the protocol allows.
    bool resized = false;
    if (!p.fullscreen && !w->fixedSize && p.width > 0 && p.height > 0 &&
        (p.width != w->bufferWidth || p.height != w->bufferHeight)) {
        w->client.right = w->client.left + p.width;
        w->client.bottom = w->client.top + p.height;
        w->bufferWidth = p.width;
        w->bufferHeight = p.height;
        ResizeWindowGL(w);
        resized = true;
    }
    UpdateViewport(w, p.fullscreen);
    FrameConfigured(w);
    PresentPaint(w);
    Flush();

    const HWND h = w->handle;
    const RECT client = w->client;
    if (resized) InputWindowMoved(h, client);
    if (!WindowAlive(w)) return;
    if (first || resized) InputWindowExposed(h);
    if (!WindowAlive(w)) return;
    if (w->activated && !w->focused) {
        w->focused = true;
        // Activated again after the program minimised it: the user brought it back.
        if (w->minimized) {
            w->minimized = false;  // the confinement follows below
            InputWindowIconified(h, false);
            if (!WindowAlive(w)) return;
        }
        InputWindowFocus(h, true);
    } else if (!w->activated && w->focused) {
        w->focused = false;
        InputWindowFocus(h, false);
    }
    if (!WindowAlive(w)) return;
    UpdateIdleInhibit(w);
    UpdatePointerConfinement();
}

const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// Gives the window its xdg toplevel role as it is shown.
void CreateRole(Toplevel* w) {
    Connection& c = Conn();
    w->xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, w->surface);
    xdg_surface_add_listener(w->xdgSurface, &kSurfaceListener, w);
    w->toplevel = xdg_surface_get_toplevel(w->xdgSurface);
    xdg_toplevel_add_listener(w->toplevel, &kToplevelListener, w);
    xdg_toplevel_set_title(w->toplevel, AnsiToUtf8(w->title.c_str()).c_str());
    xdg_toplevel_set_app_id(w->toplevel, "oglw");
    w->configured = false;
    w->fullscreen = w->popup && CoversScreen(w);
    SetSizeLimits(w);
    if (w->fullscreen) xdg_toplevel_set_fullscreen(w->toplevel, nullptr);
    StartFrame(w);
    // The first commit carries no buffer: the compositor answers with the
    // first configure, and only then may one be attached.
    wl_surface_commit(w->surface);
    Flush();
}

// Takes the role away as the window is hidden: it leaves the screen.
void DestroyRole(Toplevel* w) {
    if (!w->xdgSurface) return;
    StopFrame(w);
    w->activated = false;
    w->focused = false;
    UpdateIdleInhibit(w);  // no longer in front: the inhibitor goes
    UpdatePointerConfinement();
    wl_surface_attach(w->surface, nullptr, 0, 0);
    wl_surface_commit(w->surface);
    xdg_toplevel_destroy(w->toplevel);
    xdg_surface_destroy(w->xdgSurface);
    w->toplevel = nullptr;
    w->xdgSurface = nullptr;
    w->configured = false;
    DropPending(w);
    Flush();
}

// The token asked for activating `data`'s window came: the window is activated with it.
void OnActivationToken(void* data, xdg_activation_token_v1* token, const char* name) {
    auto* w = static_cast<Toplevel*>(data);
    auto& all = S().activations;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const ActivationRequest& r) { return r.token == token; }),
              all.end());
    xdg_activation_token_v1_destroy(token);
    if (w && WindowAlive(w) && w->toplevel) xdg_activation_v1_activate(Conn().activation, name, w->surface);
}

const xdg_activation_token_v1_listener kTokenListener = {OnActivationToken};

}  // namespace

bool WindowAlive(const Toplevel* w) {
    const auto& all = S().windows;
    return w && std::find(all.begin(), all.end(), w) != all.end();
}

void ForEachWindow(const std::function<void(Toplevel*)>& fn) {
    for (Toplevel* w : std::vector<Toplevel*>(S().windows))
        if (WindowAlive(w)) fn(w);
}

void SurfaceToClient(const Toplevel* w, double sx, double sy, int* x, int* y) {
    *x = (int)(sx * w->bufferWidth / std::max(1, w->surfaceWidth));
    *y = (int)(sy * w->bufferHeight / std::max(1, w->surfaceHeight));
}

Toplevel* CreateWindow(const WindowDesc& desc) {
    Connection& c = Conn();
    if (!Connected()) return nullptr;
    auto* w = new Toplevel;
    w->handle = desc.handle;
    w->surface = wl_compositor_create_surface(c.compositor);
    if (!w->surface) {
        delete w;
        return nullptr;
    }
    w->role = SurfaceRole{SurfaceRole::Window, w};
    wl_surface_set_user_data(w->surface, &w->role);
    if (c.viewporter) w->viewport = wp_viewporter_get_viewport(c.viewporter, w->surface);
    w->style = desc.style;
    w->popup = (desc.style & WS_POPUP) && (desc.style & WS_CAPTION) != WS_CAPTION;
    w->fixedSize = !(desc.style & WS_THICKFRAME);
    w->title = desc.title ? desc.title : "";
    w->client = desc.client;
    w->bufferWidth = std::max(1, Width(desc.client));
    w->bufferHeight = std::max(1, Height(desc.client));
    w->surfaceWidth = w->bufferWidth;
    w->surfaceHeight = w->bufferHeight;
    S().windows.push_back(w);
    return w;
}

void DestroyWindow(Toplevel* w) {
    if (!WindowAlive(w)) return;
    // While the window is still whole: the input read for it is handled
    // (deferred) before its surfaces go.
    DispatchQueuedInput();
    auto& all = S().windows;
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (Connected()) {
        ForgetWindowInput(w);
        ForgetPaint(w);
        ReleaseWindowGL(w);
        DestroyRole(w);
        auto& requests = S().activations;
        for (ActivationRequest& r : requests)
            if (r.window == w) xdg_activation_token_v1_set_user_data(r.token, nullptr);
        if (w->viewport) wp_viewport_destroy(w->viewport);
        wl_surface_destroy(w->surface);
        Flush();
    }
    DropPending(w);
    delete w;
}

void DestroyAllWindows() {
    while (!S().windows.empty()) DestroyWindow(S().windows.back());
    for (ActivationRequest& r : S().activations) xdg_activation_token_v1_destroy(r.token);
    S().activations.clear();
}

void SetWindowTitle(Toplevel* w, const char* title) {
    if (!WindowAlive(w)) return;
    w->title = title ? title : "";
    if (w->toplevel) xdg_toplevel_set_title(w->toplevel, AnsiToUtf8(w->title.c_str()).c_str());
    FrameConfigured(w);  // our own frame shows the title
    Flush();
}

void SetWindowClientRect(Toplevel* w, const RECT& client) {
    if (!WindowAlive(w)) return;
    w->client = client;
    // An empty window (a full-screen one sent away) keeps its buffers: a
    // surface cannot be empty, and nothing is drawn into it meanwhile.
    if (Width(client) > 0 && Height(client) > 0 &&
        (Width(client) != w->bufferWidth || Height(client) != w->bufferHeight)) {
        w->bufferWidth = Width(client);
        w->bufferHeight = Height(client);
        SetSizeLimits(w);
        ResizeWindowGL(w);
    }
    ApplyFullscreen(w);
    UpdateViewport(w, w->fullscreen);
    FrameConfigured(w);
    Flush();
}

void ScreenChanged() {
    ForEachWindow([](Toplevel* w) {
        ApplyFullscreen(w);
        UpdateViewport(w, w->fullscreen);
    });
    Flush();
}

void ShowWindow(Toplevel* w, bool visible) {
    if (!WindowAlive(w) || w->shown == visible) return;
    w->shown = visible;
    if (visible) {
        w->minimized = false;
        CreateRole(w);
    } else {
        ForgetPaint(w);
        DestroyRole(w);
    }
}

void MinimizeWindow(Toplevel* w) {
    if (!WindowAlive(w)) return;
    w->minimized = true;
    if (w->toplevel) xdg_toplevel_set_minimized(w->toplevel);
    UpdatePointerConfinement();
    Flush();
}

// Nothing brings a minimised window back but the compositor; activating it
// is the request that comes closest.
void RestoreWindow(Toplevel* w) {
    if (!WindowAlive(w)) return;
    w->minimized = false;
    FocusWindow(w);
}

// Asks the compositor to activate the window, with the user's latest input
// as the reason; a compositor may refuse, as focus-stealing rules allow. A
// window being mapped needs no asking: new windows get the focus.
void FocusWindow(Toplevel* w) {
    Connection& c = Conn();
    if (!WindowAlive(w) || !w->toplevel || !w->configured || w->activated || !c.activation) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(c.activation);
    xdg_activation_token_v1_add_listener(token, &kTokenListener, w);
    const uint32_t serial = LastInputSerial();
    if (serial && c.seat) xdg_activation_token_v1_set_serial(token, serial, c.seat);
    xdg_activation_token_v1_set_surface(token, w->surface);
    xdg_activation_token_v1_commit(token);
    S().activations.push_back({token, w});
    Flush();
}

void SetWindowEnabled(Toplevel* w, bool enabled) {
    if (!WindowAlive(w)) return;
    w->enabled = enabled;
    UpdatePointerConfinement();
}

}  // namespace oglw::plat::wayland
