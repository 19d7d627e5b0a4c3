#version 430
// The fog marched at half size along each pixel's view ray, through the
// part of the fog box in front of the surface: in-scattered red light and
// what is left of the light from behind.
in vec2 T;
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
//#include "common/hash.glsl"
//#include "fog/volume.glsl"
uniform sampler2D fbo24e; // depth at half size
uniform vec3 tc;
uniform vec2 resolution;
layout(location = 0) out vec4 inScattered;
layout(location = 1) out vec4 transmittance;

// The fog's stretch of the show, in ticks.
const float FogStart = 1536.0;
const float FogEnd = 3456.0;
const int Steps = 8;

// The first 4 x 4 block of an 8 x 8 ordered-dither matrix: neighbouring
// pixels start their samples at different fractions of a step.
const float Dither[16] = float[16](0.0, 48.0, 12.0, 60.0, 32.0, 16.0, 44.0, 28.0, 8.0, 56.0, 4.0, 52.0, 40.0,
                                   24.0, 36.0, 20.0);

void main() {
    vec3 S = vec3(0.0);
    float Tr = 1.0;
    if (tc.y >= FogStart && tc.y < FogEnd) {
        vec3 camera = jb[3].xyz;
        float d = texelFetch(fbo24e, ivec2(gl_FragCoord.xy), 0).r;
        vec4 surface = Ld * vec4(vec3(T, d) * 2.0 - 1.0, 1.0);
        float k = length(surface.xyz / surface.w - camera);
        vec3 V = viewRay(gl_FragCoord.xy, resolution);

        vec3 tA = (FogBoxMin - camera) / V;
        vec3 tB = (FogBoxMax - camera) / V;
        vec3 tNear = min(tA, tB);
        vec3 tFar = max(tA, tB);
        float t0 = max(max(tNear.x, tNear.y), tNear.z);
        float t1 = min(min(tFar.x, tFar.y), tFar.z);
        if (all(greaterThan(camera, FogBoxMin)) && all(lessThan(camera, FogBoxMax))) {
            t1 = max(t0, t1);
            t0 = 0.0;
        }
        if (t1 >= 0.0 && t0 <= t1 && t0 < k) {
            float start = max(0.0, t0);
            float span = max(0.0, min(k, t1) - start);
            if (span > 0.0) {
                ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
                float delta = span / float(Steps);
                float t = start + Dither[cell.x + 4 * cell.y] / 64.0 * delta;
                for (int i = 0; i < Steps; ++i) {
                    float rho = fogDensity(camera + V * t, tc.x);
                    float sigma = max(1e-10, 0.255 * rho);
                    float absorbed = exp(-sigma * delta);
                    S += rho * ((1.0 - absorbed) / sigma) * Tr;
                    Tr *= absorbed;
                    t += delta;
                }
            }
        }
    }
    inScattered = vec4(max(vec3(0.0), S * vec3(0.125, 0.03125, 0.03125)), 0.0);
    transmittance = vec4(vec3(max(0.0, Tr)), 0.0);
}
