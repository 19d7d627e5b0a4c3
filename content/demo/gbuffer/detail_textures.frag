#version 430
// Detail for the near ground, drawn once before playback: three grey maps
// that repeat across their texture and average one half, so that a surface
// multiplies its colour by twice the map and keeps its tone from afar (the
// mipmaps fade the detail to the mean). Texture 0 the grass in tufts and
// blades, texture 1 the asphalt's grit, texture 2 the rock's grain and veins.
in vec2 T;
layout(location = 0) out vec4 grass;
layout(location = 1) out vec4 grit;
layout(location = 2) out vec4 grain;

//#include "common/tiled_noise.glsl"

// Octaves from `period` cells up, scaled so that the sum stays in [0, 1].
float Fractal(vec2 p, float period, int octaves) {
    float sum = 0.0;
    float amplitude = 0.5;
    float total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += amplitude * Noise(p * period, period);
        total += amplitude;
        amplitude *= 0.5;
        period *= 2.0;
    }
    return sum / total;
}

void main() {
    // Tufts, then thin blades stretched along one axis.
    float tufts = Fractal(T, 16.0, 3);
    float blades = Noise(T * vec2(512.0, 64.0), 64.0);
    float g = 0.5 + 0.45 * (tufts - 0.5) + 0.3 * (blades - 0.5);
    // Fine grit with a few bright stones.
    float fine = Fractal(T, 128.0, 2);
    float stones = smoothstep(0.8, 0.9, Noise(T * 256.0, 256.0));
    float a = 0.5 + 0.5 * (fine - 0.5) + 0.25 * stones;
    // Grain across the strata, and dark veins where the noise crosses a level.
    float strata = Fractal(T * vec2(1.0, 4.0), 8.0, 3);
    float veins = 1.0 - smoothstep(0.0, 0.03, abs(Fractal(T, 32.0, 2) - 0.5));
    float r = 0.5 + 0.4 * (strata - 0.5) - 0.25 * veins + 0.05;
    grass = vec4(vec3(clamp(g, 0.0, 1.0)), 1.0);
    grit = vec4(vec3(clamp(a, 0.0, 1.0)), 1.0);
    grain = vec4(vec3(clamp(r, 0.0, 1.0)), 1.0);
}
