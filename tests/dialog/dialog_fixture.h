// A fresh headless desktop for each dialog test, with the shell's record at
// its start-up values and the dialog font the shell makes.
#pragma once

#include <gtest/gtest.h>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/headless.h>
#include <oglw/shell/shell.h>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        oglw::headless::Install();
        oglw::headless::Reset();
        FrameworkState = InitialFrameworkState;
        FrameworkState.instance = GetModuleHandleA(nullptr);
        FrameworkState.dialogFont =
            CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "MS Sans Serif");
    }
    void TearDown() override {
        DeleteObject(FrameworkState.dialogFont);
        FrameworkState.dialogFont = nullptr;
        oglw::headless::ResetDialogScript();
    }
};
