// The land beyond the camera's far plane (128 m): the meshes end there, and
// below the horizon the sky is black, so the valley would end in a dark band.
// This is the valley's ground as the world's generator shapes it
// (tools/demo_assets/world.cpp: the road's S, the slopes rising to the rock
// walls, the meadow round the rest stop, the ridge closing the far end), with
// mountain ranges around it, ray-marched per pixel. It is drawn as unlit
// material 3 behind every mesh, lit by the baked sun and faded into the
// haze of the hour with its distance. "e1" is the world's daylight. Include
// common/falling_step.glsl, common/hour_tint.glsl and gbuffer/cloud_cover.glsl
// first: the meadows and forests follow the cloud cover's noise.
uniform float e1;

const vec3 BakedSun = vec3(0.57735, 0.57735, 0.57735); // the light maps' sun
const float FarLandReach = 5000.0;
const float FarLandTop = 650.0; // above every height FarLandHeight gives

float FarRoadX(float z) {
    float dz = z + 296.0;
    return 30.0 + 12.0 * (1.0 - cos(dz * 0.01)) * (dz > 0.0 ? 1.0 : -0.8);
}

float FarRolling(float x, float z) {
    return 1.6 * sin(x * 0.071 + 1.3 * sin(z * 0.023)) * cos(z * 0.052 + 0.4) +
           0.7 * sin(x * 0.19 - z * 0.11 + 2.0 * sin(z * 0.031)) * (0.6 + 0.4 * sin(x * 0.05 + z * 0.02));
}

float FarRise(float d) {
    if (d < 9.0) {
        return 0.0;
    }
    float e = min(d, 60.0) - 9.0;
    return 0.012 * e * e + 20.0 * (1.0 - exp(-max(d - 60.0, 0.0) / 20.0));
}

// Ranges beyond the valley's walls: ridges that climb with the distance from
// the road, their crests rising and falling, layered so that each view has a
// far background.
float Ranges(float x, float z, float d) {
    float reach = fallingStep(250.0, 1400.0, d);
    float crest = 0.5 + 0.3 * sin(x * 0.0041 + z * 0.0023) + 0.2 * sin(x * 0.011 - z * 0.0067 + 1.7);
    float ridges = 1.0 - abs(sin(x * 0.0061 + 0.9 * sin(z * 0.0043)));
    float gullies = 1.0 - abs(sin(x * 0.021 + z * 0.017 + 1.3 * sin(x * 0.0093)));
    return reach * (150.0 * crest + 70.0 * ridges * ridges + 22.0 * gullies);
}

float FarLandHeight(float x, float z) {
    float dz = z + 296.0;
    float roadX = FarRoadX(z);
    float meadow = x > roadX ? 55.0 * (1.0 - fallingStep(50.0, 130.0, abs(dz))) : 0.0;
    float d = max(abs(x - roadX) - meadow, 0.0);
    // The road's climb levels out a kilometre from the rest stop.
    float climb = min(dz * dz, 1.0e6);
    float h = -0.62 + 3.0e-5 * climb + FarRise(d) + fallingStep(9.0, 30.0, d) * FarRolling(x, z);
    float ridge = fallingStep(-625.0, -905.0, z);
    float crest = 185.0 + 55.0 * sin(x * 0.009 + 0.7) + 25.0 * sin(x * 0.027 - 1.1);
    float gullies = 1.0 - abs(sin(x * 0.034 + 0.8 * sin(z * 0.02)));
    h += ridge * (crest + 7.0 * FarRolling(0.35 * x, 0.35 * z) + 18.0 * gullies * gullies);
    return h + Ranges(x, z, abs(x - roadX) + max(-z - 640.0, 0.0) + max(z - 80.0, 0.0));
}

// Distance along V from P to the land, or -1 if the ray leaves it. The march
// starts just short of the far plane (`forward` is the view direction):
// nearer land is the meshes', which cover this.
float MarchFarLand(vec3 P, vec3 V, vec3 forward) {
    float t = 0.98 * CameraLens.farPlane / max(dot(V, forward), 0.05);
    for (int i = 0; i < 160; ++i) {
        vec3 X = P + V * t;
        float above = X.y - FarLandHeight(X.x, X.z);
        if (above < 0.0005 * t + 0.02) {
            return t;
        }
        if (t > FarLandReach || (V.y > 0.0 && X.y > FarLandTop)) {
            return -1.0;
        }
        t += clamp(0.45 * above, 0.25 + 0.004 * t, 400.0);
    }
    // Out of steps short of the reach and below the tops: a ray that grazes
    // the valley floor, whose steps shrink with its height above it.
    return t;
}

// The colour of the land at X seen from distance t, lit by the hour; `pixel`
// is a pixel's size per metre of distance.
vec3 FarLandColour(vec3 X, float t, float pixel) {
    float e = 0.5 + 0.002 * t;
    vec3 n = normalize(vec3(FarLandHeight(X.x - e, X.z) - FarLandHeight(X.x + e, X.z), 2.0 * e,
                            FarLandHeight(X.x, X.z - e) - FarLandHeight(X.x, X.z + e)));
    // Forest in stands of a few hundred metres with ragged edges, up to the
    // tree line; bare rock on the steep faces and above it. The edges' noise
    // is read no finer than a pixel at this distance.
    float lod = clamp(log2(t * pixel / 0.44), 2.0, 6.0);
    float ragged = textureLod(fbo502, X.xz / 300.0 + vec2(0.71, 0.29), lod).r - 0.5;
    float stands = textureLod(fbo502, X.xz / 900.0 + vec2(0.13, 0.61), 6.0).r + 0.35 * ragged;
    float line = X.y + 120.0 * (stands - 0.5);
    float rock = clamp(fallingStep(0.64, 0.6, n.y + 0.3 * ragged) * fallingStep(60.0, 70.0, X.y + 60.0 * ragged) +
                           fallingStep(150.0, 158.0, line),
                       0.0, 1.0);
    float forest = fallingStep(0.47, 0.5, stands + 0.0015 * max(X.y - 20.0, 0.0)) *
                   (1.0 - fallingStep(125.0, 130.0, line));
    // Rock in strata; meadows of a varied green; forest darkest, its canopy
    // mottled.
    float strata = 0.7 + 0.3 * sin(X.y * 0.11 + 3.0 * sin(X.x * 0.013 + X.z * 0.007));
    vec3 meadow = vec3(0.065, 0.12, 0.02) * MeadowTint(X.xz);
    vec3 albedo = mix(meadow, vec3(0.014, 0.034, 0.01) * (1.0 + 1.5 * ragged), forest);
    albedo = mix(albedo, vec3(0.077, 0.07, 0.062) * strata, rock);
    vec3 daylight = vec3(0.72, 0.65, 0.54) * max(dot(n, BakedSun), 0.0) + vec3(0.3, 0.33, 0.38) * (0.6 + 0.4 * n.y);
    vec3 tint = HourTint(e1);
    vec3 lit = albedo * daylight * (e1 * 1.8) * tint;
    vec3 haze = mix(vec3(0.32, 0.2, 0.14), vec3(0.17, 0.22, 0.3), smoothstep(0.15, 0.6, e1)) * (e1 * e1) * tint;
    return mix(lit, haze, 1.0 - exp(-t / 4000.0));
}
