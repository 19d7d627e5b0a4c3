#version 430
// Places every ember for this frame: each drifts and rises on its own path
// inside a box that wraps around the camera, so they never run out.
layout(local_size_x = 64) in;
//#include "camera/camera.glsl"
//#include "particles.glsl"
uniform vec3 tc;
uniform float e1; // share of embers shown
uniform float e2; // 1 red-hot embers, 0 pale sparks

vec3 hash3(uint n) {
    uvec3 v = uvec3(n, n * 16807u + 1u, n * 48271u + 7u);
    v = v * 1664525u + 1013904223u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    v ^= v >> 16u;
    return vec3(v & 0xFFFFu) / 65535.0;
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i < uint(particles.length())) {
        vec3 seed = hash3(i);
        vec3 box = vec3(26.0, 12.0, 26.0);
        float t = tc.x;
        vec3 drift = vec3(sin(t * 0.4 + seed.x * 6.28) * 1.5, t * (0.25 + seed.y * 0.5),
                          cos(t * 0.3 + seed.z * 6.28) * 1.5);
        vec3 camera = jb[3].xyz;
        vec3 p = camera + mod(seed * box + drift - camera, box) - box * 0.5;
        float shown = step(seed.y, e1);
        float flicker = 0.6 + 0.4 * sin(t * (4.0 + seed.z * 5.0) + seed.x * 50.0);
        vec3 hot = mix(vec3(1.0, 0.25, 0.05), vec3(1.0, 0.6, 0.2), seed.z);
        vec3 pale = vec3(0.6, 0.8, 1.0);
        particles[i] = Particle(vec4(p, (0.025 + 0.04 * seed.x) * shown), vec4(mix(pale, hot, e2) * flicker * 4.0, 1.0));
    }
    memoryBarrier();
    barrier();
}
