#version 430
// The lens colour ramp, drawn once: the tint of a ghost by its distance from
// the picture centre, read left (centre) to right (corner). Ghosts near the
// centre are a faint violet, then pass through cyan and green to a warm
// orange rim, the way coatings tint the reflections of a real lens.
in vec2 T;
layout(location = 0) out vec4 color;

void main() {
    float x = T.x;
    vec3 hue = clamp(abs(fract(vec3(0.78, 0.45, 0.12) - x * 0.85) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    vec3 tint = mix(vec3(1.0), hue, 0.6) * (0.35 + 0.65 * smoothstep(0.0, 0.5, x));
    color = vec4(tint, 1.0);
}
