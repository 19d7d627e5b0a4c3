// The red fog bank: a box of the world filled with drifting noise.
const vec3 FogBoxMin = vec3(-20.0, -50.0, -400.0);
const vec3 FogBoxMax = vec3(80.0, 50.0, -260.0);

// 0 below a, 1 above b, smooth between; a > b falls instead of rising.
float Ramp(float a, float b, float x) {
    float s = clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

// Value noise of the lattice hash, all three of its values.
vec3 valueNoise(vec3 q) {
    vec3 c = floor(q);
    vec3 w = smoothWeight(q - c);
    vec3 x00 = mix(hash3(c), hash3(c + vec3(1.0, 0.0, 0.0)), w.x);
    vec3 x10 = mix(hash3(c + vec3(0.0, 1.0, 0.0)), hash3(c + vec3(1.0, 1.0, 0.0)), w.x);
    vec3 x01 = mix(hash3(c + vec3(0.0, 0.0, 1.0)), hash3(c + vec3(1.0, 0.0, 1.0)), w.x);
    vec3 x11 = mix(hash3(c + vec3(0.0, 1.0, 1.0)), hash3(c + vec3(1.0, 1.0, 1.0)), w.x);
    return mix(mix(x00, x10, w.y), mix(x01, x11, w.y), w.z);
}

// Four octaves, turned between octaves by a rotation given by its columns
// (GLSL's mat3 constructor takes columns).
float Fbm(vec3 q) {
    const mat3 turn = mat3(0.00, 0.80, 0.60, -0.80, 0.36, -0.48, -0.60, -0.48, 0.64);
    float f = 0.5 * valueNoise(q).x;
    q = turn * q * 2.03;
    f += 0.25 * valueNoise(q).x;
    q = turn * q * 2.02;
    f += 0.125 * valueNoise(q).x;
    q = turn * q * 2.01;
    f += 0.0625 * valueNoise(q).x;
    return f / 0.9375;
}

// Fog density at world point p, `seconds` into the show.
float fogDensity(vec3 p, float seconds) {
    vec3 q = p + seconds * vec3(0.25, -1.0, 0.07);
    return Ramp(0.4, 0.6, Fbm(q)) * Ramp(10.0, -100.0, p.y) * Ramp(-20.0, -10.0, p.x) * Ramp(80.0, 70.0, p.x) *
           Ramp(-260.0, -272.0, p.z);
}
