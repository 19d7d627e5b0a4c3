#version 430
// The view distance of every pixel of the lit scene, for the fog and the
// depth of field. The lit scene's depth is the G-buffer's depth once the
// world's meshes write it; until then the valley writes its depth with the
// lit scene (a frame later than this pass reads it), so it is read there.
//#include "camera/camera.glsl"
uniform sampler2D fbo20b; // the lit scene's depth
layout(location = 0) out float distance;

void main() {
    float d = texelFetch(fbo20b, ivec2(gl_FragCoord.xy), 0).r;
    float n = CameraLens.nearPlane;
    float f = CameraLens.farPlane;
    distance = 2.0 * n * f / ((f + n) - (2.0 * d - 1.0) * (f - n));
}
