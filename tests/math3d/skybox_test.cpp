// The skybox rendered on a real headless Mesa context, and the texture-matrix
// helpers, checked through the pixels drawn and GL's own state.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <oglw/image/image.h>
#include <oglw/math3d/skybox.h>
#include "support/headless_gl.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2;

// One solid colour per slot (-X, +X, +Y, -Y, +Z, -Z); the -Z face's texture
// marks its first row red and its first column green.
constexpr uint32_t kSlotColor[6] = {0xFF0000C0, 0xFF00C000, 0xFFC00000, 0xFF00C0C0, 0xFFC000C0, 0xFFC0C000};
constexpr uint32_t kFirstRow = 0xFF0000FF, kFirstColumn = 0xFF00FF00;
constexpr uint32_t kQuadColor = 0xFFFFFFFF;

std::vector<uint32_t> SlotBlock(int slot) {
    std::vector<uint32_t> b(16, kSlotColor[slot]);
    if (slot == 5) {
        for (int x = 0; x < 4; ++x) b[size_t(x)] = kFirstRow;
        for (int y = 1; y < 4; ++y) b[size_t(y * 4)] = kFirstColumn;
    }
    return b;
}

class SkyboxTest : public oglw::test::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(gl_.width(), kWidth);
        ASSERT_EQ(gl_.height(), kHeight);
        std::array<std::vector<uint32_t>, 6> blocks;
        const void* faces[6];
        for (int i = 0; i < 6; ++i) {
            blocks[size_t(i)] = SlotBlock(i);
            faces[i] = blocks[size_t(i)].data();
        }
        ASSERT_EQ(CreateTextureSet(faces, textures_, 4, 0, GL_RGBA, GL_RGBA), 1);

        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // At distance 1 the view spans x -1.6..1.6 and y -1.2..1.2, so a face
        // straight ahead covers the middle with its edges in sight.
        glFrustum(-0.8, 0.8, -0.6, 0.6, 0.5, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
    }
    void TearDown() override {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        DeleteTextureSet(textures_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Draws the box seen through the given model-view rotation.
    void DrawTurned(float degrees, float ax, float ay, float az) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glRotatef(degrees, ax, ay, az);
        DrawSkybox(textures_);
    }

    uint32_t Pixel(int x, int y) const { return gl_.ReadPixelWord(x, y); }

    GLuint textures_[6] = {};
};

// Inside the box with back faces culled, every face is a front face: looking
// along each axis shows that axis's slot.
TEST_F(SkyboxTest, FromInsideEveryFaceShows) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    struct View {
        const char* name;
        float degrees, ax, ay, az;
        int slot;
    };
    const View views[] = {
        {"-Z", 0, 0, 1, 0, 5},   {"+X", 90, 0, 1, 0, 1},  {"-X", -90, 0, 1, 0, 0},
        {"+Z", 180, 0, 1, 0, 4}, {"+Y", -90, 1, 0, 0, 2}, {"-Y", 90, 1, 0, 0, 3},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        DrawTurned(v.degrees, v.ax, v.ay, v.az);
        // Off the centre, clear of the -Z face's marked row and column.
        EXPECT_EQ(Pixel(kCx + 60, kCy + 60), kSlotColor[v.slot]);
    }
}

// From outside, the faces turned toward the viewer are wound clockwise and
// culled; the far face beyond them is seen from its inner side and shows.
TEST_F(SkyboxTest, FromOutsideTheNearFacesAreCulled) {
    struct Case {
        bool cull;
        uint32_t centre;
    };
    const Case cases[] = {{true, kSlotColor[5]}, {false, kSlotColor[4]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cull ? "culled" : "not culled");
        if (c.cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0, 0, -5);  // the viewer at z = 5, looking at the +Z face
        DrawSkybox(textures_);
        EXPECT_EQ(Pixel(kCx + 10, kCy + 10), c.centre);
    }
}

// The -Z face straight ahead spans screen x 150..650 and y 50..550 (top-left
// origin): t = 0, the texture's first row, lies along its upper edge and s
// runs from 0 at its left edge.
TEST_F(SkyboxTest, NegativeZFaceShowsItsFirstRowAlongTheUpperEdge) {
    DrawTurned(0, 0, 1, 0);
    EXPECT_EQ(Pixel(kCx, 60), kFirstRow);
    EXPECT_EQ(Pixel(kCx, kCy), kSlotColor[5]);
    EXPECT_EQ(Pixel(kCx, 540), kSlotColor[5]);
    EXPECT_EQ(Pixel(160, kCy), kFirstColumn);
    EXPECT_EQ(Pixel(640, kCy), kSlotColor[5]);
    // Beyond its left and right edges the side faces show.
    EXPECT_EQ(Pixel(100, kCy), kSlotColor[0]);
    EXPECT_EQ(Pixel(700, kCy), kSlotColor[1]);
    EXPECT_EQ(Pixel(kCx, 20), kSlotColor[2]);
    EXPECT_EQ(Pixel(kCx, 580), kSlotColor[3]);
}

// The box writes no depth, so geometry drawn after it at any depth shows;
// depth testing and depth writes are on afterwards whatever they were.
TEST_F(SkyboxTest, LeavesDepthUntouchedAndDepthStateOn) {
    for (bool depthBefore : {false, true}) {
        SCOPED_TRACE(depthBefore ? "depth on before" : "depth off before");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        if (depthBefore) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(depthBefore ? GL_TRUE : GL_FALSE);
        glDepthFunc(GL_LESS);
        DrawSkybox(textures_);

        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLboolean writes = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        EXPECT_EQ(writes, GL_TRUE);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), textures_[3]);
        float depth = 0;
        glReadPixels(kCx, kCy, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_EQ(depth, 1.0f);

        // A quad far beyond the box (eye depth 15) still passes the depth test.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, -15);
        glVertex3f(1, -1, -15);
        glVertex3f(1, 1, -15);
        glVertex3f(-1, 1, -15);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        EXPECT_EQ(Pixel(kCx, kCy), kQuadColor);
    }
    glDisable(GL_DEPTH_TEST);
}

GLint MatrixMode() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}

std::array<float, 16> Matrix(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(SkyboxTest, TextureMatrixHelpers) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    const std::array<float, 16> modelView = Matrix(GL_MODELVIEW_MATRIX);
    auto skewTextureMatrix = [] {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(2, 3, 4);
        glMatrixMode(GL_PROJECTION);
    };

    skewTextureMatrix();
    SelectTextureMatrix();
    EXPECT_EQ(MatrixMode(), GL_TEXTURE);
    EXPECT_EQ(Matrix(GL_TEXTURE_MATRIX), kIdentity);

    glMatrixMode(GL_PROJECTION);
    SelectModelViewMatrix();
    EXPECT_EQ(MatrixMode(), GL_MODELVIEW);

    skewTextureMatrix();
    ResetTextureMatrix();
    EXPECT_EQ(MatrixMode(), GL_MODELVIEW);
    EXPECT_EQ(Matrix(GL_TEXTURE_MATRIX), kIdentity);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelView);
}

}  // namespace
