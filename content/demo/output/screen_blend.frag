#version 430
// The screen shows this frame's and the previous frame's final pictures
// half and half: with the projection's alternating sub-pixel offset, that
// averages two sample positions per pixel.
in vec2 T;
uniform sampler2D fbo2;
uniform sampler2D fbo5;
layout(location = 0) out vec4 color;

void main() {
    color = mix(texture(fbo2, T), texture(fbo5, T), 0.5);
}
