#version 430
// Counts the texels of the bright-parts target whose luminance exceeds 0.3,
// one invocation per texel over a fixed 2048 x 2048 grid, and how many texels
// the target has: at night the lamps and lanterns are the bright parts, far
// dimmer than the sun, and the fade layer lays its faint veil from this.
layout(local_size_x = 16, local_size_y = 16) in;
//#include "dazzle/counters.glsl"
uniform sampler2D fbo25;

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(p, textureSize(fbo25, 0)))) {
        return;
    }
    atomicAdd(countedTexels, 1);
    if (texelFetch(fbo25, p, 0).r > 0.3) {
        atomicAdd(brightTexels, 1);
    }
}
