// The frame timer's arithmetic: whole ticks per millisecond, and seconds
// through whole milliseconds.
#include <gtest/gtest.h>

#include <oglw/shell/frame_timer.h>

TEST(FrameTimer, TicksPerMillisecondRoundsToNearestWithTheFactorAboveAThousandth) {
    struct Case {
        int64_t frequency;
        int64_t ticks;
    } cases[] = {
        {10000000, 10000},  // the common 10 MHz counter
        {3579545, 3580},    // the ACPI timer: 3579.545 rounds up
        {2500, 3},          // 2.5 would go to even (2), but the factor is a little above 0.001
        {1500, 2},         {1000000000, 1000000},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksPerMillisecond(c.frequency), c.ticks) << c.frequency;
}

TEST(FrameTimer, SecondsGoThroughWholeTicksPerMillisecond) {
    // 16,667 ticks at 10,000 a millisecond: 1.6667 ms, scaled by the
    // single-precision thousandth and stored as a float.
    float seconds = TicksToSeconds(16667, 10000);
    EXPECT_EQ(seconds, (float)(1.6667 * (double)0.001f));
    EXPECT_FLOAT_EQ(seconds, 0.0016667001f);
    EXPECT_EQ(TicksToSeconds(0, 10000), 0.0f);
}

TEST(FrameTimer, DeltasOfTheRealCounterAreSmallAndNeverNegative) {
    StartFrameTimer();
    float first = GetFrameDelta();
    float second = GetFrameDelta();
    EXPECT_GE(first, 0.0f);
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, 0.5f);
}
