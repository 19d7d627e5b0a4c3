/*
 * Holds the engine's camera and turns its sampled pose into a 4x4 matrix.
 */
#include "animation/camera.h"

#include "animation/quaternion.h"

CameraState Camera = InitialCameraState;

void RebuildCameraMatrix(CameraState& camera) {
    // The rotation block uses doubled components, so each cross product is computed once. For
    // example, the identity q = (0, 0, 0, 1) gives every product 0 and a diagonal of 1.
    const Float4 q = QuatNormalize(camera.sample.rotation);
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    const Float4& p = camera.sample.position;
    float* m = camera.matrix;
    m[0] = 1.0f - (zz + yy);
    m[1] = wz + xy;
    m[2] = xz - wy;
    m[3] = 0.0f;
    m[4] = xy - wz;
    m[5] = 1.0f - (zz + xx);
    m[6] = yz + wx;
    m[7] = 0.0f;
    m[8] = wy + xz;
    m[9] = yz - wx;
    m[10] = 1.0f - (yy + xx);
    m[11] = 0.0f;
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1.0f;
}
