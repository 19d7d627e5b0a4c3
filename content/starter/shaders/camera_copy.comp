#version 430
// Copies the animated camera into the camera block, with a vertical bob
// during the most driving stretch of the ride.
layout(local_size_x = 1) in;
//#include "camera/camera.glsl"
uniform mat4 uCameraMatrix4x4;
uniform vec3 tc;

void main() {
    mat4 cameraToWorld = uCameraMatrix4x4;
    float ticks = tc.y;
    if (ticks >= 9600.0 && ticks < 12672.0) {
        cameraToWorld[3].y += 0.015 * sin(ticks / 24.0 * 3.12159 * 2.0);
    }
    jb = cameraToWorld;
    memoryBarrier();
    barrier();
}
