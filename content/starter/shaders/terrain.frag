#version 430
// The landscape: a height field ray-marched along a winding river valley,
// lit by a sun that rises and sets, with distance fog, a red glowing fog
// that drifts through the valley, lights that come on at night and stars.
in vec2 T;
//#include "camera.glsl"
//#include "sky.glsl"
uniform sampler2D fbo2; // noise fields: height, lights, fog
uniform vec3 tc;
uniform float e1; // daylight
uniform float e2; // red fog
layout(location = 0) out vec4 color;

const float FieldSize = 96.0; // world units covered by one tile of the noise fields
const float FarDistance = 120.0;

// Centre line of the river valley; the camera paths follow the same curve.
float valleyX(float z) {
    return 10.0 * sin(z * 0.03) + 4.0 * sin(z * 0.071 + 1.0);
}

float groundHeight(vec2 p) {
    float n = textureLod(fbo2, p / FieldSize, 0.0).r;
    float walls = smoothstep(2.5, 16.0, abs(p.x - valleyX(p.y)));
    return n * (1.5 + 16.0 * walls) - 0.8;
}

// The ground with the river's surface at height 0.
float surfaceHeight(vec2 p) {
    return max(groundHeight(p), 0.0);
}

bool march(vec3 ro, vec3 rd, out float hitT) {
    float t = 0.1;
    float previous = t;
    for (int i = 0; i < 110; ++i) {
        vec3 p = ro + rd * t;
        float above = p.y - surfaceHeight(p.xz);
        if (above < 0.0) {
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
        if (t > FarDistance) {
            break;
        }
        previous = t;
        t += max(above * 0.45, 0.02 + t * 0.006);
    }
    hitT = FarDistance;
    return false;
}

vec3 groundNormal(vec2 p) {
    float e = 0.18;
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

vec3 shadeGround(vec3 p, vec3 rd, float daylight, float beat) {
    vec3 n = groundNormal(p.xz);
    vec3 sun = sunDirection(daylight);
    vec4 field = textureLod(fbo2, p.xz / FieldSize, 0.0);
    float height = groundHeight(p.xz);

    vec3 grass = mix(vec3(0.10, 0.17, 0.05), vec3(0.20, 0.22, 0.08), field.g);
    vec3 rock = mix(vec3(0.22, 0.19, 0.16), vec3(0.35, 0.31, 0.27), field.b);
    vec3 albedo = mix(rock, grass, smoothstep(0.75, 0.9, n.y));
    albedo = mix(albedo, vec3(0.85, 0.88, 0.92), smoothstep(10.5, 12.5, height + n.y * 2.0) * step(0.7, n.y));
    bool water = height <= 0.0;
    if (water) {
        n = vec3(0.0, 1.0, 0.0);
        albedo = vec3(0.02, 0.05, 0.07);
    }

    vec3 lit = albedo * sunColor(daylight) * max(dot(n, sun), 0.0);
    vec3 ambient = mix(vec3(0.01, 0.015, 0.035), vec3(0.16, 0.2, 0.28), smoothstep(0.1, 0.8, daylight));
    lit += albedo * ambient * (0.6 + 0.4 * n.y);
    if (water) {
        vec3 reflected = reflect(rd, n);
        float fresnel = 0.04 + 0.96 * pow(1.0 - max(-rd.y, 0.0), 5.0);
        lit += skyColor(reflected, daylight) * fresnel * 0.8;
    }

    // Lights of the settlements along the valley floor, brighter on the beat.
    float night = 1.0 - smoothstep(0.1, 0.45, daylight);
    float floorArea = 1.0 - smoothstep(3.0, 9.0, abs(p.x - valleyX(p.z)));
    float spots = smoothstep(0.64, 0.70, textureLod(fbo2, p.xz / 7.0, 0.0).g);
    lit += vec3(1.0, 0.55, 0.2) * spots * floorArea * night * (3.0 + 2.0 * beat) * float(!water);
    return lit;
}

// The red fog: a glowing layer over the river that the wind pushes along.
vec3 redFog(vec3 ro, vec3 rd, float hitT, float amount, out float transmittance) {
    transmittance = 1.0;
    vec3 glow = vec3(0.0);
    float end = min(hitT, 45.0);
    float stepLength = end / 12.0;
    float t = stepLength * 0.5;
    for (int i = 0; i < 12; ++i) {
        vec3 p = ro + rd * t;
        float drift = textureLod(fbo2, (p.xz + vec2(tc.x * 0.8, tc.x * 1.7)) / 40.0, 0.0).b;
        float layer = exp(-max(p.y, 0.0) * 0.45);
        float density = max(drift - 0.35, 0.0) * layer * amount * 0.9;
        float absorbed = exp(-density * stepLength);
        glow += transmittance * (1.0 - absorbed) * vec3(1.0, 0.12, 0.05) * 2.2;
        transmittance *= absorbed;
        t += stepLength;
    }
    return glow;
}

void main() {
    vec4 nearPoint = Ld * vec4(T * 2.0 - 1.0, -1.0, 1.0);
    vec4 farPoint = Ld * vec4(T * 2.0 - 1.0, 1.0, 1.0);
    vec3 ro = nearPoint.xyz / nearPoint.w;
    vec3 rd = normalize(farPoint.xyz / farPoint.w - ro);

    float daylight = e1;
    float beat = pow(1.0 - fract(tc.y / 24.0), 4.0);
    vec3 sky = skyColor(rd, daylight);
    float hitT;
    bool hit = march(ro, rd, hitT);
    vec3 result;
    if (hit) {
        vec3 p = ro + rd * hitT;
        result = shadeGround(p, rd, daylight, beat);
        vec3 haze = skyColor(normalize(vec3(rd.x, 0.02, rd.z)), daylight);
        result = mix(result, haze, 1.0 - exp(-hitT * 0.018));
        vec4 clip = cc * vec4(p, 1.0);
        gl_FragDepth = clip.z / clip.w * 0.5 + 0.5;
    } else {
        result = sky + stars(rd, daylight);
        gl_FragDepth = 1.0;
    }
    if (e2 > 0.0) {
        float transmittance;
        vec3 glow = redFog(ro, rd, hitT, e2, transmittance);
        result = result * transmittance + glow;
    }
    color = vec4(result, 1.0);
}
