// The paddle-and-ball scene drawn by a bare Wayland + EGL program: the
// baseline the frame-rate benchmark holds paddleball's native Wayland
// backend against, as bare_glx is on X11. No framework, no input devices, no
// window frame; one xdg-shell window of 800 x 600, one context and a loop
// that reads and dispatches the events there are, draws the demo's scene (scene.h) and swaps.
//
//   bare_egl_wayland [--alpha] [--vsync] [--mipmaps] [--no-font]
//
// --alpha    RGBA 8/8/8/8, else RGB 8/8/8 without alpha (paddleball's
//            choice); both with a 24-bit depth buffer
// --vsync    swap interval 1: EGL waits for the compositor's frame callback
//            in each swap; otherwise 0
// --mipmaps  the textures made as the framework makes them (scene.h)
// --no-font  without the banner font's display lists (scene.h)
// Run it from the folder that holds the demo's two pictures. The compositor's
// close request ends it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <poll.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "scene.h"
#include "xdg-shell-client-protocol.h"

namespace {

using namespace bare_scene;

struct Options {
    bool alpha = false;
    bool vsync = false;
    bool mipmaps = false;
    bool font = true;
};

struct Globals {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* wmBase = nullptr;
    bool configured = false;
    bool closed = false;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        g->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        g->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    (void)version;
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {OnPing};

void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Globals*>(data)->configured = true;
}
const xdg_surface_listener kXdgSurface = {OnSurfaceConfigure};

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnToplevelClose(void* data, xdg_toplevel*) { static_cast<Globals*>(data)->closed = true; }
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                         OnToplevelCapabilities};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseSwitches(argc, argv,
                       {{"--alpha", &options.alpha},
                        {"--vsync", &options.vsync},
                        {"--mipmaps", &options.mipmaps},
                        {"--no-font", &options.font, false}}))
        return 2;
    Scene scene;
    if (!LoadPictures("bare_egl_wayland", &scene)) return 1;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_egl_wayland: no Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &g);
    wl_display_roundtrip(display);
    if (!g.compositor || !g.wmBase) {
        std::fprintf(stderr, "bare_egl_wayland: the compositor offers no xdg-shell\n");
        return 1;
    }
    xdg_wm_base_add_listener(g.wmBase, &kWmBase, &g);
    wl_surface* surface = wl_compositor_create_surface(g.compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(g.wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &kXdgSurface, &g);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, &g);
    xdg_toplevel_set_title(toplevel, "bare EGL");
    xdg_toplevel_set_min_size(toplevel, kWidth, kHeight);
    xdg_toplevel_set_max_size(toplevel, kWidth, kHeight);
    wl_surface_commit(surface);
    while (!g.configured && wl_display_dispatch(display) >= 0) {
    }

    EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "bare_egl_wayland: no EGL on the display\n");
        return 1;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_ALPHA_SIZE, options.alpha ? 8 : 0, EGL_DEPTH_SIZE, 24, EGL_NONE};
    // EGL sorts deeper colours first: the first with exactly 8 bits a
    // channel is the one a program asking for RGB 8/8/8 means.
    EGLConfig configs[64];
    EGLint count = 0;
    EGLConfig config = nullptr;
    eglChooseConfig(egl, attributes, configs, 64, &count);
    for (EGLint i = 0; i < count && !config; ++i) {
        EGLint red = 0, alpha = 0;
        eglGetConfigAttrib(egl, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(egl, configs[i], EGL_ALPHA_SIZE, &alpha);
        if (red == 8 && alpha == (options.alpha ? 8 : 0)) config = configs[i];
    }
    if (!config) {
        std::fprintf(stderr, "bare_egl_wayland: no such EGL configuration\n");
        return 1;
    }
    wl_egl_window* window = wl_egl_window_create(surface, kWidth, kHeight);
    EGLSurface eglSurface = eglCreateWindowSurface(egl, config, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
    EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, nullptr);
    if (eglSurface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(egl, eglSurface, eglSurface, context)) {
        std::fprintf(stderr, "bare_egl_wayland: no GL context\n");
        return 1;
    }
    eglSwapInterval(egl, options.vsync ? 1 : 0);
    SetUpScene(&scene, options.mipmaps, options.font);

    // Events are read when they are there, never waited for, as a game's
    // loop reads them.
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    while (!g.closed) {
        wl_display_flush(display);
        if (wl_display_prepare_read(display) == 0) {
            if (poll(&socket, 1, 0) > 0)
                wl_display_read_events(display);
            else
                wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) break;
        DrawFrame(&scene);
        eglSwapBuffers(egl, eglSurface);
    }
    eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl, context);
    eglDestroySurface(egl, eglSurface);
    wl_egl_window_destroy(window);
    eglTerminate(egl);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(xdgSurface);
    wl_surface_destroy(surface);
    wl_display_disconnect(display);
    return 0;
}
