#version 430
// A progress bar over the picture, shaped as the loading bar (a thin frame
// and a fill growing from the left), white, as opaque as it covers, at the
// picture's own aspect; "e1" is the progress.
in vec2 T;
uniform vec2 resolution;
uniform float e1;
layout(location = 0) out vec4 color;

float box(vec2 p, vec2 halfSize) {
    vec2 d = abs(p) - halfSize;
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0));
}

void main() {
    vec2 p = (T - 0.5) * (vec2(1.0, resolution.y / resolution.x) * 2.0);
    float l = clamp(e1, 0.0, 1.0);
    float frame = max(box(p, vec2(0.8, 0.06)), -box(p, vec2(0.79, 0.05)));
    float fill = box(p - vec2(0.78 * (l - 1.0), 0.0), vec2(0.78 * l, 0.04));
    color = vec4(1.0, 1.0, 1.0, smoothstep(1e-5, 0.0, min(frame, fill)));
}
