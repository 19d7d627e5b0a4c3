#version 430
// A full-screen image over the picture: layer round("e1" x 255) of the image
// array, with its own alpha. The effect draws 32 instances, so that partly
// transparent texels accumulate towards opaque.
in vec2 T;
uniform sampler2DArray fbo5001;
uniform float e1; // layer / 255
layout(location = 0) out vec4 color;

void main() {
    color = texture(fbo5001, vec3(T, round(e1 * 255.0)));
}
