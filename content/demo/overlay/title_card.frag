#version 430
// The title card of the opening (5100), straight alpha as the card holds
// it, its alpha faded by "e1".
in vec2 T;
uniform sampler2D fbo5100;
uniform float e1; // fade
layout(location = 0) out vec4 color;

void main() {
    vec4 c = texture(fbo5100, T);
    color = vec4(c.rgb, c.a * e1);
}
