#version 430
// A section card: layer round("e2" x 255) of the six cards (5102), straight
// alpha as the card holds it, its alpha faded by "e1".
in vec2 T;
uniform sampler2DArray fbo5102;
uniform float e1; // fade
uniform float e2; // layer / 255
layout(location = 0) out vec4 color;

void main() {
    vec4 c = texture(fbo5102, vec3(T, round(e2 * 255.0)));
    color = vec4(c.rgb, c.a * e1);
}
