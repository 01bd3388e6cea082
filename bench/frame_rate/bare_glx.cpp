// The paddle-and-ball scene drawn by a bare Xlib + GLX program: the baseline
// the frame-rate benchmark holds paddleball against. No framework and no
// input devices; one window, one context and a loop that handles pending
// events, moves the ball, draws and swaps.
//
// The scene is the demo's, call for call: its clear colour and depth, its
// perspective set-up, the 800 x 600 overlay, the paddle and the ball as two
// 128 x 128 textured quads with the texture state set on each quad and the
// demo's blend function, the ball's steps and bounces and its flip on a
// pixel-exact hit. The paddle stays where an unmoved mouse leaves it, at the
// left. The banner font's display lists are made as the demo makes them, but
// the banner a hit shows is not drawn: with the paddle at rest the ball hits
// it on about one frame in seven thousand.
//
//   bare_glx [--fullscreen] [--config ID] [--child] [--glx-window]
//            [--arb-context] [--mipmaps] [--no-font] [--face-font]
//
// --fullscreen  an 800 x 600 window at (0, 0) marked full screen and above,
//               for an 800 x 600 screen; otherwise centred on the screen
// --config ID   draw with this GLX framebuffer configuration instead of the
//               one a plain request for RGB 8/8/8, depth 24, double-buffered
//               gets first
// --child       draw into a child window with the configuration's visual
//               inside a top-level window of the screen's default visual
// --glx-window  draw through a GLXWindow made with glXCreateWindow instead
//               of the X window itself
// --arb-context make the context with glXCreateContextAttribsARB asking for
//               the compatibility profile, instead of glXCreateNewContext
// --mipmaps     make the textures as the framework does (linear filtering,
//               driver-generated mipmaps) instead of plain nearest textures
// --no-font     leave the banner font's display lists out (scene.h says what
//               they cost Mesa)
// --face-font   make the banner font's lists from the face itself, as the
//               demo does at its start: fontconfig's match for Courier New,
//               FreeType's bold glyphs at 32 pixels (for the start-up bench)
// Run it from the folder that holds the demo's two pictures. Escape or the
// window's close box ends it.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bare_font.h"
#include "scene.h"

namespace {

using namespace bare_scene;

struct Options {
    bool fullScreen = false;
    int configId = 0;
    bool child = false;
    bool glxWindow = false;
    bool arbContext = false;
    bool mipmaps = false;
    bool font = true;
    bool faceFont = false;
};

GLXFBConfig ChooseConfig(Display* d, int screen, int wantedId) {
    int count = 0;
    GLXFBConfig chosen = nullptr;
    if (wantedId != 0) {
        GLXFBConfig* all = glXGetFBConfigs(d, screen, &count);
        for (int i = 0; i < count; ++i) {
            int id = 0;
            glXGetFBConfigAttrib(d, all[i], GLX_FBCONFIG_ID, &id);
            if (id == wantedId) chosen = all[i];
        }
        if (all) XFree(all);
        return chosen;
    }
    const int attributes[] = {GLX_X_RENDERABLE,
                              True,
                              GLX_DRAWABLE_TYPE,
                              GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_X_VISUAL_TYPE,
                              GLX_TRUE_COLOR,
                              GLX_RED_SIZE,
                              8,
                              GLX_GREEN_SIZE,
                              8,
                              GLX_BLUE_SIZE,
                              8,
                              GLX_DEPTH_SIZE,
                              24,
                              GLX_DOUBLEBUFFER,
                              True,
                              None};
    GLXFBConfig* configs = glXChooseFBConfig(d, screen, attributes, &count);
    if (configs && count > 0) chosen = configs[0];
    if (configs) XFree(configs);
    return chosen;
}

Cursor BlankCursor(Display* d, Window root) {
    char bits[1] = {0};
    Pixmap pixmap = XCreateBitmapFromData(d, root, bits, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(d, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(d, pixmap);
    return cursor;
}

// The top-level window as paddleball makes it: centred, or at (0, 0) marked
// full screen and above; no frame decorations in full screen; the pointer
// hidden over it.
Window MakeTopLevel(Display* d, int screen, const Options& options, Visual* visual, int depth, Colormap colormap) {
    const Window root = RootWindow(d, screen);
    const int x = options.fullScreen ? 0 : (DisplayWidth(d, screen) - kWidth) / 2;
    const int y = options.fullScreen ? 0 : (DisplayHeight(d, screen) - kHeight) / 2;
    XSetWindowAttributes attrs{};
    attrs.event_mask = StructureNotifyMask | KeyPressMask | ExposureMask | FocusChangeMask;
    attrs.background_pixel = BlackPixel(d, screen);
    attrs.border_pixel = 0;
    unsigned long mask = CWEventMask | CWBackPixel | CWBorderPixel;
    if (colormap) {
        attrs.colormap = colormap;
        mask |= CWColormap;
    }
    const Window w = XCreateWindow(d, root, x, y, kWidth, kHeight, 0, depth, InputOutput, visual, mask, &attrs);
    XStoreName(d, w, "bare GLX");
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    if (options.fullScreen) {
        Atom states[2] = {XInternAtom(d, "_NET_WM_STATE_ABOVE", False),
                          XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)};
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)states, 2);
        Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
        unsigned long hints[5] = {2, 0, 0, 0, 0};  // decorations: none
        XChangeProperty(d, w, motif, motif, 32, PropModeReplace, (unsigned char*)hints, 5);
    }
    XDefineCursor(d, w, BlankCursor(d, root));
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseSwitches(argc, argv,
                       {{"--fullscreen", &options.fullScreen},
                        {"--config", nullptr, true, &options.configId},
                        {"--child", &options.child},
                        {"--glx-window", &options.glxWindow},
                        {"--arb-context", &options.arbContext},
                        {"--mipmaps", &options.mipmaps},
                        {"--no-font", &options.font, false},
                        {"--face-font", &options.faceFont}}))
        return 2;
    Scene scene;
    if (!LoadPictures("bare_glx", &scene)) return 1;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_glx: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    GLXFBConfig config = ChooseConfig(d, screen, options.configId);
    XVisualInfo* visual = config ? glXGetVisualFromFBConfig(d, config) : nullptr;
    if (!visual) {
        std::fprintf(stderr, "bare_glx: no such GLX configuration\n");
        return 1;
    }
    const Window root = RootWindow(d, screen);
    const Colormap colormap = XCreateColormap(d, root, visual->visual, AllocNone);
    Window top, target;
    if (options.child) {
        top = MakeTopLevel(d, screen, options, CopyFromParent, CopyFromParent, 0);
        XSetWindowAttributes attrs{};
        attrs.colormap = colormap;
        attrs.border_pixel = 0;
        attrs.background_pixmap = None;
        attrs.event_mask = ExposureMask;
        target = XCreateWindow(d, top, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attrs);
        XMapWindow(d, target);
    } else {
        top = MakeTopLevel(d, screen, options, visual->visual, visual->depth, colormap);
        target = top;
    }
    XFree(visual);
    XMapRaised(d, top);

    GLXContext context = nullptr;
    if (options.arbContext) {
        auto create =
            (PFNGLXCREATECONTEXTATTRIBSARBPROC)glXGetProcAddressARB((const GLubyte*)"glXCreateContextAttribsARB");
        const int attributes[] = {GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, None};
        if (create) context = create(d, config, nullptr, True, attributes);
    } else {
        context = glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True);
    }
    GLXDrawable drawable = target;
    if (options.glxWindow) drawable = glXCreateWindow(d, config, target, nullptr);
    if (!context || !glXMakeContextCurrent(d, drawable, drawable, context)) {
        std::fprintf(stderr, "bare_glx: no GL context\n");
        return 1;
    }
    // No waiting for the vertical retrace, where the screen offers the choice.
    const char* glx = glXQueryExtensionsString(d, screen);
    if (HasWord(glx, "GLX_EXT_swap_control")) {
        auto set = (PFNGLXSWAPINTERVALEXTPROC)glXGetProcAddressARB((const GLubyte*)"glXSwapIntervalEXT");
        if (set) set(d, drawable, 0);
    } else if (HasWord(glx, "GLX_MESA_swap_control")) {
        auto set = (int (*)(unsigned))glXGetProcAddressARB((const GLubyte*)"glXSwapIntervalMESA");
        if (set) set(0);
    }
    SetUpScene(&scene, options.mipmaps, options.font && !options.faceFont);
    if (options.faceFont && MakeBitmapFont("Courier New", 32, true) == 0) {
        std::fprintf(stderr, "bare_glx: no font\n");
        return 1;
    }

    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    for (bool running = true; running;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) running = false;
            if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) running = false;
        }
        DrawFrame(&scene);
        glXSwapBuffers(d, drawable);
    }
    glXMakeContextCurrent(d, None, None, nullptr);
    if (drawable != target) glXDestroyWindow(d, drawable);
    glXDestroyContext(d, context);
    XDestroyWindow(d, top);
    XCloseDisplay(d);
    return 0;
}
