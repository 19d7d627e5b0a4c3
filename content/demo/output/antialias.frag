#version 430
// Edge-directed anti-aliasing (FXAA with span 8, reduction 1/8, minimum
// reduction 1/128): the luminance gradient over a quarter-texel-shifted 2 x 2
// footprint gives the edge direction; two blends along it, the wider one
// kept unless it strays outside the local luminance range.
in vec2 T;
uniform sampler2D fbo3; // the tone-mapped picture
uniform vec2 resolution;
layout(location = 0) out vec4 color;
//#include "glow/luminance.glsl"

const float SpanMax = 8.0;
const float ReduceMul = 1.0 / 8.0;
const float ReduceMin = 1.0 / 128.0;

float luma(vec2 at) {
    return dot(textureLod(fbo3, at, 0.0).rgb, LumaWeights);
}

void main() {
    vec2 s = 1.0 / resolution;
    vec2 c = T - s * (0.5 + 0.25);
    float nw = luma(c);
    float ne = luma(c + vec2(s.x, 0.0));
    float sw = luma(c + vec2(0.0, s.y));
    float se = luma(c + s);
    float m = luma(T);
    float lmin = min(m, min(min(nw, ne), min(sw, se)));
    float lmax = max(m, max(max(nw, ne), max(sw, se)));
    vec2 d = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.25 * ReduceMul, ReduceMin);
    d = clamp(d / (min(abs(d.x), abs(d.y)) + reduce), -SpanMax, SpanMax) * s;
    vec4 a = 0.5 * (textureLod(fbo3, T + d * (1.0 / 3.0 - 0.5), 0.0) + textureLod(fbo3, T + d * (2.0 / 3.0 - 0.5), 0.0));
    vec4 b = 0.5 * a + 0.25 * (textureLod(fbo3, T - 0.5 * d, 0.0) + textureLod(fbo3, T + 0.5 * d, 0.0));
    float lb = dot(b.rgb, LumaWeights);
    color = (lb < lmin || lb > lmax) ? a : b;
}
