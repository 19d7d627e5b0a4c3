#version 430
// A soft round spark, added onto the scene.
in vec2 corner;
in vec3 tint;
layout(location = 0) out vec4 color;

void main() {
    float falloff = max(1.0 - dot(corner, corner), 0.0);
    color = vec4(tint * falloff * falloff, 1.0);
}
