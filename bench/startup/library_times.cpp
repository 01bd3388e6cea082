// Times the calls a program makes into the libraries behind it (GLX, GL,
// fontconfig, FreeType, and the Xlib and RandR calls that wait for the X
// server), from outside the program:
// loaded with LD_PRELOAD before the frame counter, it stands in front of
// each call it knows, passes it on, and notes when it began and ended. At
// the second buffer swap it writes every call it noted to OGLW_BENCH_CALLS,
// one "call<TAB>function<TAB>begin<TAB>end" line each, in microseconds of
// CLOCK_MONOTONIC: with the program's own start-up steps on the same clock,
// each step's time splits into the libraries' and the rest. A call made from
// inside another timed call is part of the outer one.
#include <GL/gl.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#undef min
#undef max
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// One noted call. The name is held as a bare pointer, not copied; every caller passes a string
// literal, so it stays readable for as long as this library is loaded.
struct Call {
    const char* function;
    // Both come from NowMicros, so a call shorter than a microsecond can have the same begin and
    // end.
    long long begin, end;
};

// The calls noted so far. An entry is added when its call ends, so a call still running when the
// list is written is not in it.
struct Log {
    std::vector<Call> calls;
    // Set once by Write and never cleared; from then on Timed adds nothing more.
    bool written = false;
    // Room for 65536 calls is taken at once, so that up to that number no append has to move the
    // list while the program is being timed.
    Log() { calls.reserve(1 << 16); }
};
// Built on first use instead of at load time, so a call that arrives before this library's own
// static objects are set up still finds a log.
Log& TheLog() {
    static Log* log = new Log;  // never destroyed: calls may come during exit
    return *log;
}

// Whole microseconds, with the remainder of the nanoseconds dropped: 12 s and 345678 ns give
// 12000000 + 345 = 12000345. The seconds are widened before the multiplication, so the product is
// worked out in long long whatever the width of time_t.
long long NowMicros() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

// How many Timed objects are alive on this thread. It is kept per thread so that a call on one
// thread does not count as nested because another thread is inside a timed call.
thread_local int depth = 0;

// Notes one call from its start to its end, unless it is inside another.
class Timed {
public:
    // The count goes up for every call, but the clock is read just for the outermost. If a timed
    // function reaches another timed one, the first sees 0 and takes the time, the second sees 1
    // and stores -1.
    explicit Timed(const char* function) : function_(function), begin_(depth++ == 0 ? NowMicros() : -1) {}
    // Runs when the wrapper returns, after the real function has given its result, so the time
    // spans the whole of the real call.
    ~Timed() {
        // Lowered for nested calls too, matching the constructor; otherwise the count would never
        // return to 0 and later calls would all pass for nested ones.
        --depth;
        // The end time is read while the entry is being put together, before the append, so the
        // append is not part of this call's time.
        if (begin_ >= 0 && !TheLog().written) TheLog().calls.push_back({function_, begin_, NowMicros()});
    }

private:
    const char* function_;
    // Start in microseconds, or -1 for a nested call, which the destructor then leaves out.
    long long begin_;
};

// Writes the log to the file once; glXSwapBuffers decides when.
void Write() {
    Log& log = TheLog();
    if (log.written) return;
    // Set before the path is looked at, so noting stops here even if there is no file to write,
    // and a failed open is not tried again.
    log.written = true;
    const char* path = std::getenv("OGLW_BENCH_CALLS");
    // An unset or empty variable means no file. An existing file is overwritten.
    FILE* f = path && *path ? std::fopen(path, "w") : nullptr;
    if (!f) return;
    for (const Call& c : log.calls) std::fprintf(f, "call\t%s\t%lld\t%lld\n", c.function, c.begin, c.end);
    std::fclose(f);
}

// Finds the definition of a function that comes after this library in the search order: the real
// one, or that of another preloaded library behind this one. An ordinary lookup could find the
// wrapper itself, which would then call itself without end.
template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Defines an exported wrapper under the real function's unmangled name, which is what lets the
// program's calls land here. The real function is looked up once, on the first call, and before
// Timed starts, so the lookup is not counted. Its pointer type is taken from the library's own
// header. `args` brings its own parentheses, and `return` serves void functions as well.
#define TIMED(ret, name, params, args)                                   \
    extern "C" __attribute__((visibility("default"))) ret name params {           \
        static const auto next = Next<decltype(&::name)>(#name);                  \
        Timed timed(#name);                                                       \
        return next args;                                                         \
    }

// clang-format off
TIMED(GLXFBConfig*, glXGetFBConfigs, (Display* d, int s, int* n), (d, s, n))
TIMED(GLXFBConfig*, glXChooseFBConfig, (Display* d, int s, const int* a, int* n), (d, s, a, n))
TIMED(int, glXGetFBConfigAttrib, (Display* d, GLXFBConfig c, int a, int* v), (d, c, a, v))
TIMED(XVisualInfo*, glXGetVisualFromFBConfig, (Display* d, GLXFBConfig c), (d, c))
TIMED(GLXContext, glXCreateNewContext, (Display* d, GLXFBConfig c, int t, GLXContext s, Bool r), (d, c, t, s, r))
TIMED(GLXWindow, glXCreateWindow, (Display* d, GLXFBConfig c, Window w, const int* a), (d, c, w, a))
TIMED(Bool, glXMakeContextCurrent, (Display* d, GLXDrawable w, GLXDrawable r, GLXContext c), (d, w, r, c))
TIMED(Bool, glXMakeCurrent, (Display* d, GLXDrawable w, GLXContext c), (d, w, c))
TIMED(const char*, glXQueryExtensionsString, (Display* d, int s), (d, s))
TIMED(void, glTexImage2D, (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum y, const void* p), (t, l, i, w, h, b, f, y, p))
TIMED(void, glNewList, (GLuint l, GLenum m), (l, m))
TIMED(void, glEndList, (), ())
TIMED(void, glBitmap, (GLsizei w, GLsizei h, GLfloat x, GLfloat y, GLfloat a, GLfloat b, const GLubyte* p), (w, h, x, y, a, b, p))
TIMED(void, glEnd, (), ())
TIMED(void, glClear, (GLbitfield m), (m))
TIMED(void, glFinish, (), ())
TIMED(void, glBegin, (GLenum a), (a))
TIMED(void, glBindTexture, (GLenum a, GLuint b), (a, b))
TIMED(void, glBlendFunc, (GLenum a, GLenum b), (a, b))
TIMED(void, glCallLists, (GLsizei a, GLenum b, const void* c), (a, b, c))
TIMED(void, glClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
TIMED(void, glClearDepth, (GLclampd a), (a))
TIMED(void, glColor3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
TIMED(void, glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
TIMED(void, glColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))
TIMED(void, glDisable, (GLenum a), (a))
TIMED(void, glEnable, (GLenum a), (a))
TIMED(void, glDrawBuffer, (GLenum a), (a))
TIMED(void, glFrustum, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f), (a, b, c, d, e, f))
TIMED(void, glOrtho, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f), (a, b, c, d, e, f))
TIMED(GLuint, glGenLists, (GLsizei a), (a))
TIMED(void, glGenTextures, (GLsizei a, GLuint* b), (a, b))
TIMED(void, glGetBooleanv, (GLenum a, GLboolean* b), (a, b))
TIMED(void, glGetFloatv, (GLenum a, GLfloat* b), (a, b))
TIMED(void, glGetIntegerv, (GLenum a, GLint* b), (a, b))
TIMED(const GLubyte*, glGetString, (GLenum a), (a))
TIMED(void, glGetTexLevelParameteriv, (GLenum a, GLint b, GLenum c, GLint* d), (a, b, c, d))
TIMED(void, glHint, (GLenum a, GLenum b), (a, b))
TIMED(GLboolean, glIsEnabled, (GLenum a), (a))
TIMED(void, glListBase, (GLuint a), (a))
TIMED(void, glLoadIdentity, (), ())
TIMED(void, glMatrixMode, (GLenum a), (a))
TIMED(void, glPixelStorei, (GLenum a, GLint b), (a, b))
TIMED(void, glPopAttrib, (), ())
TIMED(void, glPopClientAttrib, (), ())
TIMED(void, glPopMatrix, (), ())
TIMED(void, glPushAttrib, (GLbitfield a), (a))
TIMED(void, glPushClientAttrib, (GLbitfield a), (a))
TIMED(void, glPushMatrix, (), ())
TIMED(void, glRasterPos2f, (GLfloat a, GLfloat b), (a, b))
TIMED(void, glReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g), (a, b, c, d, e, f, g))
TIMED(void, glTexCoord2f, (GLfloat a, GLfloat b), (a, b))
TIMED(void, glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))
TIMED(void, glTranslatef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
TIMED(void, glVertex3f, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))
TIMED(void, glVertex3d, (GLdouble a, GLdouble b, GLdouble c), (a, b, c))
TIMED(void, glNormal3d, (GLdouble a, GLdouble b, GLdouble c), (a, b, c))
TIMED(void, glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
TIMED(Display*, XOpenDisplay, (const char* n), (n))
TIMED(int, XSync, (Display* d, Bool b), (d, b))
TIMED(int, XFlush, (Display* d), (d))
TIMED(int, XPending, (Display* d), (d))
TIMED(int, XNextEvent, (Display* d, XEvent* e), (d, e))
TIMED(int, XMapRaised, (Display* d, Window w), (d, w))
TIMED(int, XMapWindow, (Display* d, Window w), (d, w))
TIMED(int, XGetWindowProperty, (Display* d, Window w, Atom p, long o, long l, Bool x, Atom r, Atom* t, int* f, unsigned long* n, unsigned long* a, unsigned char** v), (d, w, p, o, l, x, r, t, f, n, a, v))
TIMED(Bool, XTranslateCoordinates, (Display* d, Window s, Window t, int x, int y, int* a, int* b, Window* c), (d, s, t, x, y, a, b, c))
TIMED(Status, XInternAtoms, (Display* d, char** n, int c, Bool o, Atom* a), (d, n, c, o, a))
TIMED(Bool, XQueryExtension, (Display* d, const char* n, int* a, int* b, int* c), (d, n, a, b, c))
TIMED(Cursor, XCreatePixmapCursor, (Display* d, Pixmap s, Pixmap m, XColor* f, XColor* b, unsigned x, unsigned y), (d, s, m, f, b, x, y))
TIMED(int, XGrabServer, (Display* d), (d))
TIMED(int, XEventsQueued, (Display* d, int m), (d, m))
TIMED(Bool, XCheckIfEvent, (Display* d, XEvent* e, Bool (*p)(Display*, XEvent*, XPointer), XPointer a), (d, e, p, a))
TIMED(Status, _XReply, (Display* d, xReply* r, int e, Bool k), (d, r, e, k))
TIMED(XRROutputInfo*, XRRGetOutputInfo, (Display* d, XRRScreenResources* r, RROutput o), (d, r, o))
TIMED(XRRCrtcInfo*, XRRGetCrtcInfo, (Display* d, XRRScreenResources* r, RRCrtc c), (d, r, c))
TIMED(RROutput, XRRGetOutputPrimary, (Display* d, Window w), (d, w))
TIMED(XRRScreenResources*, XRRGetScreenResourcesCurrent, (Display* d, Window w), (d, w))
TIMED(Status, XRRSetCrtcConfig, (Display* d, XRRScreenResources* r, RRCrtc c, Time t, int x, int y, RRMode m, Rotation o, RROutput* p, int n), (d, r, c, t, x, y, m, o, p, n))
TIMED(void, XRRSetScreenSize, (Display* d, Window w, int a, int b, int c, int e), (d, w, a, b, c, e))
TIMED(FcBool, FcInit, (), ())
TIMED(FcPattern*, FcFontMatch, (FcConfig* c, FcPattern* p, FcResult* r), (c, p, r))
TIMED(FcBool, FcConfigSubstitute, (FcConfig* c, FcPattern* p, FcMatchKind k), (c, p, k))
TIMED(void, FcDefaultSubstitute, (FcPattern* p), (p))
TIMED(FT_Error, FT_Init_FreeType, (FT_Library* l), (l))
TIMED(FT_Error, FT_New_Face, (FT_Library l, const char* p, FT_Long i, FT_Face* f), (l, p, i, f))
TIMED(FT_Error, FT_Set_Pixel_Sizes, (FT_Face f, FT_UInt w, FT_UInt h), (f, w, h))
TIMED(FT_Error, FT_Set_Char_Size, (FT_Face f, FT_F26Dot6 w, FT_F26Dot6 h, FT_UInt x, FT_UInt y), (f, w, h, x, y))
TIMED(FT_Error, FT_Load_Glyph, (FT_Face f, FT_UInt g, FT_Int32 l), (f, g, l))
TIMED(FT_Error, FT_Load_Char, (FT_Face f, FT_ULong c, FT_Int32 l), (f, c, l))
// clang-format on

// Contexts made through GLX_ARB_create_context come from the entry point
// the program asks for; it gets a timed one.
namespace {
// The real entry point, as last found by glXGetProcAddressARB; TimedCreateContextAttribs passes
// its calls on to it.
PFNGLXCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
// Has the same signature as the real entry point, because the program calls it through a pointer
// of that type.
GLXContext TimedCreateContextAttribs(Display* d, GLXFBConfig c, GLXContext s, Bool r, const int* a) {
    Timed timed("glXCreateContextAttribsARB");
    return createContextAttribs(d, c, s, r, a);
}
}  // namespace

// Written out instead of made with TIMED because it has to change one result: the program reaches
// context creation through the pointer returned here, not by a name a wrapper could stand in for.
extern "C" __attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    static const auto next = Next<decltype(&::glXGetProcAddressARB)>("glXGetProcAddressARB");
    Timed timed("glXGetProcAddressARB");
    __GLXextFuncPtr found = next(name);
    // A null result is passed on as it is, so a program that checks for the extension still sees
    // that it is missing.
    if (found && std::strcmp(reinterpret_cast<const char*>(name), "glXCreateContextAttribsARB") == 0) {
        // Stored before the wrapper's address is handed out, so the wrapper has its target by the
        // time the program can call it.
        createContextAttribs = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&TimedCreateContextAttribs);
    }
    return found;
}

// The calls are written at the second swap, once the program's first frame
// (and its own record of it) is over; the frame counter behind goes on.
extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* d, GLXDrawable w) {
    static const auto next = Next<decltype(&::glXSwapBuffers)>("glXSwapBuffers");
    // Counts swaps of all windows together.
    static int swaps = 0;
    // The first swap is passed on and noted like any other call. The second writes the log before
    // its own Timed begins, so the file holds the first swap but not the second. A program that
    // swaps fewer than twice leaves no file.
    if (++swaps == 2) Write();
    Timed timed("glXSwapBuffers");
    next(d, w);
}
