// N sprites a frame through the framework against plain GL drawing the same
// textured quads, on the headless desktop with Mesa, for N = 1 to 10 000:
// the sprites drawn one by one, the same draws inside a sprite batch, a
// plain loop that sets the texture state once a run and draws each quad in
// its own glBegin/glEnd, and a plain loop that draws each run in one
// glBegin/glEnd. Every frame is cleared, blended and finished with glFinish;
// the four are timed in interleaved passes, so they share the machine's
// moments, and the ratios are the medians of the passes' ratios.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <GL/gl.h>

#include "bench.h"
#include <oglw/headless/headless.h>
#include <oglw/sprite/overlay.h>
#include <oglw/sprite/sprite.h>
#include <oglw/sprite/sprite_batch.h>
#include "support/headless_gl.h"

namespace {

constexpr int32_t kSide = 16;  // picture and texture side, in texels and overlay units
constexpr float kScale = OverlayScale;

struct Scene {
    std::vector<SpriteInstance> instances;  // the first half of one sprite, the rest of the other
};

// A 16 x 16 picture with a keyed (magenta) ring, so the blending has
// transparent texels to drop.
std::vector<uint32_t> Picture(uint32_t colour) {
    std::vector<uint32_t> block(size_t(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) block[size_t(r) * kSide + size_t(c)] = (r == 0 || c == 0) ? 0xFF00FFu : colour;
    return block;
}

Sprite MakeSprite(const std::vector<uint32_t>& block) {
    Sprite s{};
    s.imageWidth = s.imageHeight = s.width = s.height = s.textureSize = kSide;
    s.pixels = block.data();
    s.colorKey = 0xFF00FF;
    CreateSprite(&s);
    return s;
}

Scene MakeScene(int n, Sprite* a, Sprite* b) {
    Scene scene;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return int32_t((seed >> 8) % range);
    };
    for (int i = 0; i < n; ++i)
        scene.instances.push_back({i < (n + 1) / 2 ? a : b, next(800 - kSide), next(600 - kSide)});
    return scene;
}

void BeginFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BeginOverlay2D(800.0f, 600.0f);
}

void EndFrame() {
    EndOverlay2D();
    glDisable(GL_BLEND);
    glFinish();
}

void OneByOne(const Scene& scene) {
    BeginFrame();
    for (const SpriteInstance& s : scene.instances) DrawSpriteInstance(&s);
    EndFrame();
}

void Batched(const Scene& scene) {
    BeginFrame();
    BeginSpriteBatch();
    for (const SpriteInstance& s : scene.instances) DrawSpriteInstance(&s);
    EndSpriteBatch();
    EndFrame();
}

void PlainCorners(const SpriteInstance& s) {
    const float x = float(s.x) * kScale, y = float(s.y) * kScale, side = float(kSide) * kScale;
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x, y, -1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x, y + side, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + side, y + side, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + side, y, -1.0f);
}

// What a program written for GL alone does: texturing set up once per
// texture, each quad in its own glBegin/glEnd, or each run in one.
void Plain(const Scene& scene, bool oneBeginPerRun) {
    BeginFrame();
    glEnable(GL_TEXTURE_2D);
    const Sprite* bound = nullptr;
    bool open = false;
    for (const SpriteInstance& s : scene.instances) {
        if (s.sprite != bound) {
            if (open) glEnd();
            open = false;
            bound = s.sprite;
            glBindTexture(GL_TEXTURE_2D, bound->texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
        if (!open) glBegin(GL_QUADS);
        open = true;
        PlainCorners(s);
        if (!oneBeginPerRun) {
            glEnd();
            open = false;
        }
    }
    if (open) glEnd();
    glDisable(GL_TEXTURE_2D);
    EndFrame();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    oglw::test::HeadlessGL gl;
    if (!gl.ok()) {
        std::fprintf(stderr, "no GL context: %s\n", gl.error());
        return 1;
    }
    const std::vector<uint32_t> pictureA = Picture(0xFF2080E0u), pictureB = Picture(0xFFE08020u);
    Sprite a = MakeSprite(pictureA), b = MakeSprite(pictureB);
    if (a.texture == 0 || b.texture == 0) {
        std::fprintf(stderr, "no sprite textures\n");
        return 1;
    }

    std::printf("N %d x %d sprites a frame (two textures, two runs), 800 x 600 frames on Mesa, blended\n", kSide,
                kSide);
    std::printf("%6s %12s %12s %12s %12s %9s %9s %9s\n", "N", "one by one", "batched", "plain loop", "plain run",
                "batch/pl", "batch/run", "single/pl");
    const int passes = 31;
    for (int n : {1, 10, 100, 1000, 10000}) {
        const Scene scene = MakeScene(n, &a, &b);
        for (int warm = 0; warm < 3; ++warm) {
            OneByOne(scene);
            Batched(scene);
            Plain(scene, false);
            Plain(scene, true);
        }
        // About 5 ms a pass for the plain loop at this N.
        const double once = oglw::bench::Seconds([&] { Plain(scene, false); }, 3) / 3;
        const int frames = std::clamp(int(0.005 / once), 2, 50);
        // The four in turn, each pass starting one further on, so that none
        // always follows the same one.
        std::vector<double> tSingle, tBatch, tLoop, tRun, batchLoop, batchRun, singleLoop;
        for (int pass = 0; pass < passes; ++pass) {
            double t[4] = {};
            for (int k = 0; k < 4; ++k) {
                const int which = (pass + k) % 4;
                t[which] = oglw::bench::Seconds(
                               [&] {
                                   if (which == 0) Plain(scene, false);
                                   if (which == 1) OneByOne(scene);
                                   if (which == 2) Batched(scene);
                                   if (which == 3) Plain(scene, true);
                               },
                               frames) /
                           frames;
            }
            const double loop = t[0], single = t[1], batch = t[2], run = t[3];
            tSingle.push_back(single);
            tBatch.push_back(batch);
            tLoop.push_back(loop);
            tRun.push_back(run);
            batchLoop.push_back(batch / loop);
            batchRun.push_back(batch / run);
            singleLoop.push_back(single / loop);
        }
        std::printf("%6d %9.1f us %9.1f us %9.1f us %9.1f us %9.3f %9.3f %9.3f\n", n, Median(tSingle) * 1e6,
                    Median(tBatch) * 1e6, Median(tLoop) * 1e6, Median(tRun) * 1e6, Median(batchLoop),
                    Median(batchRun), Median(singleLoop));
    }
    std::printf("(medians of %d interleaved passes of about 5 ms; batch/pl: batched against the plain loop, batch/run: against\n"
                " one glBegin a run, single/pl: the sprites drawn one by one against the plain loop)\n",
                passes);
    FreeSprite(&a);
    FreeSprite(&b);
    return 0;
}
