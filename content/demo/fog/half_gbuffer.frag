#version 430
// The G-buffer at half size: colours averaged over each 2 x 2 block, the
// depth by the checkerboard rule.
//#include "fog/halving.glsl"
uniform sampler2D fbo23a;
uniform sampler2D fbo23b;
uniform sampler2D fbo23c;
uniform sampler2D fbo23d;
uniform sampler2D fbo23e;
layout(location = 0) out vec4 baseColour;
layout(location = 1) out vec4 emitted;
layout(location = 2) out vec4 lightMap;
layout(location = 3) out vec4 material;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(fbo23e, 0);
    vec4 sums[4] = vec4[4](vec4(0.0), vec4(0.0), vec4(0.0), vec4(0.0));
    float nearest = 1.0;
    float farthest = 0.0;
    for (int k = 0; k < 4; ++k) {
        ivec2 texel = blockTexel(pixel, ivec2(k & 1, k >> 1), size);
        sums[0] += texelFetch(fbo23a, texel, 0);
        sums[1] += texelFetch(fbo23b, texel, 0);
        sums[2] += texelFetch(fbo23c, texel, 0);
        sums[3] += texelFetch(fbo23d, texel, 0);
        float d = texelFetch(fbo23e, texel, 0).r;
        nearest = min(nearest, d);
        farthest = max(farthest, d);
    }
    baseColour = sums[0] * 0.25;
    emitted = sums[1] * 0.25;
    lightMap = sums[2] * 0.25;
    material = sums[3] * 0.25;
    gl_FragDepth = keepsNear(pixel) ? nearest : farthest;
}
