#version 430
// The cloud cover over the valley, drawn once before playback: fractal value
// noise that repeats across the texture, so that the light-mapped world can
// let it drift over the ground as the shadows of passing clouds.
in vec2 T;
layout(location = 0) out vec4 cover;

float Lattice(vec2 cell, float period) {
    cell = mod(cell, period);
    return fract(sin(dot(cell, vec2(127.1, 311.7))) * 43758.5453123);
}

// Value noise on a lattice of `period` cells across the texture.
float Noise(vec2 p, float period) {
    vec2 cell = floor(p);
    vec2 f = p - cell;
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = Lattice(cell, period);
    float b = Lattice(cell + vec2(1.0, 0.0), period);
    float c = Lattice(cell + vec2(0.0, 1.0), period);
    float d = Lattice(cell + vec2(1.0, 1.0), period);
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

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
