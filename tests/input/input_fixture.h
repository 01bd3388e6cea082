// A headless desktop with one shown window for the input suites: the window
// is the foreground window until a test hands the foreground elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <oglw/dinput.h>
#include <oglw/win32.h>

namespace oglw::test {

class InputDesktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Another program takes the foreground, or the window takes it back;
    // both are delivered as the desktop's events are.
    void LoseForeground();
    void RegainForeground();
    // Dispatches every pending message.
    void Pump();

    HWND window = nullptr;
};

}  // namespace oglw::test
