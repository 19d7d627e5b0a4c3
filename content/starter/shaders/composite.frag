#version 430
// The picture: scene plus glow, tone mapped, with vignette, a flash on
// impacts, the fades between sections and a little film grain.
in vec2 T;
uniform sampler2D fbo3; // the scene
uniform sampler2D fbo5; // the glow, one blur width per level
uniform vec3 tc;
uniform vec2 resolution;
uniform float frameNumber;
uniform float e1; // fade: 0 black, 1 full picture
uniform float e2; // flash
layout(location = 0) out vec4 color;

vec3 toneMap(vec3 c) {
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

// Level `level` of the glow as a cubic B-spline from four bilinear taps,
// about as smooth as carrying it up through every finer level.
vec3 smoothLevel(int level) {
    vec2 size = vec2(textureSize(fbo5, level));
    vec2 p = T * size - 0.5;
    vec2 f = fract(p);
    vec2 w0 = (1.0 - f) * (1.0 - f) * (1.0 - f) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f * f + 3.0 * f * f * f) / 6.0;
    vec2 w3 = f * f * f / 6.0;
    vec2 w2 = 1.0 - w0 - w1 - w3;
    vec2 g0 = w0 + w1;
    vec2 g1 = w2 + w3;
    vec2 c0 = (p - f - 0.5 + w1 / g0) / size;
    vec2 c1 = (p - f + 1.5 + w3 / g1) / size;
    float lod = float(level);
    vec3 low = g0.x * textureLod(fbo5, c0, lod).rgb + g1.x * textureLod(fbo5, vec2(c1.x, c0.y), lod).rgb;
    vec3 high = g0.x * textureLod(fbo5, vec2(c0.x, c1.y), lod).rgb + g1.x * textureLod(fbo5, c1, lod).rgb;
    return g0.y * low + g1.y * high;
}

// Every width of blur, each coarser level weighted 0.9 times the one before.
vec3 glowSum() {
    vec3 sum = textureLod(fbo5, T, 0.0).rgb;
    float weight = 1.0;
    for (int level = 1; level < textureQueryLevels(fbo5); ++level) {
        weight *= 0.9;
        sum += weight * smoothLevel(level);
    }
    return sum;
}

void main() {
    float beat = pow(1.0 - fract(tc.y / 24.0), 6.0);
    vec3 scene = texture(fbo3, T).rgb;
    vec3 glow = glowSum();
    vec3 c = toneMap((scene + glow * (0.22 + 0.12 * beat)) * 0.9);
    c = pow(c, vec3(1.0 / 2.2));
    vec2 centred = T - 0.5;
    c *= 1.0 - 0.6 * dot(centred, centred);
    c = mix(c, vec3(1.0, 0.96, 0.9), e2);
    c *= e1;
    float grain = fract(sin(dot(T * resolution + frameNumber * 0.37, vec2(12.9898, 78.233))) * 43758.5453);
    c += (grain - 0.5) * 0.025 * e1;
    color = vec4(c, 1.0);
}
