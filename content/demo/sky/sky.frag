#version 430
// The sky behind everything: a planet's atmosphere of Rayleigh and Mie
// scattering lit by a sun and by a moon opposite to it, a cloud layer that
// scatters and shadows, the two discs and a fractal star field at night.
// "e1" is the time of day: 0 sunrise, 0.25 noon, 0.5 sunset, 0.75 midnight.
// Only pixels where no surface was drawn (material 255) show the sky, and
// every pass that reads it reads it there alone: covered pixels get black
// and take no sample. Their loops count 0 steps rather than returning early:
// pixels shaded in lockstep run a loop as long as any of them still has
// steps to go, and a return does not end it.
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
//#include "common/hash.glsl"
//#include "common/falling_step.glsl"
//#include "sky/noise.glsl"
uniform sampler2D fbo23c; // material id in alpha, 255 where no surface was drawn
uniform vec2 resolution;
uniform float e1;
layout(location = 0) out vec4 color;

// World units are metres; the planet's centre lies R0 below the origin.
const float R0 = 6360000.0;
const float R1 = 6380000.0;
const float RayleighHeight = 8000.0;
const float MieHeight = 1800.0;
const vec3 BetaR = vec3(5.8e-6, 13.5e-6, 33.1e-6);
const float BetaM = 21e-6;
const float G = 0.76;
const float SunIntensity = 10.0;
const float MoonIntensity = 0.4;
const float CloudBottom = 5000.0;
const float CloudTop = 10000.0;
const int LightSamples = 16;

float heightOf(vec3 P) {
    return max(0.0, length(P) - R0);
}

// Rayleigh density, Mie density with the clouds, and the clouds alone.
vec3 densities(vec3 P) {
    float h = heightOf(P);
    float cloud = 0.0;
    if (h > CloudBottom && h < CloudTop) {
        cloud = CloudDensity(P + vec3(23175.7, 0.0, 0.0)) * sin(3.1415 * (h - CloudBottom) / (CloudTop - CloudBottom));
    }
    return vec3(exp(-h / RayleighHeight), exp(-h / MieHeight) + cloud, cloud);
}

// Distance along d from P to the sphere of radius r around the planet's
// centre: the far root when it lies ahead, else the near one; -1 on a miss.
float Exit(vec3 P, vec3 d, float r) {
    float b = dot(P, d);
    float q = b * b - (dot(P, P) - r * r);
    if (q < 0.0) {
        return -1.0;
    }
    float far = -b + sqrt(q);
    return far >= 0.0 ? far : -b - sqrt(q);
}

float phaseRayleigh(float mu) {
    return 0.0596831 * (1.0 + mu * mu);
}

float phaseMie(float mu) {
    return 0.1193662 * (1.0 - G * G) * (1.0 + mu * mu) / ((2.0 + G * G) * pow(1.0 + G * G - 2.0 * G * mu, 1.5));
}

// Light of one direction arriving at a sample, after its path to the top of
// the atmosphere and the view path up to the sample (optical depths tau).
// Zero when the path leaves no length. The path's first sample is the view
// sample itself, whose densities rho the caller has.
vec3 attenuation(vec3 X, vec2 rho, vec3 L, vec2 tau, float betaM) {
    float pathLength = Exit(X, L, R1);
    if (pathLength <= 0.0) {
        return vec3(0.0);
    }
    float segment = pathLength / float(LightSamples);
    vec2 lambda = rho * segment;
    for (int j = 1; j < LightSamples; ++j) {
        lambda += densities(X + L * (float(j) * segment)).xy * segment;
    }
    return exp(-(BetaR * (lambda.x + tau.x) + betaM * (lambda.y + tau.y)));
}

void main() {
    bool open = int(round(texelFetch(fbo23c, ivec2(gl_FragCoord.xy), 0).a * 255.0)) == 255;
    float angle = 2.0 * 3.14159265 * e1;
    vec3 sun = normalize(vec3(0.0, sin(angle), cos(angle)));
    vec3 moon = -sun;
    setCloudShape();
    vec3 V = viewRay(gl_FragCoord.xy, resolution);
    vec3 N = jb[3].xyz + vec3(0.0, R0, 0.0);
    float cameraHeight = heightOf(N);

    vec3 colour = vec3(0.0);
    vec2 tau = vec2(0.0);
    float meanCloud = 0.0;
    if (V.y > -0.01) {
        float rayLength = Exit(N, V, R1);
        int steps = open ? int(mix(16.0, 256.0, clamp(cameraHeight / 80000.0, 0.0, 1.0))) : 0;
        float delta = rayLength / float(steps);
        vec3 sunR = vec3(0.0);
        vec3 sunM = vec3(0.0);
        vec3 moonR = vec3(0.0);
        vec3 moonM = vec3(0.0);
        for (int k = 0; k < steps; ++k) {
            vec3 X = N + V * (float(k) * delta);
            vec3 rho = densities(X);
            tau += rho.xy * delta;
            meanCloud += rho.z / float(steps);
            if (sun.y > -0.2) {
                vec3 A = attenuation(X, rho.xy, sun, tau, BetaM);
                sunR += A * rho.x * delta;
                sunM += A * rho.y * delta;
            }
            if (moon.y > -0.2) {
                vec3 A = attenuation(X, rho.xy, moon, tau, 3.0 * BetaM);
                moonR += A * rho.x * delta;
                moonM += A * rho.y * delta;
            }
        }
        float muS = dot(V, sun);
        float muM = dot(V, moon);
        colour = SunIntensity * (sunR * BetaR * phaseRayleigh(muS) + sunM * BetaM * phaseMie(muS)) +
                 MoonIntensity * (moonR * BetaR * phaseRayleigh(muM) + moonM * BetaM * phaseMie(muM));
    }

    // Cloud cover, fading out as the camera climbs through the layer; from
    // 10000 up the discs show unshaded.
    float discShade = 0.0;
    float altitude = smoothstep(0.0, 10000.0, cameraHeight);
    if (altitude < 1.0) {
        float ground = Exit(N, V, R0);
        float cover = clamp(mix(exp(-(meanCloud + 1.0 - ground / (2.0 * R0))), 0.0, altitude), 0.0, 1.0);
        colour *= 1.0 - cover;
        discShade = cover;
    }
    float haze = fallingStep(1.0, 0.0, clamp(tau.x * 1e-9 + tau.y * 1e-5, 0.0, 1.0));

    vec3 E = vec3(0.0);
    float night = fallingStep(0.05, -0.2, sun.y);
    if (open && night > 1e-6) {
        E = max(E, Stars(V, resolution.y) * night);
    }
    float c = max(0.0, dot(V, moon));
    float disc = clamp(pow(c, 8192.0) * 16.0, 0.0, 1.0);
    E = mix(E, vec3(20.0 * MoonIntensity * disc), disc) + clamp(MoonIntensity * 1e-4 * pow(c, 16.0), 0.0, 1.0);
    c = max(0.0, dot(V, sun));
    float u = clamp(pow(c, 4096.0) * 0.015, 0.0, 1.0);
    E = mix(E, vec3(30.0 * 4.0 * SunIntensity * smoothstep(0.0, 1e-4, u)), u);

    float above = V.y >= 0.0 ? 1.0 : 0.0;
    color = open ? vec4(max(vec3(0.0), colour) + E * (1.0 - discShade) * 4.0 * haze * above, 1.0)
                 : vec4(0.0, 0.0, 0.0, 1.0);
}
