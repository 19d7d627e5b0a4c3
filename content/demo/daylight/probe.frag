#version 430
// The valley around the road as the vehicle's lacquer mirrors it, drawn once
// before playback into a small panorama: longitude across, latitude up (the
// centre row the horizon). The sky of the light maps with a glow around the
// sun, and below the horizon the dark slopes of the valley under a ridge
// line that rises and falls around the horizon.
in vec2 T;
layout(location = 0) out vec4 probe;

//#include "common/tiled_noise.glsl"

const float Pi = 3.14159265358979323846;
const vec3 SunDirection = vec3(0.57735026919);
const vec3 Sun = vec3(0.72, 0.65, 0.54);
const vec3 SkyZenith = vec3(0.06, 0.09, 0.15);
const vec3 SkyHorizon = vec3(0.1, 0.11, 0.12);
const vec3 Slopes = vec3(0.035, 0.04, 0.03);

void main() {
    float longitude = (T.x * 2.0 - 1.0) * Pi;
    float latitude = (T.y - 0.5) * Pi;
    vec3 d = vec3(cos(latitude) * sin(longitude), sin(latitude), -cos(latitude) * cos(longitude));
    float ridge = 0.05 + 0.2 * Noise(vec2(T.x * 8.0, 0.5), 8.0) + 0.05 * Noise(vec2(T.x * 32.0, 0.5), 32.0);
    vec3 sky = mix(SkyHorizon, SkyZenith, sqrt(max(d.y, 0.0)));
    sky += Sun * (0.6 * pow(max(dot(d, SunDirection), 0.0), 64.0) + 0.15 * pow(max(dot(d, SunDirection), 0.0), 4.0));
    // The slopes catch a little sun on their upper part.
    float height = clamp(d.y / max(ridge, 1e-3), -1.0, 1.0);
    vec3 ground = Slopes * (1.0 + 0.6 * max(height, 0.0));
    probe = vec4(d.y > ridge ? sky : ground, 1.0);
}
