#version 430
// Precomputed once: tileable fractal noise fields for the valley. Red holds
// the terrain height; green marks where lights and grass go, blue the
// drifting fog and alpha the rock's colour.
in vec2 T;
layout(location = 0) out vec4 fields;

float hash(vec2 cell) {
    vec3 p = fract(vec3(cell.xyx) * 0.1031);
    p += dot(p, p.yzx + 33.33);
    return fract((p.x + p.y) * p.z);
}

// Value noise on a lattice that repeats every `period` cells.
float periodicNoise(vec2 p, float period) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash(mod(cell, period));
    float b = hash(mod(cell + vec2(1.0, 0.0), period));
    float c = hash(mod(cell + vec2(0.0, 1.0), period));
    float d = hash(mod(cell + vec2(1.0, 1.0), period));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float fbm(vec2 uv, float basePeriod, int octaves, vec2 seed) {
    float sum = 0.0;
    float amplitude = 0.5;
    float total = 0.0;
    float period = basePeriod;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * periodicNoise(uv * period + seed * period, period);
        total += amplitude;
        amplitude *= 0.5;
        period *= 2.0;
    }
    return sum / total;
}

void main() {
    vec2 uv = T;
    float ridges = 1.0 - abs(fbm(uv, 4.0, 6, vec2(0.0)) * 2.0 - 1.0);
    float hills = fbm(uv, 3.0, 7, vec2(17.0, 5.0));
    float height = clamp(mix(hills, ridges * ridges, 0.55), 0.0, 1.0);
    float lights = fbm(uv, 16.0, 3, vec2(3.0, 11.0));
    float fog = fbm(uv, 4.0, 4, vec2(7.0, 2.0));
    float rock = fbm(uv, 32.0, 3, vec2(5.0, 9.0));
    fields = vec4(height, lights, fog, rock);
}
