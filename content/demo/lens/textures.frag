#version 430
// The two lens textures, drawn once. Texture 0 is a starburst of thin rays
// around the centre, which the composite turns with the camera; texture 1 is
// dust and smudges on the front glass, fixed to the picture, which dim and
// brighten the glow a little where they lie.
in vec2 T;
layout(location = 0) out vec4 starburst;
layout(location = 1) out vec4 dust;

float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), f.x),
               f.y);
}

// Soft discs, at most one per cell of `q`, some cells empty.
float specks(vec2 q, float size) {
    vec2 cell = floor(q);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 c = cell + vec2(x, y);
            vec2 centre = c + vec2(hash(c), hash(c + 17.0));
            float radius = size * (0.3 + 0.7 * hash(c + 31.0));
            float present = step(0.55, hash(c + 53.0));
            sum += present * (0.4 + 0.6 * hash(c + 71.0)) * smoothstep(radius, radius * 0.3, length(q - centre));
        }
    }
    return sum;
}

void main() {
    vec2 p = T - 0.5;
    float radius = length(p);
    vec2 around = radius > 0.0 ? p / radius : vec2(1.0, 0.0);
    // Rays: noise read around a circle (so it closes on itself), sharpened,
    // fading outwards.
    float rays = noise(around * 28.0 + 5.0) * 0.6 + noise(around * 6.0 + 11.0) * 0.4;
    rays = pow(rays, 4.0) * 2.5 * exp(-radius * 4.0);
    starburst = vec4(vec3(rays) * vec3(1.0, 0.95, 0.85), 1.0);
    // Dust: round soft specks of two sizes over a faint smudge.
    float smudge = noise(T * 3.0) * 0.3 + noise(T * 7.0 + 2.0) * 0.1;
    dust = vec4(vec3(specks(T * 14.0, 0.45) * 0.5 + specks(T * 40.0 + 3.0, 0.35) * 0.3 + smudge), 1.0);
}
