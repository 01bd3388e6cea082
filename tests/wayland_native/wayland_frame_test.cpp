// Where the compositor draws no frame (weston offers no xdg-decoration), a
// window with a caption gets the layer's own: the classic border and the
// caption with the title and the close box, in the frame sizes the layer
// reports, around the client area the core knows.
#include <gtest/gtest.h>

#include <memory>

#include "support/dialog_look.h"  // Ink
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

bool Caption(uint32_t p) {
    return Near(p, 0xBF, 0xCD, 0xDB, 6) || Near(p, 0x00, 0x78, 0xD7, 6);  // inactive or active
}
bool Face(uint32_t p) {
    return Near(p, 0xF0, 0xF0, 0xF0, 4);
}

// The top-left pixel of the widest run of caption colour, and its width.
struct Band {
    int x = -1, y = -1, width = 0;
};
Band FindCaption(const Screenshot& shot) {
    Band best;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width;) {
            int end = x;
            while (end < shot.width && Caption(shot.At(end, y))) ++end;
            if (end - x > best.width) best = Band{x, y, end - x};
            x = end + 1;
        }
        if (best.width >= 150) return best;  // the caption's top row
    }
    return best;
}

}  // namespace

TEST(FrameOnWeston, WhereTheCompositorDrawsNoFrameTheLayerDrawsTheClassicOne) {
    Weston weston;
    ASSERT_TRUE(weston.ok());
    Program dialog(BinaryDir() + "/tests/dialog/dialog_app", {}, weston, BinaryDir());
    std::optional<Screenshot> shot;
    Band caption;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = weston.TakeScreenshot();
            if (!shot) return false;
            caption = FindCaption(*shot);
            // Drawn: the client area's face under the caption and the frame.
            return caption.width >= 150 && Face(shot->At(caption.x + 5, caption.y + 19 + 5));
        },
        20s))
        << dialog.Diagnostics();
    ASSERT_TRUE(dialog.Running()) << dialog.Diagnostics();

    // The caption spans the client area's width: 3 pixels of border each
    // side, 19 of caption over the client area.
    EXPECT_NEAR(caption.width, 200, 10);
    const int clientX = caption.x, clientY = caption.y + 19;
    // A column between the title and the close box.
    const int plain = caption.x + caption.width - 25;
    for (int y = caption.y; y < clientY; ++y) EXPECT_TRUE(Caption(shot->At(plain, y))) << y;
    EXPECT_FALSE(Caption(shot->At(plain, clientY)));
    for (int d = 1; d <= 3; ++d) {
        EXPECT_FALSE(Caption(shot->At(caption.x + 100, caption.y - d)));
        EXPECT_FALSE(Caption(shot->At(caption.x - d, caption.y + 5)));
        EXPECT_FALSE(Caption(shot->At(caption.x + caption.width - 1 + d, caption.y + 5)));
    }
    // The title's letters at the caption's left; the close box at its right
    // end, a face-coloured box with its cross.
    auto countIn = [&](int left, int top, int right, int bottom, bool (*is)(uint32_t)) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += is(shot->At(x, y));
        return n;
    };
    auto notCaption = [](uint32_t p) { return !Caption(p); };
    EXPECT_GT(countIn(clientX + 4, caption.y + 2, clientX + 100, clientY - 2, notCaption), 50);
    const int right = clientX + caption.width;
    EXPECT_GT(countIn(right - 20, caption.y + 2, right - 2, clientY - 2, Face), 40);
    EXPECT_GT(countIn(right - 20, caption.y + 2, right - 2, clientY - 2, Ink), 10);
    // The client area is where the core put the controls: the Ok button's text.
    EXPECT_GT(countIn(clientX + 46, clientY + 80, clientX + 113, clientY + 95, Ink), 5);
}
