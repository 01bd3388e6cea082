// OpenGL texture objects made from square pixel blocks.
#include <GL/gl.h>
// The cube-map names are past OpenGL 1.1, so they come from the extension
// header, as in any program built against a 1.1 <GL/gl.h>.
#include <GL/glext.h>

#include <oglw/image/image.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/startup_times.h>

namespace {

constexpr GLenum kCubeFaces[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

GLuint GenTextureName() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void SetWrap(GLenum target, GLint mode, bool withR) {
    glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
    if (withR) glTexParameteri(target, GL_TEXTURE_WRAP_R, mode);
}

// Sets the filters; true when driver mipmap generation was switched on and
// must be switched off again once the upload is over.
bool SetFilters(GLenum target, int32_t filtered) {
    if (filtered != 1) {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return false;
    }
    const bool mipmaps = generateMipmapSupported == 1;
    if (mipmaps) glTexParameteri(target, GL_GENERATE_MIPMAP, 1);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return mipmaps;
}

void Upload(GLenum target, const void* pixels, int32_t size, GLenum format, GLenum internalFormat) {
    glTexImage2D(target, 0, GLint(internalFormat), size, size, 0, format, GL_UNSIGNED_BYTE, pixels);
}

// One 2D texture with the given wrap mode; 0 when no name could be had.
GLuint Make2D(const void* pixels, int32_t size, int32_t filtered, GLenum format, GLenum internalFormat, GLint wrap) {
    StartupSpan span("textures");
    GLuint name = GenTextureName();
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    SetWrap(GL_TEXTURE_2D, wrap, false);
    const bool mipmaps = SetFilters(GL_TEXTURE_2D, filtered);
    Upload(GL_TEXTURE_2D, pixels, size, format, internalFormat);
    if (mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    glDisable(GL_TEXTURE_2D);
    return name;
}

}  // namespace

GLuint CreateTexture2D(const void* pixels, int32_t size, int32_t filtered, GLenum format, GLenum internalFormat) {
    return Make2D(pixels, size, filtered, format, internalFormat, GL_REPEAT);
}

GLuint CreateCubeMapTexture(const void* const faces[6], int32_t size, int32_t filtered, GLenum format,
                            GLenum internalFormat) {
    StartupSpan span("textures");
    GLuint name = GenTextureName();
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glEnable(GL_TEXTURE_CUBE_MAP);
    SetWrap(GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE, true);
    const bool mipmaps = SetFilters(GL_TEXTURE_CUBE_MAP, filtered);
    for (int i = 0; i < 6; ++i) Upload(kCubeFaces[i], faces[i], size, format, internalFormat);
    if (mipmaps) glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    return name;
}

int32_t CreateTextureSet(const void* const faces[6], GLuint names[6], int32_t size, int32_t filtered, GLenum format,
                         GLenum internalFormat) {
    for (int i = 0; i < 6; ++i) {
        GLuint name = Make2D(faces[i], size, filtered, format, internalFormat, GL_CLAMP_TO_EDGE);
        if (name == 0) return 0;
        names[i] = name;
    }
    return 1;
}

void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}

void DeleteTextureSet(const GLuint names[6]) {
    for (int i = 0; i < 6; ++i) glDeleteTextures(1, &names[i]);
}
