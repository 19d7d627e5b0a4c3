/*
 * Checks that opening the display and context makes exactly one swap-interval request, with value
 * zero, through the fake platform. It then checks that winding, cull mode, seamless cube maps,
 * culling and the shared vertex array are left as the rest of the code expects.
 */
#include "app/display.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace {

using StartUpState = GlTest;

TEST_F(StartUpState, OpeningTheContextSetsSwapIntervalZeroAndTheDefaultState) {
    // The fake platform's call counts are cleared first, so the single swap-interval call seen
    // below comes from this open alone.
    ResetFakePlatform();
    // Disturb what the start-up must set, so the test sees it being set.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);

    OpenDisplayAndContext(DeriveRenderSettings({640, 360, 0, false, 0, 4}));

    EXPECT_EQ(Fake.swapIntervalCalls, 1);
    EXPECT_EQ(Fake.lastSwapInterval, 0);
    GLint value = 0;
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling is decided per effect";
    EXPECT_NE(SharedVertexArray, 0u);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0) << "the shared vertex array is generated, not left bound";
    // A name from glGenVertexArrays is not a vertex array object until it has been bound once, so
    // glIsVertexArray is checked only after binding.
    glBindVertexArray(SharedVertexArray);
    EXPECT_TRUE(glIsVertexArray(SharedVertexArray));
    glBindVertexArray(0);
}

} // namespace
