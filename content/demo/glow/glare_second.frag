#version 430
// Second hexagonal glare pass: the vertical result along the down-right axis
// and the two-axis result along the down-left one, three axes in all.
in vec2 T;
uniform sampler2D fbo10a; // up
uniform sampler2D fbo10b; // down-right plus up
uniform vec2 resolution;
layout(location = 0) out vec4 color;

void main() {
    vec2 s = 1.0 / resolution;
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 8; ++k) {
        float r = (float(k) + 0.5) * s.y;
        sum += textureLod(fbo10a, T + vec2(0.866 * s.x / s.y, -0.5) * r, 0.0).rgb;
        sum += textureLod(fbo10b, T + vec2(-0.866 * s.x / s.y, -0.5) * r, 0.0).rgb;
    }
    color = vec4(sum / 24.0, 1.0);
}
