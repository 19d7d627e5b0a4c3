#version 430
// The view distance of every pixel, for the fog and the depth of field, from
// the depth this frame's G-buffer passes wrote (the lighting, which carries
// it into the lit scene, runs after this pass).
//#include "camera/camera.glsl"
uniform sampler2D fbo23e; // the G-buffer's depth
layout(location = 0) out float distance;

void main() {
    float d = texelFetch(fbo23e, ivec2(gl_FragCoord.xy), 0).r;
    float n = CameraLens.nearPlane;
    float f = CameraLens.farPlane;
    distance = 2.0 * n * f / ((f + n) - (2.0 * d - 1.0) * (f - n));
}
