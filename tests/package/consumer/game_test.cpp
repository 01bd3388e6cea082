// The game's test, as its authors write one: a whole run on the headless
// desktop with its options dialog answered, and the version it was built
// against.
#include <gtest/gtest.h>

#include <cstdio>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/headless.h>
#include <oglw/shell/shell.h>
#include <oglw/version.h>

extern int framesDrawn;

namespace hl = oglw::headless;

TEST(Game, RunsItsThreeFramesOnTheHeadlessDesktop) {
    hl::Install();
    hl::QueueOptionsDialog(0, false, true);
    RunApplication();
    EXPECT_EQ(framesDrawn, 3);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
    ASSERT_EQ(hl::ShownBoxes().size(), 1u);  // the options dialog, and no error box
}

TEST(Game, IsBuiltAgainstTheVersionItsPackageNames) {
    char parts[32];
    std::snprintf(parts, sizeof parts, "%d.%d.%d", OGLW_VERSION_MAJOR, OGLW_VERSION_MINOR, OGLW_VERSION_PATCH);
    EXPECT_STREQ(parts, OGLW_VERSION_STRING);
    EXPECT_STREQ(OGLW_VERSION_STRING, EXPECTED_VERSION);
}
