/*
 * Tests RebuildCameraMatrix on chosen poses. It covers the initial state, worked rotation examples
 * compared within 1e-6, and a scaled quaternion whose matrix must be bit-identical to the unit
 * one. WithPose starts from InitialCameraState and replaces only the sampled position and
 * rotation.
 */
#include "animation/camera.h"

#include <gtest/gtest.h>

namespace {

CameraState WithPose(Float4 position, Float4 rotation) {
    CameraState camera = InitialCameraState;
    camera.sample.position = position;
    camera.sample.rotation = rotation;
    return camera;
}

void ExpectMatrixNear(const float* got, const float (&want)[16], float tolerance) {
    for (int n = 0; n < 16; ++n) {
        // The tolerance absorbs rounding in the rotation terms; exactness is checked in a separate
        // test.
        EXPECT_NEAR(got[n], want[n], tolerance) << "element " << n;
    }
}

TEST(Camera, StartsWithZeroMatrixAndIdentityPose) {
    const CameraState camera = InitialCameraState;
    for (float v : camera.matrix) {
        EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(camera.sample.rotation.w, 1.0f);
    EXPECT_EQ(camera.sample.position.x, 0.0f);
}

TEST(Camera, MatrixExamples) {
    // Translation lands in elements 12 to 14 with element 15 at 1: position (1, 2, 3, 9) gives 1,
    // 2, 3 there, so position.w is ignored. A rotation of length 2 gives the same matrix as the
    // unit one, and the zero quaternion gives the identity block, so the rebuild does not need
    // normalised input.
    const struct {
        const char* name;
        Float4 position;
        Float4 rotation;
        float want[16];
    } cases[] = {
        {"identity with position",
         {1.0f, 2.0f, 3.0f, 9.0f},
         {0.0f, 0.0f, 0.0f, 1.0f},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"90 degrees about y",
         {0.0f, 0.0f, 0.0f, 0.0f},
         {0.0f, 0.70710677f, 0.0f, 0.70710677f},
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"90 degrees about y stored with length 2",
         {0.0f, 0.0f, 0.0f, 0.0f},
         {0.0f, 1.4142135f, 0.0f, 1.4142135f},
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"90 degrees about z",
         {-4.0f, 0.5f, 7.0f, 0.0f},
         {0.0f, 0.0f, 0.70710677f, 0.70710677f},
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -4, 0.5f, 7, 1}},
        {"zero rotation gives the identity block",
         {5.0f, 6.0f, 7.0f, 0.0f},
         {0.0f, 0.0f, 0.0f, 0.0f},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraState camera = WithPose(c.position, c.rotation);
        RebuildCameraMatrix(camera);
        ExpectMatrixNear(camera.matrix, c.want, 1e-6f);
    }
}

TEST(Camera, LengthTwoRotationGivesTheUnitMatrixExactly) {
    // A unit quaternion: the components 1, 2, 3 and 4, each divided by the square root of 30 (1 /
    // 5.477 = 0.18257).
    const Float4 unit{0.18257418f, 0.36514837f, 0.5477226f, 0.73029673f};
    CameraState a = WithPose({1.0f, 2.0f, 3.0f, 0.0f}, unit);
    CameraState b =
        WithPose({1.0f, 2.0f, 3.0f, 0.0f}, {unit.x * 2.0f, unit.y * 2.0f, unit.z * 2.0f, unit.w * 2.0f});
    RebuildCameraMatrix(a);
    RebuildCameraMatrix(b);
    for (int n = 0; n < 16; ++n) {
        // EXPECT_EQ rather than a tolerance: doubling every component must change no bit of the
        // result.
        EXPECT_EQ(a.matrix[n], b.matrix[n]) << n;
    }
}

} // namespace
