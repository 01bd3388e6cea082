// Texture objects on a real headless Mesa context, checked through GL's own
// state: parameters, mip levels, texel images, enables and bindings.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <oglw/image/image.h>
#include <oglw/shell/gl_setup.h>
#include "support/gl_fault.h"
#include "support/headless_gl.h"

namespace {

constexpr int kSize = 4;
using Block = std::vector<uint32_t>;

// A 4 x 4 block of four uniform 2 x 2 quarters, so the driver's 2 x 2 mip
// level holds exactly the four quarter colours.
Block Quarters(uint32_t seed) {
    Block b(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            b[size_t(y * kSize + x)] = 0xFF000000u | (seed * uint32_t(1 + x / 2 + 2 * (y / 2)));
    return b;
}

Block MipTwoOf(const Block& quarters) {
    return {quarters[0], quarters[2], quarters[8], quarters[10]};
}

GLint TexParam(GLenum target, GLenum name) {
    GLint v = -1;
    glGetTexParameteriv(target, name, &v);
    return v;
}

GLint LevelWidth(GLenum target, GLint level) {
    GLint w = -1;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    return w;
}

Block TexImage(GLenum target, GLint level, size_t texels) {
    Block b(texels, 0xDEADBEEF);
    glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, b.data());
    return b;
}

GLuint Bound(GLenum binding) {
    GLint v = -1;
    glGetIntegerv(binding, &v);
    return GLuint(v);
}

class TextureTest : public oglw::test::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        if (HasFatalFailure()) return;
        oglw::test::ClearGlFaults();
        generateMipmapSupported = 0;
    }
    void TearDown() override {
        oglw::test::ClearGlFaults();
        generateMipmapSupported = 0;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
};

struct FilterCase {
    int32_t filtered;
    int32_t mipmapSupported;
    GLint minFilter;
    GLint magFilter;
    bool mipLevels;  // the driver made the smaller levels during the upload
};
const FilterCase kFilterCases[] = {
    {1, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
    {1, 0, GL_LINEAR, GL_LINEAR, false},
    {0, 1, GL_NEAREST, GL_NEAREST, false},
    {2, 1, GL_NEAREST, GL_NEAREST, false},
    {-1, 0, GL_NEAREST, GL_NEAREST, false},
};

// For each creation: the filters, driver mip levels only for filtered 1 with
// support, mipmap generation switched off again afterwards, the target
// disabled though it was enabled before, and the new texture left bound.
TEST_F(TextureTest, FilteringRuleAndStateLeftBehind) {
    const Block block = Quarters(0x00102030);
    const void* faces[6] = {block.data(), block.data(), block.data(), block.data(), block.data(), block.data()};
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(testing::Message() << "filtered " << c.filtered << ", mipmap support " << c.mipmapSupported);
        generateMipmapSupported = c.mipmapSupported;

        glEnable(GL_TEXTURE_2D);
        GLuint tex = CreateTexture2D(block.data(), kSize, c.filtered, GL_RGBA, GL_RGBA);
        ASSERT_NE(tex, 0u);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(Bound(GL_TEXTURE_BINDING_2D), tex);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(TexImage(GL_TEXTURE_2D, 0, block.size()), block);
        EXPECT_EQ(LevelWidth(GL_TEXTURE_2D, 1), c.mipLevels ? 2 : 0);
        if (c.mipLevels) {
            EXPECT_EQ(TexImage(GL_TEXTURE_2D, 1, 4), MipTwoOf(block));
        }
        DeleteTexture(tex);

        glEnable(GL_TEXTURE_CUBE_MAP);
        GLuint cube = CreateCubeMapTexture(faces, kSize, c.filtered, GL_RGBA, GL_RGBA);
        ASSERT_NE(cube, 0u);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(Bound(GL_TEXTURE_BINDING_CUBE_MAP), cube);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP), GL_FALSE);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            EXPECT_EQ(TexParam(GL_TEXTURE_CUBE_MAP, wrap), GL_CLAMP_TO_EDGE);
        for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
            EXPECT_EQ(LevelWidth(face, 1), c.mipLevels ? 2 : 0) << std::hex << face;
        DeleteTexture(cube);

        glEnable(GL_TEXTURE_2D);
        GLuint names[6] = {};
        ASSERT_EQ(CreateTextureSet(faces, names, kSize, c.filtered, GL_RGBA, GL_RGBA), 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(Bound(GL_TEXTURE_BINDING_2D), names[5]);
        for (GLuint name : names) {
            glBindTexture(GL_TEXTURE_2D, name);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(TexParam(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(LevelWidth(GL_TEXTURE_2D, 1), c.mipLevels ? 2 : 0);
        }
        DeleteTextureSet(names);
    }
}

// Block i goes to the i-th face of +X, -X, +Y, -Y, +Z, -Z; and set entry i
// is made from block i.
TEST_F(TextureTest, BlocksGoToTheirFacesAndEntries) {
    std::array<Block, 6> blocks;
    const void* faces[6];
    for (size_t i = 0; i < 6; ++i) {
        blocks[i] = Quarters(0x00010101u * uint32_t(10 + 7 * i));
        faces[i] = blocks[i].data();
    }
    GLuint cube = CreateCubeMapTexture(faces, kSize, 0, GL_RGBA, GL_RGBA);
    ASSERT_NE(cube, 0u);
    EXPECT_EQ(TexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, 16), blocks[2]) << "third block on +Y";
    const GLenum order[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(TexImage(order[i], 0, 16), blocks[i]) << "block " << i;
    DeleteTexture(cube);

    GLuint names[6] = {};
    ASSERT_EQ(CreateTextureSet(faces, names, kSize, 0, GL_RGBA, GL_RGBA), 1);
    for (size_t i = 0; i < 6; ++i) {
        glBindTexture(GL_TEXTURE_2D, names[i]);
        EXPECT_EQ(TexImage(GL_TEXTURE_2D, 0, 16), blocks[i]) << "entry " << i;
    }
    DeleteTextureSet(names);
    for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(glIsTexture(names[i])) << "entry " << i << " deleted";
}

// With no name from OpenGL nothing is bound, enabled, disabled or uploaded.
TEST_F(TextureTest, NoNameNoTexture) {
    const Block block = Quarters(0x00203040);
    const void* faces[6] = {block.data(), block.data(), block.data(), block.data(), block.data(), block.data()};
    GLuint before = CreateTexture2D(block.data(), kSize, 0, GL_RGBA, GL_RGBA);
    GLuint cubeBefore = CreateCubeMapTexture(faces, kSize, 0, GL_RGBA, GL_RGBA);
    ASSERT_NE(before, 0u);
    ASSERT_NE(cubeBefore, 0u);
    glBindTexture(GL_TEXTURE_2D, before);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP);

    oglw::test::FailNthGenTextures(1);
    EXPECT_EQ(CreateTexture2D(block.data(), kSize, 1, GL_RGBA, GL_RGBA), 0u);
    oglw::test::FailNthGenTextures(1);
    EXPECT_EQ(CreateCubeMapTexture(faces, kSize, 1, GL_RGBA, GL_RGBA), 0u);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(Bound(GL_TEXTURE_BINDING_2D), before);
    EXPECT_EQ(Bound(GL_TEXTURE_BINDING_CUBE_MAP), cubeBefore);
    EXPECT_EQ(TexImage(GL_TEXTURE_2D, 0, 16), block) << "the bound texture was not overwritten";
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    DeleteTexture(before);
    DeleteTexture(cubeBefore);
}

// Failing on the fourth name: 0, the first three made and kept, the rest of
// the array untouched; DeleteTextureSet then releases what was made.
TEST_F(TextureTest, TextureSetFailingPartWay) {
    const Block block = Quarters(0x00304050);
    const void* faces[6] = {block.data(), block.data(), block.data(), block.data(), block.data(), block.data()};
    oglw::test::FailNthGenTextures(4);
    GLuint names[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateTextureSet(faces, names, kSize, 1, GL_RGBA, GL_RGBA), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(names[i], 0u) << i;
        EXPECT_TRUE(glIsTexture(names[i])) << i;
    }
    for (int i = 3; i < 6; ++i) EXPECT_EQ(names[i], 0u) << i;
    EXPECT_EQ(oglw::test::GeneratedTextures(), (std::vector<GLuint>{names[0], names[1], names[2]}))
        << "no name asked for after the failure";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    const std::array<GLuint, 6> kept{names[0], names[1], names[2], names[3], names[4], names[5]};
    DeleteTextureSet(names);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(names[i], kept[size_t(i)]) << "entries are not cleared";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(glIsTexture(kept[size_t(i)])) << i;
}

TEST_F(TextureTest, DeleteTexture) {
    const Block block = Quarters(0x00405060);
    GLuint tex = CreateTexture2D(block.data(), kSize, 1, GL_RGBA, GL_RGBA);
    ASSERT_TRUE(glIsTexture(tex));
    DeleteTexture(tex);
    EXPECT_FALSE(glIsTexture(tex));
    DeleteTexture(0);  // no texture: nothing happens
}

}  // namespace
