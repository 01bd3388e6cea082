// Extension queries and the projection, on a real headless context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <oglw/headless/headless.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include "support/gl_spy.h"
#include "support/headless_gl.h"
#include "support/live_objects.h"

namespace hl = oglw::headless;
using oglw::test::HeadlessGLTest;

namespace {

// Checks extension lookup, entry-point loading, the projection and the swap interval against a
// current headless GL context. Tests replace the extension string the driver reports, call a shell
// function, and then look at its result, the call log or the GL state. The replacement lasts
// beyond the call that sets it, so the fixture restores the string at the end of each test.
int CountCalls(const std::vector<std::string>& log, const char* call) {
    int n = 0;
    // Adds 1 for an exact match of the whole entry; an entry with further text after the call's
    // name does not count.
    for (const std::string& entry : log) n += entry == call;
    return n;
}

class GlSetup : public HeadlessGLTest {
protected:
    // Done here rather than at the end of the tests, so it also happens when an ASSERT leaves a
    // test early.
    void TearDown() override { oglw::test::RestoreExtensionsString(); }
};

}  // namespace

TEST_F(GlSetup, ExtensionNamesAreFoundOnlyAsWholeFields) {
    struct Case {
        const char* list;
        const char* name;
        int32_t found;
    } cases[] = {
        {"GL_ARB_texture_cube_map GL_EXT_x", "GL_ARB_texture_cube_map", 1},
        {"GL_ARB_texture_cube_map", "GL_ARB_texture_cube", 0},  // only the beginning of an entry
        {"GL_A GL_B", "GL_B", 1},                               // last field, no trailing space
        {"GL_A GL_B ", "GL_B", 1},
        {"GL_A  GL_B", "", 1},  // two spaces make an empty field
        {" GL_A", "", 1},       // so does a leading space
        {"GL_A GL_B", "", 0},
        {"GL_A GL_B", "gl_a", 0},  // case matters
        {"GL_Ab GL_A", "GL_A", 1},
    };
    for (const Case& c : cases) {
        oglw::test::SetExtensionsString(c.list);
        EXPECT_EQ(IsExtensionSupported(c.name), c.found) << '"' << c.list << "\" / \"" << c.name << '"';
    }
    EXPECT_EQ(IsExtensionSupported(nullptr), 0);
}

TEST_F(GlSetup, TheWglListIsSearchedOnceWhenTheGlListHasNoMatch) {
    oglw::test::SetExtensionsString("GL_A GL_B");
    hl::StartCallLog();
    EXPECT_EQ(IsExtensionSupported("WGL_ARB_pixel_format"), 1);  // only in the WGL list
    EXPECT_EQ(IsExtensionSupported("GL_nowhere"), 0);
    std::vector<std::string> log = hl::CallLog();
    // Neither name is in the GL list, so both calls go on to the WGL list, whether or not they
    // find a match there: two searches, two GetDC calls.
    EXPECT_EQ(CountCalls(log, "GetDC"), 2);  // one WGL search per call
    EXPECT_EQ(oglw::test::ExtensionsStringQueries(), 2);
    // Each search gave the screen's device context back.
    EXPECT_EQ(hl::LiveObjects(), (hl::ObjectCounts{.windows = 1, .renderingContexts = 1}));

    oglw::test::SetExtensionsString(nullptr);  // no GL list: no WGL search either
    hl::StartCallLog();
    EXPECT_EQ(IsExtensionSupported("WGL_ARB_pixel_format"), 0);
    EXPECT_EQ(CountCalls(hl::CallLog(), "GetDC"), 0);
}

TEST_F(GlSetup, NoCurrentContextFindsNothing) {
    // A null context leaves the thread with none current. It is made current again at the end, as
    // the fixture had set it.
    ASSERT_TRUE(wglMakeCurrent(gl_.dc(), nullptr));
    EXPECT_EQ(IsExtensionSupported("GL_ARB_multitexture"), 0);
    EXPECT_EQ(IsExtensionSupported("WGL_ARB_pixel_format"), 0);
    ASSERT_TRUE(wglMakeCurrent(gl_.dc(), gl_.context()));
}

TEST_F(GlSetup, LoadExtensionEntryPointsSetsTheFlagsOfTheDriver) {
    LoadExtensionEntryPoints();
    EXPECT_EQ(multitextureSupported, 1);
    EXPECT_NE(activeTextureARB, nullptr);
    EXPECT_EQ(cubeMapSupported, 1);
    EXPECT_EQ(generateMipmapSupported, 1);
    EXPECT_GT(GetMaxTextureUnits(), 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GlSetup, EntryPointsOfExtensionsTheDriverLacksAreNull) {
    oglw::test::SetExtensionsString("GL_EXT_texture3D");
    // The lookup follows the replaced string: the name is null while its extension is absent and
    // available again once the string is restored below.
    EXPECT_EQ(wglGetProcAddress("glMultiTexCoord2fARB"), nullptr);  // no GL_ARB_multitexture
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("glFenceSyncNV"), nullptr);  // no GL_NV_ extension at all
    EXPECT_NE(wglGetProcAddress("glTexImage3DEXT"), nullptr);
    oglw::test::RestoreExtensionsString();
    EXPECT_NE(wglGetProcAddress("glMultiTexCoord2fARB"), nullptr);
}

TEST_F(GlSetup, ThePerspectiveProjectionIsTheFrustumOfTheFixedNearPlane) {
    // Starts from a mode that is neither projection nor modelview, so the check below proves that
    // the function selects GL_MODELVIEW itself.
    glMatrixMode(GL_TEXTURE);
    SetPerspectiveProjection(800, 600);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0);

    // glFrustum(-r, r, -t, t, n, f): m[0] = n / r, m[5] = n / t.
    const double t = (double)0.005f, r = t * 800.0 / 600.0, n = 0.01, f = 500.0;
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // With r = 0.005 * 800 / 600, about 0.0066667, n / r comes to about 1.5; n / t is about 2.
    // Their ratio is the 4:3 shape of the window.
    EXPECT_NEAR(m[0], n / r, 1e-4);
    EXPECT_NEAR(m[5], n / t, 1e-4);
    // (500 + 0.01) / (500 - 0.01) is about 1.00004, so the tolerance must be far tighter than for
    // the two scales above to notice a wrong near or far plane.
    EXPECT_NEAR(m[10], -(f + n) / (f - n), 1e-6);
    EXPECT_NEAR(m[14], -2.0 * f * n / (f - n), 1e-6);
    EXPECT_NEAR(r, 0.0066666665, 1e-9);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}

TEST_F(GlSetup, SwapIntervalWithoutTheEntryPointDoesNothing) {
    // Stands for a driver without swap control: the call must return without using the null
    // pointer or raising a GL error.
    FrameworkState.swapIntervalEXT = nullptr;
    SetSwapInterval(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
