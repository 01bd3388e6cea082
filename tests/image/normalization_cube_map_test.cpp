// The normalisation cube map on a real headless Mesa context, read back face
// by face and checked against OpenGL's own cube-face layout.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include <oglw/image/generated_textures.h>
#include <oglw/image/image.h>
#include <oglw/headless/headless.h>
#include <oglw/shell/gl_setup.h>
#include "support/gl_fault.h"
#include "support/headless_gl.h"

namespace {

using Texel = std::array<int, 4>;

std::vector<Texel> FaceTexels(GLenum face, uint32_t n) {
    std::vector<uint32_t> words(size_t(n) * n, 0xDEADBEEF);
    glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, words.data());
    std::vector<Texel> out;
    for (uint32_t p : words) out.push_back({int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF), int(p >> 24)});
    return out;
}

// The direction OpenGL looks a cube map up with to land on the centre of
// texel (row i, column j) of a face: s runs along the columns, t along the
// rows, by the standard face table.
std::array<double, 3> LookupDirection(int face, uint32_t i, uint32_t j, uint32_t n) {
    const double s = 2.0 * (j + 0.5) / n - 1.0, t = 2.0 * (i + 0.5) / n - 1.0;
    switch (face) {
        case 0:
            return {1, -t, -s};  // +X
        case 1:
            return {-1, -t, s};  // -X
        case 2:
            return {s, 1, t};  // +Y
        case 3:
            return {s, -1, -t};  // -Y
        case 4:
            return {s, -t, 1};  // +Z
        default:
            return {-s, -t, -1};  // -Z
    }
}

class NormalizationCubeMapTest : public oglw::test::HeadlessGLTest {
protected:
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

TEST_F(NormalizationCubeMapTest, WorkedTexelOfSideTwo) {
    GLuint cube = CreateNormalizationCubeMap(2);
    ASSERT_NE(cube, 0u);
    EXPECT_EQ(FaceTexels(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 2)[0], (Texel{232, 75, 180, 255}));
    DeleteTexture(cube);
}

// Every texel holds the unit direction of its lookup mirrored in y:
// looking up (dx, dy, dz) gives the packed (dx, -dy, dz).
TEST_F(NormalizationCubeMapTest, TexelsHoldTheirLookupDirectionMirroredInY) {
    generateMipmapSupported = 1;
    const uint32_t n = 5;
    GLuint cube = CreateNormalizationCubeMap(n);
    generateMipmapSupported = 0;
    ASSERT_NE(cube, 0u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

    for (int face = 0; face < 6; ++face) {
        const std::vector<Texel> texels = FaceTexels(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), n);
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t j = 0; j < n; ++j) {
                auto d = LookupDirection(face, i, j, n);
                d[1] = -d[1];
                const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const Texel& got = texels[size_t(i * n + j)];
                for (int k = 0; k < 3; ++k) {
                    const double want = (d[size_t(k)] / len + 1.0) / 2.0 * 255.0;
                    EXPECT_NEAR(got[size_t(k)], want, 0.51)
                        << "face " << face << " row " << i << " column " << j << " component " << k;
                }
                EXPECT_EQ(got[3], 255);
            }
        }
    }
    DeleteTexture(cube);
}

// A face block that cannot be had: 0, no texture asked for, and the blocks
// already made released (the sanitizer build's leak check sees any left).
TEST_F(NormalizationCubeMapTest, NoBlockNoTexture) {
    for (int nth : {1, 4, 6}) {
        SCOPED_TRACE(nth);
        oglw::test::ClearGlFaults();
        oglw::headless::FailNthCall("GlobalAlloc", nth);
        EXPECT_EQ(CreateNormalizationCubeMap(8), 0u);
        oglw::headless::ClearFaults();
        EXPECT_TRUE(oglw::test::GeneratedTextures().empty());
    }
}

}  // namespace
