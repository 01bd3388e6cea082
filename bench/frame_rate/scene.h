// The paddle-and-ball scene as the bare programs draw it (bare_glx.cpp on
// X11, bare_egl_wayland.cpp on Wayland): the demo's pictures loaded and made
// into textures, its banner font's display lists, the ball's steps and
// bounces, its pixel-exact hit on the paddle, and the demo's GL state and
// drawing, call for call.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#ifndef GL_GENERATE_MIPMAP_HINT_SGIS
#define GL_GENERATE_MIPMAP_HINT_SGIS 0x8192
#endif
#ifndef GL_GENERATE_MIPMAP
#define GL_GENERATE_MIPMAP 0x8191
#endif

namespace bare_scene {

inline constexpr int kWidth = 800, kHeight = 600;
inline constexpr int kTextureSize = 128;
inline constexpr int kPaddleRow = 550;
inline constexpr float kOverlayScale = 0.001f;


// A picture as 32-bit pixels, red in the low byte, bottom row first, and
// its opacity mask, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> mask;
};

inline uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// The demo's pictures: uncompressed 24- or 32-bit BMP files, bottom-up, with
// magenta as the transparent colour.
inline bool LoadPicture(const char* path, Picture* picture) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = Le(b, 10, 4);
    const int width = int(Le(b, 18, 4)), height = int(Le(b, 22, 4));
    const int bytesPerPixel = int(Le(b, 28, 2)) / 8;
    if (width < 1 || height < 1 || width > kTextureSize || height > kTextureSize ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    const size_t pitch = (size_t(width) * size_t(bytesPerPixel) + 3) / 4 * 4;
    if (offset + pitch * size_t(height) > b.size()) return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(size_t(width) * size_t(height));
    picture->mask.resize(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const size_t at = offset + size_t(r) * pitch + size_t(c) * size_t(bytesPerPixel);
            const uint32_t rgb = uint32_t(b[at + 2]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at]) << 16;
            const bool keyed = rgb == 0xFF00FF;
            picture->pixels[size_t(r) * size_t(width) + size_t(c)] = keyed ? 0 : rgb | 0xFF000000u;
            picture->mask[size_t(height - 1 - r) * size_t(width) + size_t(c)] = keyed ? 0 : 1;
        }
    }
    return true;
}

// The picture in the top rows of a 128 x 128 texture, the rest transparent.
inline GLuint MakeTexture(const Picture& picture, bool mipmaps) {
    std::vector<uint32_t> block(size_t(kTextureSize) * kTextureSize, 0);
    for (int r = 0; r < picture.height; ++r)
        std::memcpy(&block[size_t(kTextureSize - picture.height + r) * kTextureSize],
                    &picture.pixels[size_t(r) * size_t(picture.width)], size_t(picture.width) * 4);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    if (mipmaps) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    glDisable(GL_TEXTURE_2D);
    return name;
}

struct Sprite {
    Picture picture;
    GLuint texture = 0;
    int x = 0, y = 0;
};

// Whether an opaque pixel of one sprite lies on an opaque pixel of the other.
inline bool Collide(const Sprite& a, const Sprite& b) {
    if (a.x == b.x && a.y == b.y) return true;
    const int left = std::max(a.x, b.x), right = std::min(a.x + a.picture.width, b.x + b.picture.width);
    const int top = std::max(a.y, b.y), bottom = std::min(a.y + a.picture.height, b.y + b.picture.height);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            if (a.picture.mask[size_t((row - a.y) * a.picture.width + (column - a.x))] &
                b.picture.mask[size_t((row - b.y) * b.picture.width + (column - b.x))])
                return true;
    return false;
}

inline void MoveAndBounce(int* position, int* step, int limit) {
    *position += *step;
    if (*position >= limit) {
        *position = limit;
        *step = -*step;
    } else if (*position <= 0) {
        *position = 0;
        *step = -*step;
    }
}

// One quad with the texture state set on it, as every sprite is drawn.
inline void DrawQuad(const Sprite& sprite) {
    const float s = float(kTextureSize) * kOverlayScale;
    glPushMatrix();
    glTranslatef(float(sprite.x) * kOverlayScale, float(sprite.y) * kOverlayScale, -1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, s, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(s, s, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(s, 0.0f, 0.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

inline void DrawScene(const Sprite& paddle, const Sprite& ball) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(float(kWidth) * kOverlayScale), double(float(kHeight) * kOverlayScale), 0.0, 0.1, 100.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawQuad(paddle);
    DrawQuad(ball);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// The demo's fixed state: its perspective projection and what DemoInit sets.
inline void SetUpState(bool generateMipmapHint) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double halfHeight = double(0.005f);
    const double halfWidth = halfHeight * (double(kWidth) / double(kHeight));
    glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, 0.01, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.2f, 0.25f, 0.3f, 1.0f);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    if (generateMipmapHint) glHint(GL_GENERATE_MIPMAP_HINT_SGIS, GL_NICEST);
}

inline bool HasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = list ? std::strstr(list, word) : nullptr; p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The two sprites and the ball's steps.
struct Scene {
    Sprite paddle, ball;
    int stepX = 4, stepY = 3;
};

// The demo's two pictures, from the working folder; without them, a line
// on stderr saying where `program` is to be run.
inline bool LoadPictures(const char* program, Scene* scene) {
    if (LoadPicture("paddle_small.bmp", &scene->paddle.picture) && LoadPicture("Ball1.bmp", &scene->ball.picture))
        return true;
    std::fprintf(stderr, "%s: run it from the folder of paddle_small.bmp and Ball1.bmp\n", program);
    return false;
}

// One command-line switch of a bare program: its name and the flag it sets
// to `value`, or (with `number`) the number that follows it.
struct Switch {
    const char* name;
    bool* flag = nullptr;
    bool value = true;
    int* number = nullptr;
};

// Reads the arguments by the table; anything else prints the usage and
// answers false.
inline bool ParseSwitches(int argc, char** argv, std::initializer_list<Switch> switches) {
    for (int i = 1; i < argc; ++i) {
        const Switch* s = std::find_if(switches.begin(), switches.end(),
                                       [&](const Switch& t) { return std::strcmp(t.name, argv[i]) == 0; });
        if (s != switches.end() && s->flag) {
            *s->flag = s->value;
        } else if (s != switches.end() && s->number && i + 1 < argc) {
            *s->number = int(std::strtol(argv[++i], nullptr, 0));
        } else {
            std::fprintf(stderr, "usage: %s", argv[0]);
            for (const Switch& t : switches) std::fprintf(stderr, t.number ? " [%s N]" : " [%s]", t.name);
            std::fprintf(stderr, "\n");
            return false;
        }
    }
    return true;
}

// The demo's banner font as the framework makes it after the textures: 256
// display lists, one glBitmap each, codes without ink one clear pixel. The
// glyphs here are 17 x 23 blocks (Courier New at 32 pixels is that size) and
// never drawn, as the demo draws its banner only on a hit. They are not
// idle: while lists of glBitmap exist, Mesa's llvmpipe rasterizes in the
// middle of the frame's textured quads on most runs (the frame's GL calls
// are the same; about twice the futex calls and task switches a frame), so a
// bare program without them is not doing the framework's work.
inline void MakeFontLists() {
    static const GLubyte clear = 0;
    static GLubyte block[3 * 23];
    std::fill(std::begin(block), std::end(block), GLubyte(0xFF));
    const GLuint base = glGenLists(256);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLuint code = 0; code < 256; ++code) {
        glNewList(base + code, GL_COMPILE);
        if (code > 32 && code < 127)
            glBitmap(17, 23, 0.0f, 0.0f, 19.0f, 0.0f, block);
        else
            glBitmap(1, 1, 0.0f, 0.0f, 19.0f, 0.0f, &clear);
        glEndList();
    }
    glPopClientAttrib();
}

// With the context current: the demo's state, textures and font (unless
// `font` is false), the paddle where the demo's paddle stands while the mouse
// does not move.
inline void SetUpScene(Scene* scene, bool mipmaps, bool font = true) {
    SetUpState(HasWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_SGIS_generate_mipmap"));
    scene->paddle.texture = MakeTexture(scene->paddle.picture, mipmaps);
    scene->ball.texture = MakeTexture(scene->ball.picture, mipmaps);
    if (font) MakeFontLists();
    scene->paddle.x = 0;
    scene->paddle.y = kPaddleRow;
}

// One frame: the ball moved and bounced, the scene drawn, the hit tested.
inline void DrawFrame(Scene* scene) {
    MoveAndBounce(&scene->ball.x, &scene->stepX, kWidth - scene->ball.picture.width);
    MoveAndBounce(&scene->ball.y, &scene->stepY, kHeight - scene->ball.picture.height);
    DrawScene(scene->paddle, scene->ball);
    if (Collide(scene->paddle, scene->ball)) scene->stepY = -scene->stepY;
}

}  // namespace bare_scene
