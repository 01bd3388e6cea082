// Pictures and textures: whole files in and out of memory, BMP pictures
// decoded into 32-bit pixel blocks with an optional colour key, and the
// OpenGL texture objects made from square pixel blocks.
#pragma once

#include <cstdint>

#include <GL/gl.h>
#include <oglw/win32.h>

// One loaded picture. The block holds width x height pixels, rows in the
// file's order (the first row is the picture's bottom row, the one OpenGL
// places at t = 0). Each pixel is the bytes red, green, blue, alpha in
// memory: 0xAABBGGRR as a little-endian word, alpha 0xFF, and 0x00000000
// for a colour-keyed pixel.
struct Image {
    uint32_t* pixels;  // null while the record holds no picture
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;  // the file's depth: 24 or 32
};

// The colour key used throughout the framework: magenta. A negative key
// means no colour is transparent.
inline constexpr int32_t MagentaColorKey = 0xFF00FF;

// Reads a whole file into a new zero-filled block one byte longer than the
// file (so the contents are always followed by a zero byte). The count read
// goes to *bytesRead (when not null). The caller frees the block with
// GlobalFree. Null when the file cannot be opened (a name that is not a
// regular file included), sized, read or held in memory.
BYTE* LoadFile(const char* path, uint32_t* bytesRead);
// Writes count bytes as the whole new contents of path, replacing any file
// of that name. Returns the bytes written; 0 when the file cannot be made
// (an old one that cannot be deleted included).
uint32_t SaveFile(const char* path, const void* data, uint32_t count);
// Decodes an uncompressed 24- or 32-bit bottom-up BMP file (the usual kind)
// into a new pixel block owned by `image`; FreeImage it first if it holds
// one. Pixels whose colour equals the low 24 bits of a non-negative colorKey
// become 0x00000000; -1 keys nothing. 1 on success. 0, with image->pixels
// null and nothing left allocated, for a file that cannot be read, a
// signature other than "BM", a file-size field other than the file's length,
// a width or height of 0 or less (top-down files), other depths, and a
// header or rows reaching past the end of the file; the size fields may
// then hold what the header said.
int32_t LoadBmpImage(const char* path, Image* image, int32_t colorKey);
// Frees the pixel block and nulls `pixels`; null records and empty records
// are skipped, so a record can be freed twice.
void FreeImage(Image* image);

// Texture creation, with the rendering context current. size is the side of
// the square block in texels (a power of two for OpenGL 1.x drivers), passed
// on unchecked; the blocks are size x size pixels of `format` as unsigned
// bytes (GL_RGBA for an Image's block) and stay the caller's, since OpenGL
// copies them. A filtered value of exactly 1 asks for linear filtering (with
// driver-made mipmaps once LoadExtensionEntryPoints has found
// GL_SGIS_generate_mipmap), any other value for nearest-texel filtering.
// Every creation that obtained a name leaves its target disabled and the new
// texture bound. 0 when OpenGL gave no name; an upload the driver refuses is
// not detected. The caller deletes what it gets, before the context goes.

// A 2D texture that repeats at its edges.
GLuint CreateTexture2D(const void* pixels, int32_t size, int32_t filtered, GLenum format, GLenum internalFormat);
// A cube map from six blocks in the order +X, -X, +Y, -Y, +Z, -Z, clamped
// at its edges.
GLuint CreateCubeMapTexture(const void* const faces[6], int32_t size, int32_t filtered, GLenum format,
                            GLenum internalFormat);
// Six separate 2D textures clamped at their edges, names[i] made from
// faces[i]. 1 when all six were made; 0 when a name could not be had, with
// the names made before it left in place and the rest of names untouched.
int32_t CreateTextureSet(const void* const faces[6], GLuint names[6], int32_t size, int32_t filtered, GLenum format,
                         GLenum internalFormat);
// Deletes one texture; 0 and names that are no texture are ignored.
void DeleteTexture(GLuint name);
// Deletes the six textures (0 entries are ignored); the array keeps its
// entries.
void DeleteTextureSet(const GLuint names[6]);
