#version 430
// The sign's upper right panel, drawn once before playback: five rings of
// neon tubes around a star, ring k in group k mod 4 + 1 and colour, so that
// a chase by group runs outwards.
// Canvas texels: linear paint in rgb, the tube group / 4 in alpha (0: none).
uniform vec2 resolution;
layout(location = 0) out vec4 canvas;

const vec3 Frame = vec3(0.015, 0.02, 0.05);
const vec3 Colours[4] =
    vec3[](vec3(1.0, 0.2, 0.6), vec3(0.1, 0.8, 1.0), vec3(1.0, 0.55, 0.1), vec3(0.3, 1.0, 0.35));

float Tube(float d, float r, float texel) {
    return 1.0 - smoothstep(r - texel, r + texel, d);
}

void main() {
    vec2 p = gl_FragCoord.xy / resolution * 2.0 - vec2(1.0);
    if (p.x < 0.0 || p.y < 0.0) {
        discard;
    }
    float texel = 2.0 / resolution.x;
    if (min(min(p.x, p.y), min(1.0 - p.x, 1.0 - p.y)) < 0.06) {
        canvas = vec4(Frame, 0.0);
        return;
    }
    vec2 q = p - vec2(0.5);
    float r = length(q);
    vec3 c = mix(vec3(0.06, 0.02, 0.08), vec3(0.02, 0.01, 0.04), r * 2.0);
    // A four-pointed star in the middle, painted.
    float star = abs(q.x) * abs(q.y) * 60.0 + r * 2.0;
    if (star < 0.16) {
        c = vec3(1.2, 1.0, 0.8);
    }
    float k = clamp(floor((r - 0.08) / 0.085 + 0.5), 0.0, 4.0);
    float cover = Tube(abs(r - 0.08 - 0.085 * k), 0.018, texel);
    int group = int(k) % 4;
    c = mix(c, Colours[group] * 0.3, cover);
    canvas = vec4(c, cover > 0.5 ? float(group + 1) / 4.0 : 0.0);
}
