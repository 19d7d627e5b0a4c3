#version 430
// First hexagonal glare pass at a quarter of the render size, from the glow
// pyramid's level of the same size: eight taps up into texture 0, eight
// down-right into texture 1, which adds the first.
in vec2 T;
uniform sampler2D fbo6; // the pyramid going down
uniform vec2 resolution;
layout(location = 0) out vec4 vertical;
layout(location = 1) out vec4 diagonal;

void main() {
    float lod = floor(max(0.0, log2(float(textureSize(fbo6, 0).x) / resolution.x)));
    vec2 s = 1.0 / resolution;
    vec3 a = vec3(0.0);
    vec3 b = vec3(0.0);
    for (int k = 0; k < 8; ++k) {
        float r = (float(k) + 0.5) * s.y;
        a += textureLod(fbo6, T + vec2(0.0, 1.0) * r, lod).rgb;
        b += textureLod(fbo6, T + vec2(0.866 * s.x / s.y, -0.5) * r, lod).rgb;
    }
    vertical = vec4(a / 8.0, 1.0);
    diagonal = vec4(b / 8.0 + a / 8.0, 1.0);
}
