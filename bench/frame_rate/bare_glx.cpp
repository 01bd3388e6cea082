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
// left. The banner a hit shows is not drawn: with the paddle at rest the
// ball hits it on about one frame in seven thousand.
//
//   bare_glx [--fullscreen] [--config ID] [--child] [--glx-window]
//            [--arb-context] [--mipmaps]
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

#ifndef GL_GENERATE_MIPMAP_HINT_SGIS
#define GL_GENERATE_MIPMAP_HINT_SGIS 0x8192
#endif
#ifndef GL_GENERATE_MIPMAP
#define GL_GENERATE_MIPMAP 0x8191
#endif

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kTextureSize = 128;
constexpr int kPaddleRow = 550;
constexpr float kOverlayScale = 0.001f;

struct Options {
    bool fullScreen = false;
    int configId = 0;
    bool child = false;
    bool glxWindow = false;
    bool arbContext = false;
    bool mipmaps = false;
};

// A picture as 32-bit pixels, red in the low byte, bottom row first, and
// its opacity mask, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> mask;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// The demo's pictures: uncompressed 24- or 32-bit BMP files, bottom-up, with
// magenta as the transparent colour.
bool LoadPicture(const char* path, Picture* picture) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = Le(b, 10, 4);
    const int width = int(Le(b, 18, 4)), height = int(Le(b, 22, 4));
    const int bytesPerPixel = int(Le(b, 28, 2)) / 8;
    if (width < 1 || height < 1 || width > kTextureSize || height > kTextureSize ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    const size_t pitch = (size_t(width) * size_t(bytesPerPixel) + 3) / 4 * 4;
    if (offset + pitch * size_t(height) > b.size()) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(size_t(width) * size_t(height));
    picture->mask.resize(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t at = offset + size_t(r) * pitch + size_t(c) * size_t(bytesPerPixel);
            const uint32_t rgb = uint32_t(b[at + 2]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at]) << 16;
            const bool keyed = rgb == 0xFF00FF;
            picture->pixels[size_t(r) * size_t(width) + size_t(c)] = keyed ? 0 : rgb | 0xFF000000u;
            picture->mask[size_t(height - 1 - r) * size_t(width) + size_t(c)] = keyed ? 0 : 1;
        }
    }
    return true;
}

// The picture in the top rows of a 128 x 128 texture, the rest transparent.
GLuint MakeTexture(const Picture& picture, bool mipmaps) {
    std::vector<uint32_t> block(size_t(kTextureSize) * kTextureSize, 0);
    for (int r = 0; r < picture.height; ++r)
        std::memcpy(&block[size_t(kTextureSize - picture.height + r) * kTextureSize],
                    &picture.pixels[size_t(r) * size_t(picture.width)], size_t(picture.width) * 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    if (mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    glDisable(GL_TEXTURE_2D);
    return name;
}

struct Sprite {
    Picture picture;
    GLuint texture = 0;
    int x = 0, y = 0;
};

// Whether an opaque pixel of one sprite lies on an opaque pixel of the other.
bool Collide(const Sprite& a, const Sprite& b) {
    if (a.x == b.x && a.y == b.y) return true;
    const int left = std::max(a.x, b.x), right = std::min(a.x + a.picture.width, b.x + b.picture.width);
    const int top = std::max(a.y, b.y), bottom = std::min(a.y + a.picture.height, b.y + b.picture.height);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            if (a.picture.mask[size_t((row - a.y) * a.picture.width + (column - a.x))] &
                b.picture.mask[size_t((row - b.y) * b.picture.width + (column - b.x))])
                return true;
    return false;
}

void MoveAndBounce(int* position, int* step, int limit) {
    *position += *step;
    if (*position >= limit) {
        *position = limit;
        *step = -*step;
    } else if (*position <= 0) {
        *position = 0;
        *step = -*step;
    }
}

// One quad with the texture state set on it, as every sprite is drawn.
void DrawQuad(const Sprite& sprite) {
    const float s = float(kTextureSize) * kOverlayScale;
    glPushMatrix();
    glTranslatef(float(sprite.x) * kOverlayScale, float(sprite.y) * kOverlayScale, -1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, s, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(s, s, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(s, 0.0f, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void DrawScene(const Sprite& paddle, const Sprite& ball) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(float(kWidth) * kOverlayScale), double(float(kHeight) * kOverlayScale), 0.0, 0.1, 100.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawQuad(paddle);
    DrawQuad(ball);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The demo's fixed state: its perspective projection and what DemoInit sets.
void SetUpState(bool generateMipmapHint) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double halfHeight = double(0.005f);
    const double halfWidth = halfHeight * (double(kWidth) / double(kHeight));
    glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.01, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.2f, 0.25f, 0.3f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    if (generateMipmapHint) glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
}

bool HasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = list ? std::strstr(list, word) : nullptr; p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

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

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fullscreen") {
            options->fullScreen = true;
        } else if (a == "--child") {
            options->child = true;
        } else if (a == "--glx-window") {
            options->glxWindow = true;
        } else if (a == "--arb-context") {
            options->arbContext = true;
        } else if (a == "--mipmaps") {
            options->mipmaps = true;
        } else if (a == "--config" && i + 1 < argc) {
            options->configId = int(std::strtol(argv[++i], nullptr, 0));
        } else {
            std::fprintf(stderr, "usage: %s [--fullscreen] [--config ID] [--child] [--glx-window] [--arb-context] [--mipmaps]\n", argv[0]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    Sprite paddle, ball;
    if (!LoadPicture("paddle_small.bmp", &paddle.picture) || !LoadPicture("Ball1.bmp", &ball.picture)) {
        std::fprintf(stderr, "bare_glx: run it from the folder of paddle_small.bmp and Ball1.bmp\n");
        return 1;
    }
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
    SetUpState(HasWord((const char*)glGetString(GL_EXTENSIONS), "GL_SGIS_generate_mipmap"));
    paddle.texture = MakeTexture(paddle.picture, options.mipmaps);
    ball.texture = MakeTexture(ball.picture, options.mipmaps);
    paddle.x = 0;  // where the demo's paddle stands while the mouse does not move
    paddle.y = kPaddleRow;
    int stepX = 4, stepY = 3;

    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    for (bool running = true; running;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) running = false;
            if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) running = false;
        }
        MoveAndBounce(&ball.x, &stepX, kWidth - ball.picture.width);
        MoveAndBounce(&ball.y, &stepY, kHeight - ball.picture.height);
        DrawScene(paddle, ball);
        if (Collide(paddle, ball)) stepY = -stepY;
        glXSwapBuffers(d, drawable);
    }
    glXMakeContextCurrent(d, None, None, nullptr);
    if (drawable != target) glXDestroyWindow(d, drawable);
    glXDestroyContext(d, context);
    XDestroyWindow(d, top);
    XCloseDisplay(d);
    return 0;
}
