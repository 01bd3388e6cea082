// Pixel-format choice, projection, swap interval and extension queries.
#include <oglw/shell/gl_setup.h>

#include <cstring>

#include <GL/gl.h>
// Names past OpenGL 1.1 (multitexture, mipmap generation).
#include <GL/glext.h>

#include <oglw/shell/shell.h>

// Every field not set here is zero: RGBA, main plane, no alpha, no stencil.
PIXELFORMATDESCRIPTOR InitialPixelFormatDescriptor() {
    PIXELFORMATDESCRIPTOR d = {};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    // Stereo is part of the request; a driver without it still matches.
    d.dwFlags = PFD_DOUBLEBUFFER | PFD_STEREO | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 32;
    d.cDepthBits = 24;
    return d;
}

PIXELFORMATDESCRIPTOR pixelFormatDescriptor = InitialPixelFormatDescriptor();

// Pairs 4 to 7 follow the descriptor and pair 10 follows
// FrameworkState.sampleCount; both are copied in before every try.
// clang-format off
int32_t pixelFormatAttributes[21] = {
    WGL_DRAW_TO_WINDOW_ARB, 1,
    WGL_SUPPORT_OPENGL_ARB, 1,
    WGL_ACCELERATION_ARB,   WGL_FULL_ACCELERATION_ARB,
    WGL_COLOR_BITS_ARB,     32,
    WGL_ALPHA_BITS_ARB,     0,
    WGL_DEPTH_BITS_ARB,     24,
    WGL_STENCIL_BITS_ARB,   0,
    WGL_DOUBLE_BUFFER_ARB,  1,
    WGL_SAMPLE_BUFFERS_ARB, 1,
    WGL_SAMPLES_ARB,        4,
    0,
};
// clang-format on
enum { kColorValue = 7, kAlphaValue = 9, kDepthValue = 11, kStencilValue = 13, kSamplesValue = 19 };

int32_t multitextureSupported;
int32_t cubeMapSupported;
int32_t generateMipmapSupported;

MultiTexCoord2fProc multiTexCoord2fARB;
MultiTexCoord3fProc multiTexCoord3fARB;
ActiveTextureProc activeTextureARB;

// Half-height of the near plane: the single-precision value nearest 0.005.
static const double kNearHalfHeight = (double)0.005f;
static const double kNearPlane = 0.01;
static const double kFarPlane = 500.0;

static int32_t PlainPixelFormat() {
    FrameworkState.useArbPixelFormat = 0;
    return ChoosePixelFormat(FrameworkState.deviceContext, &pixelFormatDescriptor);
}

// One try of the attribute list with the current sample count.
static int32_t TryArbPixelFormat(int* format) {
    pixelFormatAttributes[kSamplesValue] = (int32_t)FrameworkState.sampleCount;
    static const FLOAT noFloatAttributes[2] = {0.0f, 0.0f};
    UINT count = 0;
    BOOL ok = FrameworkState.choosePixelFormatARB(FrameworkState.deviceContext, pixelFormatAttributes,
                                                  noFloatAttributes, 1, format, &count);
    return ok == 1 && count >= 1;
}

int32_t ChooseBestPixelFormat() {
    if (FrameworkState.useArbPixelFormat != 1) return PlainPixelFormat();

    pixelFormatAttributes[kColorValue] = pixelFormatDescriptor.cColorBits;
    pixelFormatAttributes[kAlphaValue] = pixelFormatDescriptor.cAlphaBits;
    pixelFormatAttributes[kDepthValue] = pixelFormatDescriptor.cDepthBits;
    pixelFormatAttributes[kStencilValue] = pixelFormatDescriptor.cStencilBits;

    int format = 0;
    if (TryArbPixelFormat(&format)) return format;
    do {
        FrameworkState.sampleCount -= 2;
        if (TryArbPixelFormat(&format)) return format;
    } while (FrameworkState.sampleCount > 2);
    return PlainPixelFormat();
}

void SetPerspectiveProjection(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double aspect = (double)width / (double)height;
    double right = kNearHalfHeight * aspect;
    glFrustum(-right, right, -kNearHalfHeight, kNearHalfHeight, kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetSwapInterval(int32_t interval) {
    if (FrameworkState.swapIntervalEXT != nullptr) FrameworkState.swapIntervalEXT(interval);
}

// Whether `name` stands as a whole field of the space-separated `list`.
static int32_t ListHasField(const char* list, const char* name, size_t length) {
    const char* p = list;
    while (*p != '\0') {
        size_t n = strcspn(p, " ");
        if (n == length && strncmp(p, name, n) == 0) return 1;
        p += n;
        if (*p == ' ') ++p;
    }
    return 0;
}

int32_t IsExtensionSupported(const char* name) {
    if (name == nullptr) return 0;
    size_t length = strlen(name);
    const char* list = (const char*)glGetString(GL_EXTENSIONS);
    int32_t searchedWgl = 0;
    for (;;) {
        if (list == nullptr) return 0;
        if (ListHasField(list, name, length)) return 1;
        if (searchedWgl) return 0;
        auto getExtensions = GetEntryPoint<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
        if (getExtensions == nullptr) return 0;
        HDC screen = GetDC(nullptr);
        list = getExtensions(screen);
        ReleaseDC(nullptr, screen);
        searchedWgl = 1;
    }
}

void LoadExtensionEntryPoints() {
    multiTexCoord2fARB = GetEntryPoint<MultiTexCoord2fProc>("glMultiTexCoord2fARB");
    multiTexCoord3fARB = GetEntryPoint<MultiTexCoord3fProc>("glMultiTexCoord3fARB");
    activeTextureARB = GetEntryPoint<ActiveTextureProc>("glActiveTextureARB");
    if (multiTexCoord2fARB != nullptr && multiTexCoord3fARB != nullptr && activeTextureARB != nullptr)
        multitextureSupported = 1;
    if (IsExtensionSupported("GL_ARB_texture_cube_map") == 1) cubeMapSupported = 1;
    if (IsExtensionSupported("GL_SGIS_generate_mipmap") == 1) {
        generateMipmapSupported = 1;
        glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
    }
}

int32_t GetMaxTextureUnits() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    return units;
}
