#version 430
// Nightfall with stars (5106) as an inset: straight alpha as the card holds
// it, faded by "e1" and towards the inset's edges over its outer eighth, so
// that its wash has no hard border over the picture.
in vec2 T;
uniform sampler2D fbo5106;
uniform float e1; // fade
layout(location = 0) out vec4 color;

void main() {
    vec4 c = texture(fbo5106, T);
    vec2 edge = smoothstep(0.0, 0.125, T) * smoothstep(0.0, 0.125, 1.0 - T);
    color = vec4(c.rgb, c.a * e1 * edge.x * edge.y);
}
