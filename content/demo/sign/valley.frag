#version 430
// The sign's lower left panel, drawn once before playback: the valley at
// dusk as a flat poster (sky in bands, a striped sun, two ridges, the road
// running to the horizon), its kerbs neon tubes of group 4.
// Canvas texels: linear paint in rgb, the tube group / 4 in alpha (0: none).
uniform vec2 resolution;
layout(location = 0) out vec4 canvas;

const float Horizon = 0.42;
const vec3 Frame = vec3(0.015, 0.02, 0.05);
const vec3 Kerb = vec3(1.0, 0.55, 0.1);

// Coverage of a tube of half width `r` at distance `d`, smoothed over a texel.
float Tube(float d, float r, float texel) {
    return 1.0 - smoothstep(r - texel, r + texel, d);
}

// A ridge line: `base` high, peaks every 1 / `f` of the width.
float Ridge(float x, float base, float f, float phase, float slope) {
    return base - slope * abs(fract(x * f + phase) - 0.5);
}

void main() {
    vec2 p = gl_FragCoord.xy / resolution * 2.0;
    if (p.x >= 1.0 || p.y >= 1.0) {
        discard;
    }
    float texel = 2.0 / resolution.x;
    if (min(min(p.x, p.y), min(1.0 - p.x, 1.0 - p.y)) < 0.06) {
        canvas = vec4(Frame, 0.0);
        return;
    }
    float s = (p.y - Horizon) / (1.0 - Horizon);
    vec3 c = s > 0.75   ? vec3(0.05, 0.03, 0.15)
             : s > 0.5  ? vec3(0.2, 0.05, 0.25)
             : s > 0.25 ? vec3(0.6, 0.12, 0.2)
                        : vec3(1.0, 0.35, 0.1);
    // The sun sits on the horizon, cut by stripes that thicken downwards.
    float r = length(p - vec2(0.5, Horizon));
    float band = fract((p.y - Horizon) * 28.0);
    bool cut = band < 0.5 * (1.0 - (p.y - Horizon) / 0.24);
    if (r < 0.24 && !cut) {
        c = mix(vec3(1.5, 0.25, 0.3), vec3(1.6, 1.0, 0.25), (p.y - Horizon) / 0.24);
    }
    if (p.y < Ridge(p.x, Horizon + 0.2, 1.7, 0.2, 0.3)) {
        c = vec3(0.25, 0.06, 0.22);
    }
    if (p.y < Ridge(p.x, Horizon + 0.1, 1.1, 0.75, 0.35) + 0.02 * abs(p.x - 0.5)) {
        c = vec3(0.08, 0.02, 0.1);
    }
    float a = 0.0;
    if (p.y < Horizon) {
        // The valley floor, and the road narrowing to the vanishing point.
        float depth = (Horizon - p.y) / Horizon;
        float edge = abs(abs(p.x - 0.5) - 0.3 * depth);
        c = abs(p.x - 0.5) < 0.3 * depth ? vec3(0.03, 0.03, 0.04) : vec3(0.05, 0.03, 0.06);
        float dash =
            abs(p.x - 0.5) < 0.008 * depth + 0.001 && fract(0.25 / (Horizon - p.y + 0.03)) < 0.5 ? 1.0 : 0.0;
        c = mix(c, vec3(0.9, 0.8, 0.5), dash);
        float kerb = Tube(edge, 0.004 + 0.016 * depth, texel);
        c = mix(c, Kerb * 0.3, kerb);
        a = kerb > 0.5 ? 1.0 : 0.0;
    }
    canvas = vec4(c, a);
}
