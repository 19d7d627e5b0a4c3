#version 430
// The cloud cover over the valley, drawn once before playback: fractal value
// noise that repeats across the texture, so that the light-mapped world can
// let it drift over the ground as the shadows of passing clouds.
in vec2 T;
layout(location = 0) out vec4 cover;

//#include "common/tiled_noise.glsl"

void main() {
    float sum = 0.0;
    float amplitude = 0.5;
    float period = 6.0;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * Noise(T * period, period);
        amplitude *= 0.5;
        period *= 2.0;
    }
    // Broken cloud: clear sky between soft-edged banks.
    cover = vec4(smoothstep(0.45, 0.75, sum / 0.96875));
}
