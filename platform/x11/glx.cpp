// OpenGL through GLX: the window-capable RGBA configs, a GL child window
// per top-level window, contexts, swaps, the swap interval and entry points.
#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "shared/extension_words.h"
#include "shared/failure_trace.h"
#include "x11.h"

namespace oglw::plat::x11 {
namespace {

int Attrib(GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(Conn().display, config, attribute, &value);
    return value;
}

// The configs a window can take: RGBA, window-capable, with a TrueColor
// visual. A DirectColor visual's colours pass through a colormap the program
// would have to fill, which Win32 has no way to ask for; Mesa offers each
// config on both kinds of visual. Every other property is left open, so
// that the list holds stereo, single-buffered and slow configs too.
// clang-format off
constexpr int kWindowConfigs[] = {
    GLX_X_RENDERABLE,     True,
    GLX_DRAWABLE_TYPE,    GLX_WINDOW_BIT,
    GLX_RENDER_TYPE,      GLX_RGBA_BIT,
    GLX_X_VISUAL_TYPE,    GLX_TRUE_COLOR,
    GLX_DOUBLEBUFFER,     (int)GLX_DONT_CARE,
    GLX_STEREO,           (int)GLX_DONT_CARE,
    GLX_CONFIG_CAVEAT,    (int)GLX_DONT_CARE,
    GLX_TRANSPARENT_TYPE, (int)GLX_DONT_CARE,
    None,
};
// clang-format on

using ConfigSet = std::unordered_set<GLXFBConfig>;

// The window configs that also meet `attribute` at `value` (a size at
// least, a mode exactly), by one call of the library's matching.
ConfigSet Meeting(int attribute, int value) {
    std::vector<int> wanted;
    for (size_t i = 0; kWindowConfigs[i] != None; i += 2)
        if (kWindowConfigs[i] != attribute) wanted.insert(wanted.end(), {kWindowConfigs[i], kWindowConfigs[i + 1]});
    wanted.insert(wanted.end(), {attribute, value, None});
    int count = 0;
    GLXFBConfig* found = glXChooseFBConfig(Conn().display, Conn().screen, wanted.data(), &count);
    ConfigSet set(found, found + (found ? count : 0));
    if (found) XFree(found);
    return set;
}

// The seam's description of a GLX framebuffer config. Each attribute asked
// of one config costs a search of the whole list in the client library and
// a process-id check (a system call) in the GL dispatch library, so the
// modes and the sizes that are zero are sorted out by a few matching calls,
// one pass over the list each, and only the rest is asked config by config
// (Mesa's 210 window configs on Xvfb: half the time of asking all).
class Describer {
public:
    Describer()
        : doubled_(Meeting(GLX_DOUBLEBUFFER, True)),
          stereo_(Meeting(GLX_STEREO, True)),
          slow_(Meeting(GLX_CONFIG_CAVEAT, GLX_SLOW_CONFIG)),
          alpha_(Meeting(GLX_ALPHA_SIZE, 1)),
          depth_(Meeting(GLX_DEPTH_SIZE, 1)),
          stencil_(Meeting(GLX_STENCIL_SIZE, 1)),
          accum_(AnyAccumulation()),
          multisampled_(Meeting(GLX_SAMPLE_BUFFERS, 1)) {}

    GLConfig Describe(GLXFBConfig c) const {
        GLConfig g;
        g.id = Attrib(c, GLX_FBCONFIG_ID);
        g.redBits = Attrib(c, GLX_RED_SIZE);
        g.greenBits = Attrib(c, GLX_GREEN_SIZE);
        g.blueBits = Attrib(c, GLX_BLUE_SIZE);
        g.alphaBits = Has(alpha_, c) ? Attrib(c, GLX_ALPHA_SIZE) : 0;
        g.colorBits = StoredColorBits(g.redBits, g.greenBits, g.blueBits, g.alphaBits);
        g.depthBits = Has(depth_, c) ? Attrib(c, GLX_DEPTH_SIZE) : 0;
        g.stencilBits = Has(stencil_, c) ? Attrib(c, GLX_STENCIL_SIZE) : 0;
        if (Has(accum_, c))
            g.accumBits = Attrib(c, GLX_ACCUM_RED_SIZE) + Attrib(c, GLX_ACCUM_GREEN_SIZE) +
                          Attrib(c, GLX_ACCUM_BLUE_SIZE) + Attrib(c, GLX_ACCUM_ALPHA_SIZE);
        g.samples = Has(multisampled_, c) ? Attrib(c, GLX_SAMPLES) : 0;
        g.doubleBuffer = Has(doubled_, c);
        g.stereo = Has(stereo_, c);
        g.drawToWindow = true;
        g.accelerated = !Has(slow_, c);
        return g;
    }

private:
    static bool Has(const ConfigSet& set, GLXFBConfig c) { return set.count(c) != 0; }

    static ConfigSet AnyAccumulation() {
        ConfigSet any;
        for (int channel : {GLX_ACCUM_RED_SIZE, GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE})
            any.merge(Meeting(channel, 1));
        return any;
    }

    ConfigSet doubled_, stereo_, slow_, alpha_, depth_, stencil_, accum_, multisampled_;
};

// Asks for the screen's configs and describes the usable ones, once per
// connection: a server's list does not change while the connection lasts.
// The library's own matching sorts out the usable configs (one call) and
// only those are described. They keep the order of the screen's
// list, which the pixel formats' numbers and the closest match's ties follow.
void LoadConfigs() {
    GLState& gl = S().gl;
    if (gl.all || !Conn().display) return;
    gl.all = glXGetFBConfigs(Conn().display, Conn().screen, &gl.count);
    const ConfigSet wanted = Meeting(GLX_X_RENDERABLE, True);  // the window configs themselves
    if (wanted.empty()) return;
    const Describer describer;
    for (int i = 0; i < gl.count; ++i)
        if (wanted.count(gl.all[i])) gl.usable.emplace_back(gl.all[i], describer.Describe(gl.all[i]));
}

GLXFBConfig FindConfig(int id) {
    LoadConfigs();
    for (const auto& [fb, described] : S().gl.usable)
        if (described.id == id) return fb;
    return nullptr;
}

// What the screen's GLX offers (not the client library's list, which names
// everything the library could do with some server).
bool ScreenHasExtension(const char* name) {
    return Conn().display && HasWord(glXQueryExtensionsString(Conn().display, Conn().screen), name);
}

// GL names are the core's to judge; a GLX name with a vendor suffix needs
// that vendor's GLX extension on the screen.
bool DriverHasEntryPoint(std::string_view name) {
    if (name.substr(0, 3) != "glX") return true;
    const std::string_view suffix = VendorSuffix(name);
    if (suffix.empty()) return true;
    const char* glx = glXQueryExtensionsString(Conn().display, Conn().screen);
    return glx && std::string_view(glx).find("GLX_" + std::string(suffix) + "_") != std::string_view::npos;
}

}  // namespace

int GLConfigs(GLConfig* configs, int capacity) {
    LoadConfigs();
    const auto& usable = S().gl.usable;
    const int n = (int)usable.size();
    for (int i = 0; i < n && i < capacity && configs; ++i) configs[i] = usable[(size_t)i].second;
    return n;
}

bool SetWindowGLConfig(Toplevel* w, const GLConfig& config) {
    if (!w) return false;
    if (w->glwindow) return w->glConfigId == config.id;  // a window's format is fixed once set
    GLXFBConfig fb = FindConfig(config.id);
    if (!fb) {
        TraceFailure("glXGetFBConfigs: no config 0x%x on the screen", config.id);
        return false;
    }
    Display* d = Conn().display;
    XVisualInfo* visual = glXGetVisualFromFBConfig(d, fb);
    if (!visual) {
        TraceFailure("glXGetVisualFromFBConfig(0x%x): no visual", config.id);
        return false;
    }
    XSetWindowAttributes attrs{};
    attrs.colormap = XCreateColormap(d, w->xwindow, visual->visual, AllocNone);
    attrs.border_pixel = 0;
    attrs.background_pixmap = None;
    attrs.event_mask = ExposureMask;  // it covers the client area: the parent sees no Expose
    const int width = std::max(1, (int)(w->client.right - w->client.left));
    const int height = std::max(1, (int)(w->client.bottom - w->client.top));
    ::Window child = 0;
    GLXWindow glx = 0;
    const bool ok = Trapped([&] {
        child = XCreateWindow(d, w->xwindow, 0, 0, width, height, 0, visual->depth, InputOutput, visual->visual,
                              CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attrs);
        XMapWindow(d, child);
        glx = glXCreateWindow(d, fb, child, nullptr);
    });
    XFree(visual);
    if (!ok || !child || !glx) {
        TraceFailure("glXCreateWindow(0x%x): no GL window", config.id);
        if (glx) glXDestroyWindow(d, glx);
        if (child) XDestroyWindow(d, child);
        XFreeColormap(d, attrs.colormap);
        return false;
    }
    w->glwindow = child;
    w->glxwindow = glx;
    w->glColormap = attrs.colormap;
    w->glConfigId = config.id;
    UpdatePointerConfinement();
    return true;
}

void ReleaseWindowGL(Toplevel* w) {
    if (!w || !w->glwindow) return;
    Display* d = Conn().display;
    if (glXGetCurrentDrawable() == w->glxwindow) glXMakeContextCurrent(d, None, None, nullptr);
    glXDestroyWindow(d, w->glxwindow);
    XDestroyWindow(d, w->glwindow);
    XFreeColormap(d, w->glColormap);
    w->glwindow = 0;
    w->glxwindow = 0;
    w->glColormap = 0;
    UpdatePointerConfinement();
}

Context* CreateContext(Toplevel*, const GLConfig& config) {
    GLXFBConfig fb = FindConfig(config.id);
    if (!fb) return nullptr;
    Display* d = Conn().display;
    GLXContext context = nullptr;
    if (ScreenHasExtension("GLX_ARB_create_context")) {
        auto create =
            (PFNGLXCREATECONTEXTATTRIBSARBPROC)glXGetProcAddressARB((const GLubyte*)"glXCreateContextAttribsARB");
        std::vector<int> attribs;
        if (ScreenHasExtension("GLX_ARB_create_context_profile"))
            attribs = {GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB};
        attribs.push_back(None);
        if (create) Trapped([&] { context = create(d, fb, nullptr, True, attribs.data()); });
    }
    if (!context) Trapped([&] { context = glXCreateNewContext(d, fb, GLX_RGBA_TYPE, nullptr, True); });
    if (!context) {
        TraceFailure("glXCreateNewContext(0x%x): no context", config.id);
        return nullptr;
    }
    auto* c = new Context{context, config.id};
    S().gl.contexts.push_back(c);
    return c;
}

void DestroyContext(Context* c) {
    if (!c) return;
    auto& all = S().gl.contexts;
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
    if (Conn().display && !Conn().lost) {
        if (glXGetCurrentContext() == c->context) glXMakeContextCurrent(Conn().display, None, None, nullptr);
        glXDestroyContext(Conn().display, c->context);
    }
    delete c;
}

bool MakeCurrent(Toplevel* w, Context* c) {
    Display* d = Conn().display;
    if (!d || Conn().lost) return false;
    if (!w && !c) return glXMakeContextCurrent(d, None, None, nullptr) == True;
    if (!w || !c || !w->glxwindow) return false;
    Bool made = False;
    const bool ok = Trapped([&] { made = glXMakeContextCurrent(d, w->glxwindow, w->glxwindow, c->context); });
    if (ok && made == True) return true;
    TraceFailure("glXMakeContextCurrent(0x%lx): failed", (unsigned long)w->glxwindow);
    return false;
}

void SwapBuffers(Toplevel* w) {
    if (w && w->glxwindow && !Conn().lost) glXSwapBuffers(Conn().display, w->glxwindow);
}

bool SwapControlSupported() {
    return ScreenHasExtension("GLX_EXT_swap_control") || ScreenHasExtension("GLX_MESA_swap_control");
}

// The interval is set, never read back: asking Mesa for GLX_SWAP_INTERVAL_EXT
// of a drawable was seen to crash it.
bool SetSwapInterval(Toplevel* w, int interval) {
    if (!w || !w->glxwindow || interval < 0) return false;
    if (ScreenHasExtension("GLX_EXT_swap_control")) {
        auto set = (PFNGLXSWAPINTERVALEXTPROC)glXGetProcAddressARB((const GLubyte*)"glXSwapIntervalEXT");
        if (!set) return false;
        return Trapped([&] { set(Conn().display, w->glxwindow, interval); });
    }
    if (ScreenHasExtension("GLX_MESA_swap_control")) {
        auto set = (PFNGLXSWAPINTERVALMESAPROC)glXGetProcAddressARB((const GLubyte*)"glXSwapIntervalMESA");
        return set && set((unsigned)interval) == 0;
    }
    return false;
}

void* GLProcAddress(const char* name) {
    if (!name || !*name || !DriverHasEntryPoint(name)) return nullptr;
    return (void*)glXGetProcAddressARB((const GLubyte*)name);
}

void ReleaseGL() {
    if (Conn().display && !Conn().lost) {
        glXMakeContextCurrent(Conn().display, None, None, nullptr);
        for (Context* c : S().gl.contexts) {
            glXDestroyContext(Conn().display, c->context);
            delete c;
        }
    }
    S().gl.contexts.clear();
    if (S().gl.all) XFree(S().gl.all);
    S().gl = GLState{};
}

}  // namespace oglw::plat::x11
