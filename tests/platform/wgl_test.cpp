// Pixel formats, rendering contexts and entry points on the headless
// desktop's real Mesa GL.
#include <gtest/gtest.h>

#include <oglw/headless/headless.h>

#include <cstring>
#include <string>

#include "support/headless_gl.h"

namespace {

using oglw::test::HeadlessGL;
using oglw::test::HeadlessGLTest;
using oglw::test::Rgba;

TEST_F(HeadlessGLTest, ClearedColourReadsBackAndDrawnQuadLandsTopLeft) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A green square over the top-left quarter, in window pixels.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(400, 0);
    glVertex2i(400, 300);
    glVertex2i(0, 300);
    glEnd();
    EXPECT_EQ(ReadPixel(10, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(790, 590), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl_.ReadPixelWord(10, 10), 0xFF00FF00u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(gl_.dc()));
    EXPECT_EQ(oglw::headless::NativeWindowState(gl_.window()).swaps, 1);
}

}  // namespace

namespace {

namespace hl = oglw::headless;

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

// A fresh desktop with one visible window; no pixel format yet.
class PixelFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = "pf";
        ASSERT_TRUE(RegisterClassExA(&wc));
        window = NewWindow();
        dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override { hl::Reset(); }

    static HWND NewWindow() {
        return CreateWindowExA(0, "pf", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    }
    // The descriptor the shell asks with: double buffer, stereo, window, GL.
    static PIXELFORMATDESCRIPTOR ShellRequest(BYTE depth) {
        PIXELFORMATDESCRIPTOR p{};
        p.nSize = sizeof p;
        p.nVersion = 1;
        p.dwFlags = 0x27;
        p.cColorBits = 32;
        p.cDepthBits = depth;
        return p;
    }
    PIXELFORMATDESCRIPTOR Described(int format) const {
        PIXELFORMATDESCRIPTOR p{};
        EXPECT_GT(DescribePixelFormat(dc, format, sizeof p, &p), 0);
        return p;
    }
    // Sets the plain format and makes a context current on `dc`.
    HGLRC MakeCurrent() {
        const PIXELFORMATDESCRIPTOR want = ShellRequest(24);
        const int format = ChoosePixelFormat(dc, &want);
        EXPECT_TRUE(SetPixelFormat(dc, format, &want));
        HGLRC rc = wglCreateContext(dc);
        EXPECT_TRUE(rc && wglMakeCurrent(dc, rc));
        return rc;
    }
    // wglChoosePixelFormatARB with the shell's attribute list.
    static UINT ChooseArb(PFNWGLCHOOSEPIXELFORMATARBPROC choose, HDC dc, int samples, int* format) {
        const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                  1,
                                  WGL_SUPPORT_OPENGL_ARB,
                                  1,
                                  WGL_ACCELERATION_ARB,
                                  WGL_FULL_ACCELERATION_ARB,
                                  WGL_COLOR_BITS_ARB,
                                  32,
                                  WGL_ALPHA_BITS_ARB,
                                  0,
                                  WGL_DEPTH_BITS_ARB,
                                  24,
                                  WGL_STENCIL_BITS_ARB,
                                  0,
                                  WGL_DOUBLE_BUFFER_ARB,
                                  1,
                                  WGL_SAMPLE_BUFFERS_ARB,
                                  1,
                                  WGL_SAMPLES_ARB,
                                  samples,
                                  0,
                                  0};
        const FLOAT none[] = {0.0f, 0.0f};
        UINT count = 99;
        EXPECT_TRUE(choose(dc, attributes, none, 1, format, &count));
        return count;
    }
    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(PixelFormatTest, ClosestMatchTakesWhatTheDriverHasForStereoAndDepth) {
    const int count = DescribePixelFormat(dc, 1, 0, nullptr);
    ASSERT_GT(count, 0);
    struct Row {
        BYTE depth, gets;
    };
    for (Row row : {Row{24, 24}, Row{32, 32}, Row{16, 16}, Row{20, 24}, Row{0, 0}}) {
        const BYTE depth = row.depth;
        const PIXELFORMATDESCRIPTOR want = ShellRequest(depth);
        const int format = ChoosePixelFormat(dc, &want);
        ASSERT_GE(format, 1) << int(depth);
        ASSERT_LE(format, count);
        const PIXELFORMATDESCRIPTOR got = Described(format);
        EXPECT_TRUE(got.dwFlags & PFD_DOUBLEBUFFER);
        EXPECT_TRUE(got.dwFlags & PFD_SUPPORT_OPENGL);
        EXPECT_TRUE(got.dwFlags & PFD_DRAW_TO_WINDOW);
        EXPECT_FALSE(got.dwFlags & PFD_STEREO);  // Mesa has none: a preference, not a failure
        EXPECT_EQ(got.cColorBits, 32);
        EXPECT_EQ(got.cDepthBits, row.gets) << int(depth);  // the closest the driver has
        EXPECT_EQ(got.nSize, sizeof(PIXELFORMATDESCRIPTOR));
    }
    PIXELFORMATDESCRIPTOR indexed = ShellRequest(24);
    indexed.iPixelType = PFD_TYPE_COLORINDEX;
    EXPECT_EQ(ChoosePixelFormat(dc, &indexed), 0);
}

// Colour bits count what a pixel takes, as Windows' drivers count them: RGB
// 8/8/8 in its XRGB8888 storage is 32 bits like RGBA 8/8/8/8, and the alpha
// bits asked for choose between the two.
TEST_F(PixelFormatTest, ColourBitsCountThePixelsStorageAndTheAlphaAskedForChooses) {
    const int count = DescribePixelFormat(dc, 1, 0, nullptr);
    bool withAlpha = false, withoutAlpha = false;
    for (int format = 1; format <= count; ++format) {
        const PIXELFORMATDESCRIPTOR p = Described(format);
        EXPECT_EQ(p.cColorBits, 32) << format;
        withAlpha |= p.cAlphaBits == 8;
        withoutAlpha |= p.cAlphaBits == 0;
    }
    ASSERT_TRUE(withAlpha && withoutAlpha);  // Mesa offers both

    for (BYTE alpha : {BYTE(0), BYTE(8)}) {
        PIXELFORMATDESCRIPTOR want = ShellRequest(24);
        want.cAlphaBits = alpha;
        const PIXELFORMATDESCRIPTOR got = Described(ChoosePixelFormat(dc, &want));
        EXPECT_EQ(got.cColorBits, 32) << int(alpha);
        EXPECT_EQ(got.cAlphaBits, alpha);
        EXPECT_EQ(got.cDepthBits, 24) << int(alpha);
        EXPECT_EQ(got.cStencilBits, 0) << int(alpha);
    }
}

TEST_F(PixelFormatTest, DescribeWritesNoMoreThanAskedAndRefusesOutOfRangeFormats) {
    unsigned char bytes[sizeof(PIXELFORMATDESCRIPTOR) + 8];
    std::memset(bytes, 0xEE, sizeof bytes);
    const int count = DescribePixelFormat(dc, 1, 6, reinterpret_cast<PIXELFORMATDESCRIPTOR*>(bytes));
    EXPECT_GT(count, 0);
    EXPECT_EQ(bytes[0], sizeof(PIXELFORMATDESCRIPTOR));
    for (size_t i = 6; i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0xEE) << i;
    PIXELFORMATDESCRIPTOR p{};
    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof p, &p), 0);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof p, &p), 0);
}

TEST_F(PixelFormatTest, FormatIsSetOnceAndContextsBindOnlyToTheirFormat) {
    EXPECT_EQ(wglCreateContext(dc), nullptr);  // no format yet
    const HGLRC rc = MakeCurrent();
    ASSERT_NE(rc, nullptr);
    const int format = GetPixelFormat(dc);
    EXPECT_GE(format, 1);
    const PIXELFORMATDESCRIPTOR want = ShellRequest(24);
    EXPECT_FALSE(SetPixelFormat(dc, format, &want));
    EXPECT_EQ(wglGetCurrentContext(), rc);
    EXPECT_EQ(wglGetCurrentDC(), dc);

    // A second window with another format cannot take this context.
    const HWND other = NewWindow();
    const HDC otherDC = GetDC(other);
    const int otherFormat = format == 1 ? 2 : 1;
    ASSERT_TRUE(SetPixelFormat(otherDC, otherFormat, &want));
    EXPECT_FALSE(wglMakeCurrent(otherDC, rc));

    // The window going away releases the context current on it.
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    DestroyWindow(window);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_FALSE(wglDeleteContext(rc));
}

TEST_F(PixelFormatTest, EntryPointsNeedACurrentContextAndFollowTheDriver) {
    EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);
    const HGLRC rc = MakeCurrent();
    ASSERT_NE(rc, nullptr);
    EXPECT_NE(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglNoSuchEntry"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);  // no swap control, as on Xvfb

    struct Row {
        bool arb, swap;
        const char* extensions;
    };
    const Row rows[] = {
        {true, false, "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample"},
        {true, true, "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_multisample WGL_EXT_swap_control"},
        {false, false, "WGL_ARB_extensions_string"},
    };
    for (const Row& row : rows) {
        hl::SetArbPixelFormatAvailable(row.arb);
        hl::SetSwapControlAvailable(row.swap);
        auto strings =
            reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglGetProcAddress("wglGetExtensionsStringARB"));
        ASSERT_NE(strings, nullptr);
        EXPECT_STREQ(strings(dc), row.extensions);
        EXPECT_EQ(wglGetProcAddress("wglChoosePixelFormatARB") != nullptr, row.arb);
        auto swap = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
        auto get = reinterpret_cast<PFNWGLGETSWAPINTERVALEXTPROC>(wglGetProcAddress("wglGetSwapIntervalEXT"));
        EXPECT_EQ(swap != nullptr, row.swap);
        if (swap) {
            EXPECT_TRUE(swap(0));
            EXPECT_EQ(get(), 0);
            EXPECT_FALSE(swap(-1));
        }
    }
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(wglGetProcAddress("wglGetExtensionsStringARB"), nullptr);
    wglDeleteContext(rc);
}

TEST_F(PixelFormatTest, ArbChoiceTreatsSamplesAsAMinimumAndAnswersEmptyWhenNothingFits) {
    const HGLRC rc = MakeCurrent();
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
    ASSERT_NE(choose, nullptr);
    const HWND target = NewWindow();  // a fresh window to take the multisampled format
    const HDC targetDC = GetDC(target);

    // The shell's sequence for "x8" on a driver with 4 samples at most.
    struct Row {
        int samples;
        UINT count;
    };
    int format = 0;
    for (Row row : {Row{8, 0}, Row{6, 0}, Row{4, 1}, Row{2, 1}}) {
        format = 0;
        EXPECT_EQ(ChooseArb(choose, targetDC, row.samples, &format), row.count) << row.samples;
        if (row.count) {
            EXPECT_EQ(Described(format).cDepthBits, 24);
            EXPECT_EQ(Described(format).cAlphaBits, 0);  // the fewest that meet the request
        }
    }
    ASSERT_EQ(ChooseArb(choose, targetDC, 4, &format), 1u);
    const PIXELFORMATDESCRIPTOR want = ShellRequest(24);
    ASSERT_TRUE(SetPixelFormat(targetDC, format, &want));
    const HGLRC msaa = wglCreateContext(targetDC);
    ASSERT_TRUE(msaa && wglMakeCurrent(targetDC, msaa));
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);

    hl::SetGLSampleCounts({0});  // a driver without multisampled formats
    EXPECT_EQ(ChooseArb(choose, targetDC, 2, &format), 0u);
    EXPECT_EQ(ChooseArb(choose, targetDC, 0, &format), 0u);  // sample buffers 1 still asked for

    const int unknown[] = {0x7777, 1, 0};
    UINT count = 0;
    EXPECT_FALSE(choose(targetDC, unknown, nullptr, 1, &format, &count));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(msaa);
    wglDeleteContext(rc);
}

TEST_F(PixelFormatTest, FaultsAndTheCallLogFollowTheContextCalls) {
    hl::StartCallLog();
    hl::FailNthCall("wglCreateContext", 1);
    const PIXELFORMATDESCRIPTOR want = ShellRequest(24);
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &want), &want));
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    const HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    hl::FailCallsFrom("wglMakeCurrent", 1);
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    EXPECT_FALSE(wglMakeCurrent(dc, rc));
    EXPECT_EQ(hl::CallLog(), (std::vector<std::string>{"ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
                                                       "wglCreateContext", "wglMakeCurrent", "wglMakeCurrent"}));
    wglDeleteContext(rc);
}

}  // namespace
