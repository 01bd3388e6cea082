// A fixture for the sprite suites that draw: one headless 800 x 600 window
// with a current context per suite, GL state put back before each test, and
// no injected fault (GL's or the platform's) outliving its test.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <oglw/headless/headless.h>
#include "support/gl_fault.h"
#include "support/headless_gl.h"

namespace oglw::test {

class SpriteGlTest : public testing::Test {
protected:
    static void SetUpTestSuite() { gl_ = new HeadlessGL(); }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(gl_->ok()) << gl_->error();
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        while (glGetError() != GL_NO_ERROR) {
        }
        ClearGlFaults();
    }
    void TearDown() override {
        ClearGlFaults();
        oglw::headless::ClearFaults();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

private:
    static inline HeadlessGL* gl_ = nullptr;
};

}  // namespace oglw::test
