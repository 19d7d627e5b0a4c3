#version 430
// The sign's lower right panel, drawn once before playback: the motorbike
// emblem, a red badge ringed by a tube of group 1 with the machine on it in
// gold, its wheels tubes of group 3.
// Canvas texels: linear paint in rgb, the tube group / 4 in alpha (0: none).
uniform vec2 resolution;
layout(location = 0) out vec4 canvas;

const vec3 Frame = vec3(0.015, 0.02, 0.05);
const vec3 Ring = vec3(1.0, 0.15, 0.25);
const vec3 Wheel = vec3(0.1, 0.8, 1.0);
const vec3 Gold = vec3(0.9, 0.6, 0.15);

float Tube(float d, float r, float texel) {
    return 1.0 - smoothstep(r - texel, r + texel, d);
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return length(p - a - ab * t);
}

void main() {
    vec2 p = gl_FragCoord.xy / resolution * 2.0 - vec2(1.0, 0.0);
    if (p.x < 0.0 || p.y >= 1.0) {
        discard;
    }
    float texel = 2.0 / resolution.x;
    if (min(min(p.x, p.y), min(1.0 - p.x, 1.0 - p.y)) < 0.06) {
        canvas = vec4(Frame, 0.0);
        return;
    }
    float r = length(p - vec2(0.5));
    vec3 c = r < 0.4 ? vec3(0.35, 0.02, 0.03) : vec3(0.04, 0.02, 0.06);
    // The machine: frame, seat, tank, fork and bars in gold.
    float body = Segment(p, vec2(0.3, 0.38), vec2(0.44, 0.55));
    body = min(body, Segment(p, vec2(0.38, 0.56), vec2(0.54, 0.56)));
    body = min(body, Segment(p, vec2(0.52, 0.57), vec2(0.64, 0.58)));
    body = min(body, Segment(p, vec2(0.44, 0.4), vec2(0.58, 0.4)));
    body = min(body, Segment(p, vec2(0.58, 0.4), vec2(0.64, 0.58)));
    body = min(body, Segment(p, vec2(0.7, 0.38), vec2(0.64, 0.64)));
    body = min(body, Segment(p, vec2(0.6, 0.66), vec2(0.68, 0.63)));
    c = mix(c, Gold, Tube(body, 0.022, texel));
    float wheels = min(abs(length(p - vec2(0.3, 0.38)) - 0.12), abs(length(p - vec2(0.7, 0.38)) - 0.12));
    float wheel = Tube(wheels, 0.02, texel);
    float ring = Tube(abs(r - 0.42), 0.02, texel);
    c = mix(c, Wheel * 0.3, wheel);
    c = mix(c, Ring * 0.3, ring);
    float a = ring > 0.5 ? 0.25 : wheel > 0.5 ? 0.75 : 0.0;
    canvas = vec4(c, a);
}
