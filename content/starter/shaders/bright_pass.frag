#version 430
// The glow's source: the scene at half its size, keeping only what is
// brighter than white.
in vec2 T;
uniform sampler2D fbo3; // the scene
uniform vec2 resolution;
layout(location = 0) out vec4 color;

void main() {
    vec2 offset = 0.5 / resolution;
    vec3 c = 0.25 * (texture(fbo3, T + vec2(-offset.x, -offset.y)).rgb + texture(fbo3, T + vec2(offset.x, -offset.y)).rgb +
                     texture(fbo3, T + vec2(-offset.x, offset.y)).rgb + texture(fbo3, T + vec2(offset.x, offset.y)).rgb);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    color = vec4(c * (max(luma - 0.9, 0.0) / max(luma, 1e-4)), 1.0);
}
