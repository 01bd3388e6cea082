// One frame of the demo against the same frame drawn with plain GL calls,
// on the headless desktop: the demo's update and drawing (two sprites, the
// collision test, the banner on a hit) beside a loop that moves the ball the
// same way and issues the same GL calls on the demo's own textures without
// the framework. Both are finished with glFinish, so the ratio is the
// framework's price for a frame, not the price of drawing it. Also counts the
// platform allocations the demo's frames make: there should be none.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "bench.h"
#include "demo.h"
#include <oglw/headless/headless.h>
#include <oglw/shell/shell.h>
#include "support/headless_gl.h"

namespace {

// The demo's scene, written out in GL calls, with the ball moved and
// bounced as the demo moves it. The paddle stays at the left, where the
// demo's paddle stands while the mouse does not move. A hit is judged on the
// bounding boxes; the demo's pixel test hits on fewer frames, and both are
// rare while the paddle stands still.
struct PlainScene {
    GLuint paddleTexture = 0, ballTexture = 0;
    int32_t paddleWidth = 0, paddleHeight = 0, ballWidth = 0, ballHeight = 0;
    int32_t ballX = 0, ballY = 0, stepX = 4, stepY = 3;
    GLuint font = 0;
};

void Bounce(int32_t* position, int32_t* step, int32_t limit) {
    *position += *step;
    if (*position >= limit) {
        *position = limit;
        *step = -*step;
    } else if (*position <= 0) {
        *position = 0;
        *step = -*step;
    }
}

void PlainQuad(float x, float y, GLuint texture) {
    const float s = 128 * 0.001f;
    glPushMatrix();
    glTranslatef(x * 0.001f, y * 0.001f, -1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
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

void PlainFrame(PlainScene& p) {
    Bounce(&p.ballX, &p.stepX, 800 - p.ballWidth);
    Bounce(&p.ballY, &p.stepY, 600 - p.ballHeight);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(800 * 0.001f), double(600 * 0.001f), 0.0, 0.1, 100.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    PlainQuad(0.0f, 550.0f, p.paddleTexture);
    PlainQuad(float(p.ballX), float(p.ballY), p.ballTexture);
    glDisable(GL_BLEND);
    const bool hit = p.ballX < p.paddleWidth && p.ballY + p.ballHeight > 550 && p.ballY < 550 + p.paddleHeight;
    if (hit) {
        p.stepY = -p.stepY;
        glTranslatef(0.0f, 0.0f, -1.0f);
        glColor4f(1.0f, 0.8f, 0.2f, 0.0f);
        glRasterPos2f(10 * 0.001f, 502 * 0.001f);
        glListBase(p.font);
        glCallLists(14, GL_UNSIGNED_BYTE, "COLLISION KVAX");
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFinish();
}

}  // namespace

int main() {
    oglw::test::HeadlessGL gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL context: %s\n", gl.error());
        return 1;
    }
    FrameworkState.deviceContext = gl.dc();
    if (DemoInit() != 1) {
        std::fprintf(stderr, "DemoInit failed: %s (run from the folder of the pictures)\n",
                     FrameworkState.errorText ? FrameworkState.errorText : "?");
        return 1;
    }
    // The plain loop draws with the demo's own textures and font lists, so
    // both draw the same texels.
    PlainScene plain;
    plain.paddleTexture = demo.paddleSprite.texture;
    plain.ballTexture = demo.ballSprite.texture;
    plain.paddleWidth = demo.paddleImage.width;
    plain.paddleHeight = demo.paddleImage.height;
    plain.ballWidth = demo.ballImage.width;
    plain.ballHeight = demo.ballImage.height;
    plain.font = demo.bannerFont;

    auto demoFrame = [] {
        DemoUpdate(0.016f);
        DemoRender();
        glFinish();
    };
    auto plainFrame = [&plain] { PlainFrame(plain); };

    oglw::headless::StartCallLog();
    const int rounds = 50, passes = 31;
    std::vector<double> ratios;
    double tDemo = 0, tPlain = 0;
    for (int pass = 0; pass < passes; ++pass) {  // interleaved, so both see the same machine
        const double p = oglw::bench::Seconds(plainFrame, rounds);
        const double d = oglw::bench::Seconds(demoFrame, rounds);
        tPlain += p;
        tDemo += d;
        ratios.push_back(d / p);
    }
    int allocations = 0;
    for (const std::string& call : oglw::headless::CallLog()) allocations += call == "GlobalAlloc";
    std::sort(ratios.begin(), ratios.end());

    DemoRelease();
    const int frames = rounds * passes;
    std::printf("800 x 600 frames on Mesa, %d each\n", frames);
    std::printf("demo frame         %8.1f us\n", tDemo / frames * 1e6);
    std::printf("plain GL frame     %8.1f us\n", tPlain / frames * 1e6);
    std::printf("ratio demo / plain GL: %.3f (median of %d passes; %.3f - %.3f)\n", ratios[ratios.size() / 2], passes,
                ratios.front(), ratios.back());
    std::printf("platform allocations in %d demo frames: %d\n", frames, allocations);
    return 0;
}
