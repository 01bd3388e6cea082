// Scaled full screen over framebuffer objects: the program's frame is an
// offscreen framebuffer of the picture's size, shown with one scaled blit.
// A viewport alone would scale the triangles but not what the raster
// position places (glBitmap fonts, glDrawPixels), so the picture is drawn
// at its own size and the finished pixels are scaled.
#include <oglw/shell/scaled_screen.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>

namespace {

// The entry points, from GL_ARB_framebuffer_object (the core names) or
// from the EXT extensions that preceded it.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample;  // may be null
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

struct ScaledScreenState {
    FramebufferCalls gl;
    GLuint frame;        // what the program draws in; 0 while there is none
    GLuint resolved;     // the single-sampled copy a multisampled frame is resolved into, else 0
    GLuint buffers[3];   // colour, depth-stencil, the resolved colour
    int32_t width, height;
};

ScaledScreenState state = {};

template <typename Call>
void Fetch(Call* call, const char* name, const char* suffix) {
    *call = GetEntryPoint<Call>((std::string(name) + suffix).c_str());
}

int32_t FetchCalls(FramebufferCalls* gl) {
    const char* suffix = nullptr;
    if (IsExtensionSupported("GL_ARB_framebuffer_object"))
        suffix = "";
    else if (IsExtensionSupported("GL_EXT_framebuffer_object") && IsExtensionSupported("GL_EXT_framebuffer_blit"))
        suffix = "EXT";
    if (suffix == nullptr) return 0;
    *gl = {};
    Fetch(&gl->genFramebuffers, "glGenFramebuffers", suffix);
    Fetch(&gl->deleteFramebuffers, "glDeleteFramebuffers", suffix);
    Fetch(&gl->bindFramebuffer, "glBindFramebuffer", suffix);
    Fetch(&gl->framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix);
    Fetch(&gl->checkFramebufferStatus, "glCheckFramebufferStatus", suffix);
    Fetch(&gl->genRenderbuffers, "glGenRenderbuffers", suffix);
    Fetch(&gl->deleteRenderbuffers, "glDeleteRenderbuffers", suffix);
    Fetch(&gl->bindRenderbuffer, "glBindRenderbuffer", suffix);
    Fetch(&gl->renderbufferStorage, "glRenderbufferStorage", suffix);
    Fetch(&gl->blitFramebuffer, "glBlitFramebuffer", suffix);
    if (*suffix == '\0' || IsExtensionSupported("GL_EXT_framebuffer_multisample"))
        Fetch(&gl->renderbufferStorageMultisample, "glRenderbufferStorageMultisample", suffix);
    return gl->genFramebuffers && gl->deleteFramebuffers && gl->bindFramebuffer && gl->framebufferRenderbuffer &&
           gl->checkFramebufferStatus && gl->genRenderbuffers && gl->deleteRenderbuffers && gl->bindRenderbuffer &&
           gl->renderbufferStorage && gl->blitFramebuffer;
}

// Storage for the bound renderbuffer: multisampled when `samples` > 0.
void Storage(const FramebufferCalls& gl, GLsizei samples, GLenum format, GLsizei width, GLsizei height) {
    if (samples > 0)
        gl.renderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        gl.renderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

// A framebuffer with a colour buffer and, when `depthStencil` is not null,
// a depth and stencil buffer; 0 when the driver cannot complete it.
GLuint MakeFramebuffer(const FramebufferCalls& gl, GLsizei samples, GLsizei width, GLsizei height, GLuint* colour,
                       GLuint* depthStencil) {
    GLuint framebuffer = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.genRenderbuffers(1, colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, *colour);
    Storage(gl, samples, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *colour);
    if (depthStencil != nullptr) {
        gl.genRenderbuffers(1, depthStencil);
        gl.bindRenderbuffer(GL_RENDERBUFFER, *depthStencil);
        Storage(gl, samples, GL_DEPTH24_STENCIL8, width, height);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depthStencil);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depthStencil);
    }
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return framebuffer;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &framebuffer);
    return 0;
}

void DeleteAll() {
    const FramebufferCalls& gl = state.gl;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (state.frame != 0) gl.deleteFramebuffers(1, &state.frame);
    if (state.resolved != 0) gl.deleteFramebuffers(1, &state.resolved);
    for (GLuint& buffer : state.buffers)
        if (buffer != 0) gl.deleteRenderbuffers(1, &buffer);
    state = {};
}

}  // namespace

ScaledRect FitPicture(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight) {
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    // Wider than the picture: bars left and right; else above and below.
    // The products are formed in 64 bits, the halves rounded to the nearest.
    ScaledRect r = {0, 0, width, height};
    if ((int64_t)width * pictureHeight > (int64_t)height * pictureWidth)
        r.width = (int32_t)(((int64_t)height * pictureWidth * 2 + pictureHeight) / (2 * pictureHeight));
    else
        r.height = (int32_t)(((int64_t)width * pictureHeight * 2 + pictureWidth) / (2 * pictureWidth));
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

int32_t BeginScaledScreen(int32_t width, int32_t height, uint32_t samples) {
    if (state.frame != 0) EndScaledScreen();
    ScaledScreenState made = {};
    if (!FetchCalls(&made.gl)) return 0;
    state = made;
    GLint most = 0;
    if (samples > 0 && made.gl.renderbufferStorageMultisample != nullptr) glGetIntegerv(GL_MAX_SAMPLES, &most);
    GLsizei count = (GLsizei)samples < most ? (GLsizei)samples : most;
    if (count > 0) {
        state.frame = MakeFramebuffer(state.gl, count, width, height, &state.buffers[0], &state.buffers[1]);
        if (state.frame != 0) state.resolved = MakeFramebuffer(state.gl, 0, width, height, &state.buffers[2], nullptr);
        if (state.frame == 0 || state.resolved == 0) DeleteAll(), state.gl = made.gl;
    }
    if (state.frame == 0)
        state.frame = MakeFramebuffer(state.gl, 0, width, height, &state.buffers[0], &state.buffers[1]);
    if (state.frame == 0) {
        DeleteAll();
        return 0;
    }
    state.width = width;
    state.height = height;
    state.gl.bindFramebuffer(GL_FRAMEBUFFER, state.frame);
    return 1;
}

void PresentScaledScreen() {
    if (state.frame == 0) return;
    const FramebufferCalls& gl = state.gl;
    RECT client = {};
    GetClientRect(FrameworkState.window, &client);
    const ScaledRect to = FitPicture(client.right - client.left, client.bottom - client.top, state.width, state.height);

    // Clearing and blitting obey the scissor test and the colour mask, and
    // the bars are cleared: the program's settings of all three go back
    // afterwards, with the frame bound again first, since the draw buffer
    // saved with them is the frame's.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLuint source = state.frame;
    if (state.resolved != 0) {
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, state.frame);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, state.resolved);
        gl.blitFramebuffer(0, 0, state.width, state.height, 0, 0, state.width, state.height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        source = state.resolved;
    }
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl.blitFramebuffer(0, 0, state.width, state.height, to.x, to.y, to.x + to.width, to.y + to.height,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.bindFramebuffer(GL_FRAMEBUFFER, state.frame);
    glPopAttrib();
}

void EndScaledScreen() {
    if (state.frame != 0) DeleteAll();
}
