#version 430
// The view distance at half size, by the same checkerboard rule as the
// half-size G-buffer's depth.
//#include "fog/halving.glsl"
uniform sampler2D fbo70;
layout(location = 0) out float distance;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(fbo70, 0);
    float nearest = 3.0e38;
    float farthest = -3.0e38;
    for (int k = 0; k < 4; ++k) {
        float z = texelFetch(fbo70, blockTexel(pixel, ivec2(k & 1, k >> 1), size), 0).r;
        nearest = min(nearest, z);
        farthest = max(farthest, z);
    }
    distance = keepsNear(pixel) ? nearest : farthest;
}
