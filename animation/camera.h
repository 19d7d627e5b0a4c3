#pragma once
// The camera: the last evaluated camera pose and its camera-to-world matrix,
// column-major (element 4 * column + row), uploaded as "uCameraMatrix4x4".

#include "animation/transform_track.h"

#include <cstddef>

struct CameraState {
    TransformSample sample; // pose written by the last evaluated camera track
    float matrix[16];       // all zero until the first rebuild
};

static_assert(sizeof(CameraState) == 96);
static_assert(offsetof(CameraState, matrix) == 32);

// The engine's one camera.
extern CameraState Camera;

// Camera state at process start: origin, identity rotation, zero matrix.
inline constexpr CameraState InitialCameraState{
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    {},
};

// Rewrites all 16 elements of `matrix` from `sample`; the rotation is
// normalised first, a zero rotation giving the identity block.
void RebuildCameraMatrix(CameraState& camera);
