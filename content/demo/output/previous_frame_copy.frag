#version 430
// Keeps the previous frame's final picture before this frame overwrites it.
in vec2 T;
uniform sampler2D fbo2;
layout(location = 0) out vec4 previous;

void main() {
    previous = texelFetch(fbo2, ivec2(gl_FragCoord.xy), 0);
}
