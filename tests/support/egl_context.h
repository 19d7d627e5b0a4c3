#pragma once
// A headless OpenGL 4.3 context on Mesa's surfaceless EGL platform, with the
// engine's entry-point table resolved from it. Its default framebuffer is a
// pbuffer of HeadlessWindowWidth x HeadlessWindowHeight (RGBA8, 24-bit depth)
// that stands in for the window.

#include <gtest/gtest.h>

constexpr int HeadlessWindowWidth = 640;
constexpr int HeadlessWindowHeight = 480;

// Creates the context once per process and makes it current; false if the
// machine cannot give a 4.3 context.
bool MakeHeadlessGlContextCurrent();

// A test suite whose tests run with the headless context current and Gl filled.
class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// Writes an RGBA8 image (rows bottom-up, as glReadPixels gives them) to a PNG
// under the build tree so that a person can look at what a test rendered.
void SaveRgbaPng(const char* fileName, int width, int height, const unsigned char* rgbaBottomUp);
