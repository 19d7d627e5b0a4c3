#version 430
// The glow pyramid going down, one level per level iteration, upwards. Level
// 0 is a 5-tap cross median of the depth-of-field result, so that a lone
// bright pixel does not start a glow; level 1 a 13-tap downsample whose five
// boxes weigh their taps by 1 / (1 + luminance), so that one hot texel does
// not flicker through the whole glow; coarser levels a plain 13-tap one.
// Each level reads only the level above it, never the one being drawn.
in vec2 T;
uniform sampler2D fbo203; // the depth-of-field result
uniform sampler2D fbo6;   // this pyramid
uniform int mipMapLevel;
layout(location = 0) out vec4 color;
//#include "glow/luminance.glsl"

vec3 median3(vec3 a, vec3 b, vec3 c) {
    return a + b + c - min(min(a, b), c) - max(max(a, b), c);
}

vec3 tap(vec2 offset, vec2 texel, float lod) {
    return textureLod(fbo6, T + offset * texel, lod).rgb;
}

// Four taps averaged with weights 1 / (1 + luminance), normalised.
vec3 box(vec3 a, vec3 b, vec3 c, vec3 d) {
    vec4 w = 1.0 / (1.0 + vec4(dot(a, LumaWeights), dot(b, LumaWeights), dot(c, LumaWeights),
                               dot(d, LumaWeights)));
    return (a * w.x + b * w.y + c * w.z + d * w.w) / (w.x + w.y + w.z + w.w);
}

void main() {
    if (mipMapLevel == 0) {
        vec2 texel = 1.0 / vec2(textureSize(fbo203, 0));
        vec3 centre = textureLod(fbo203, T, 0.0).rgb;
        vec3 left = textureLod(fbo203, T - vec2(texel.x, 0.0), 0.0).rgb;
        vec3 right = textureLod(fbo203, T + vec2(texel.x, 0.0), 0.0).rgb;
        vec3 below = textureLod(fbo203, T - vec2(0.0, texel.y), 0.0).rgb;
        vec3 above = textureLod(fbo203, T + vec2(0.0, texel.y), 0.0).rgb;
        color = vec4(median3(median3(centre, left, right), below, above), 1.0);
        return;
    }
    float lod = float(mipMapLevel - 1);
    vec2 texel = 1.0 / vec2(textureSize(fbo6, mipMapLevel - 1));
    vec3 nw = tap(vec2(-2.0, 2.0), texel, lod);
    vec3 n = tap(vec2(0.0, 2.0), texel, lod);
    vec3 ne = tap(vec2(2.0, 2.0), texel, lod);
    vec3 w = tap(vec2(-2.0, 0.0), texel, lod);
    vec3 c = tap(vec2(0.0), texel, lod);
    vec3 e = tap(vec2(2.0, 0.0), texel, lod);
    vec3 sw = tap(vec2(-2.0, -2.0), texel, lod);
    vec3 s = tap(vec2(0.0, -2.0), texel, lod);
    vec3 se = tap(vec2(2.0, -2.0), texel, lod);
    vec3 inw = tap(vec2(-1.0, 1.0), texel, lod);
    vec3 ine = tap(vec2(1.0, 1.0), texel, lod);
    vec3 isw = tap(vec2(-1.0, -1.0), texel, lod);
    vec3 ise = tap(vec2(1.0, -1.0), texel, lod);
    vec3 result;
    if (mipMapLevel == 1) {
        result = 0.5 * box(inw, ine, isw, ise) + 0.125 * (box(nw, n, w, c) + box(n, ne, c, e) +
                                                          box(w, c, sw, s) + box(c, e, s, se));
    } else {
        result = ((nw + ne + sw + se) + 2.0 * (n + w + e + s) + 4.0 * (inw + ine + isw + ise + c)) / 32.0;
    }
    color = vec4(result, 1.0);
}
