// paddleball with one rule changed, as a developer's next build might have
// it: from its 101st update on, the ball moves one pixel further right each
// frame than the game says. Its first 100 frames are the game's own, so a
// recording of the game replayed on it differs first at frame 100.
#define DemoUpdate GameUpdate
#include "demo.cpp"
#undef DemoUpdate

void DemoUpdate(float seconds) {
    static int updates = 0;
    GameUpdate(seconds);
    if (++updates > 100) demo.ballInstance.x += 1;
}
