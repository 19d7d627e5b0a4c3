#version 430
// The landscape: a height field ray-marched along a winding river valley,
// lit by a sun that rises and sets, with distance haze, a red glowing fog
// that drifts through the valley, lights that come on at night and stars.
in vec2 T;
//#include "camera/camera.glsl"
//#include "sky.glsl"
uniform sampler2D fbo2;  // terrain height
//#include "terrain.glsl"
uniform sampler2D fbo2b; // lights, fog, rock colour
uniform sampler2D fbo6;  // distances reached by the coarse march
uniform vec3 tc;
uniform float e1; // daylight
uniform float e2; // red fog
layout(location = 0) out vec4 color;

// Continues from where the coarse march stopped (the nearest of the four
// coarse pixels around this one), then refines a hit by bisection.
bool march(vec3 ro, vec3 rd, vec4 coarse, out float hitT) {
    float start = max(min(min(coarse.x, coarse.y), min(coarse.z, coarse.w)) - 0.05, 0.1);
    float previous;
    float t = marchFrom(ro, rd, start, 0.0, 40, previous);
    hitT = t;
    if (t >= FarDistance) {
        return false;
    }
    for (int j = 0; j < 5; ++j) {
        float middle = 0.5 * (previous + t);
        vec3 q = ro + rd * middle;
        if (q.y < surfaceHeight(q.xz)) {
            t = middle;
        } else {
            previous = middle;
        }
    }
    hitT = t;
    return true;
}

// Clouds drift over the valley all show long, high above the ground.
const float CloudHeight = 40.0;

float cloudCover(vec2 p) {
    vec2 uv = (p + vec2(tc.x * 2.0, tc.x * 0.7)) / 70.0;
    return smoothstep(0.45, 0.7, textureLod(fbo2b, uv, 0.0).g);
}

// The clouds seen in the sky along `rd`, over `sky`.
vec3 clouds(vec3 ro, vec3 rd, vec3 sky, float daylight, out float cover) {
    cover = 0.0;
    if (rd.y < 0.02) {
        return sky;
    }
    vec2 q = ro.xz + rd.xz * ((CloudHeight - ro.y) / rd.y);
    cover = cloudCover(q) * smoothstep(0.02, 0.25, rd.y) * 0.85;
    vec3 lit = mix(vec3(0.02, 0.025, 0.04), vec3(0.85, 0.87, 0.9), smoothstep(0.1, 0.8, daylight));
    lit += sunColor(daylight) * 0.25;
    return mix(sky, lit, cover);
}

vec3 groundNormal(vec2 p) {
    float e = 0.2;
    float dx = surfaceHeight(p - vec2(e, 0.0)) - surfaceHeight(p + vec2(e, 0.0));
    float dz = surfaceHeight(p - vec2(0.0, e)) - surfaceHeight(p + vec2(0.0, e));
    return normalize(vec3(dx, 2.0 * e, dz));
}

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

vec3 stars(vec3 rd, float daylight) {
    vec3 cell = floor(rd * 260.0);
    float h = hash(cell);
    float star = step(0.9975, h) * smoothstep(0.45, 0.0, length(fract(rd * 260.0) - 0.5));
    float twinkle = 0.7 + 0.3 * sin(tc.x * 3.0 + h * 400.0);
    return vec3(0.9, 0.95, 1.0) * star * twinkle * 3.0 * (1.0 - smoothstep(0.05, 0.35, daylight)) *
           smoothstep(0.0, 0.15, rd.y);
}

// Lamps of the settlements along the valley floor: one point in some cells
// of a grid, grown with distance so that far ones stay visible.
float lamps(vec2 p, float distance, float settled) {
    vec2 cell = floor(p / 1.3);
    float h = hash(vec3(cell, 7.0));
    vec2 spot = (vec2(h, fract(h * 37.0)) * 0.6 + 0.2) * 1.3;
    float radius = 0.07 + distance * 0.004;
    float lit = step(0.45, settled) * step(0.5, fract(h * 91.0));
    return lit * smoothstep(radius, 0.0, length(p - cell * 1.3 - spot));
}

vec3 shadeGround(vec3 p, vec3 rd, float distance, float daylight, float beat) {
    vec3 n = groundNormal(p.xz);
    vec3 sun = sunDirection(daylight);
    vec4 fields = textureLod(fbo2b, p.xz / FieldSize, 0.0);
    float height = groundHeight(p.xz);

    // Close up, a finer copy of the fields roughens the surface and its colour.
    vec4 detail = textureLod(fbo2b, p.xz / 5.0, 0.0);
    float closeness = 1.0 - smoothstep(8.0, 40.0, distance);
    n = normalize(n + vec3(detail.g - 0.5, 0.0, detail.b - 0.5) * 0.5 * closeness);

    vec3 grass = mix(vec3(0.07, 0.14, 0.03), vec3(0.24, 0.25, 0.07), fields.r) * (0.7 + 0.6 * detail.r);
    vec3 rock = mix(vec3(0.2, 0.17, 0.14), vec3(0.4, 0.34, 0.28), fields.b);
    rock *= 0.9 + 0.1 * sin(height * 3.0 + detail.b * 5.0) * (0.5 + 0.5 * closeness);
    vec3 albedo = mix(rock, grass, smoothstep(0.78, 0.92, n.y));
    albedo = mix(albedo, vec3(0.85, 0.88, 0.92), smoothstep(10.5, 12.5, height + n.y * 2.0) * step(0.7, n.y));
    bool water = height <= 0.0;
    if (water) {
        n = normalize(vec3(0.03 * sin(p.x * 3.0 + tc.x * 2.0), 1.0, 0.03 * cos(p.z * 2.5 + tc.x * 1.7)));
        albedo = vec3(0.02, 0.05, 0.07);
    }

    // The clouds' shadow, where the ray from here towards the sun meets them.
    vec2 underCloud = p.xz + sun.xz * ((CloudHeight - p.y) / max(sun.y, 0.2));
    float shade = 1.0 - 0.65 * cloudCover(underCloud);
    vec3 lit = albedo * sunColor(daylight) * max(dot(n, sun), 0.0) * shade;
    vec3 ambient = mix(vec3(0.01, 0.015, 0.035), vec3(0.16, 0.2, 0.28), smoothstep(0.1, 0.8, daylight));
    lit += albedo * ambient * (0.6 + 0.4 * n.y);
    if (water) {
        vec3 reflected = reflect(rd, n);
        float fresnel = 0.04 + 0.96 * pow(1.0 - max(-rd.y, 0.0), 5.0);
        lit += skyColor(reflected, daylight) * fresnel * 0.8;
    } else {
        // Lights along the valley floor at night, brighter on the beat.
        float night = 1.0 - smoothstep(0.1, 0.45, daylight);
        float floorArea = 1.0 - smoothstep(3.0, 9.0, abs(p.x - valleyX(p.z)));
        if (night * floorArea > 0.0) {
            lit += vec3(1.0, 0.55, 0.2) * lamps(p.xz, distance, fields.r) * floorArea * night * (6.0 + 4.0 * beat);
        }
    }
    return lit;
}

// The red fog: a glowing layer over the river in one stretch of the valley,
// pushed along by the wind.
vec3 redFog(vec3 ro, vec3 rd, float hitT, float amount, out float transmittance) {
    transmittance = 1.0;
    vec3 glow = vec3(0.0);
    float end = min(hitT, 40.0);
    float stepLength = end / 10.0;
    float t = stepLength * 0.5;
    for (int i = 0; i < 10; ++i) {
        vec3 p = ro + rd * t;
        float inBox = smoothstep(-170.0, -150.0, p.z) * smoothstep(-10.0, -30.0, p.z) *
                      smoothstep(16.0, 8.0, abs(p.x - valleyX(p.z)));
        float drift = textureLod(fbo2b, (p.xz + vec2(tc.x * 0.8, tc.x * 1.7)) / 40.0, 0.0).g;
        float layer = exp(-max(p.y, 0.0) * 0.5);
        float density = smoothstep(0.45, 0.75, drift) * layer * inBox * amount * 0.07;
        float absorbed = exp(-density * stepLength);
        glow += transmittance * (1.0 - absorbed) * vec3(1.0, 0.05, 0.02) * 1.3;
        transmittance *= absorbed;
        t += stepLength;
    }
    return glow;
}

void main() {
    vec3 ro;
    vec3 rd;
    pixelRay(T, ro, rd);

    float daylight = e1;
    float beat = pow(1.0 - fract(tc.y / 24.0), 4.0);
    float hitT;
    vec3 result;
    if (march(ro, rd, textureGather(fbo6, T), hitT)) {
        vec3 p = ro + rd * hitT;
        result = shadeGround(p, rd, hitT, daylight, beat);
        vec3 haze = skyGradient(normalize(vec3(rd.x, 0.02, rd.z)), daylight);
        result = mix(result, haze, 1.0 - exp(-hitT * 0.011));
        vec4 clip = cc * vec4(p, 1.0);
        gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
    } else {
        float cover;
        result = clouds(ro, rd, skyColor(rd, daylight), daylight, cover) + stars(rd, daylight) * (1.0 - cover);
        gl_FragDepth = 1.0;
    }
    if (e2 > 0.0) {
        float transmittance;
        vec3 glow = redFog(ro, rd, hitT, e2, transmittance);
        result = result * transmittance + glow;
    }
    color = vec4(result, 1.0);
}
