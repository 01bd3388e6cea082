// One frame of the demo against a bare frame, on the headless desktop: the
// demo's update and drawing (two sprites, a collision test, the banner on a
// hit) beside a frame that only clears, both finished with glFinish. Also
// counts the platform allocations the demo's frames make: there should be none.
#include <cstdio>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "bench.h"
#include "demo/demo.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "support/headless_gl.h"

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

    auto demoFrame = [] {
        DemoUpdate(0.016f);
        DemoRender();
        glFinish();
    };
    auto bareFrame = [] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
    };

    oglw::headless::StartCallLog();
    const int rounds = 200;
    double tDemo = 0, tBare = 0;
    for (int pass = 0; pass < 5; ++pass) {  // interleaved, so both see the same machine
        tBare += oglw::bench::Seconds(bareFrame, rounds);
        tDemo += oglw::bench::Seconds(demoFrame, rounds);
    }
    int allocations = 0;
    for (const std::string& call : oglw::headless::CallLog()) allocations += call == "GlobalAlloc";

    DemoRelease();
    std::printf("800 x 600 frames on Mesa, %d each\n", rounds * 5);
    std::printf("demo frame    %8.1f us\n", tDemo / (rounds * 5) * 1e6);
    std::printf("bare frame    %8.1f us\n", tBare / (rounds * 5) * 1e6);
    std::printf("ratio demo / bare: %.3f\n", tDemo / tBare);
    std::printf("platform allocations in %d demo frames: %d\n", rounds * 5, allocations);
    return 0;
}
