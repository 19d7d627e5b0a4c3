#version 430
// The fade layer the tone pass lays over the picture before its tone curve:
// a flash towards a bright white ("e2") under a fade from black ("e1" = 0)
// to the full picture ("e1" = 1), folded into one colour and alpha so that
// mix(picture, layer, alpha) = e1 * mix(picture, white, e2).
in vec2 T;
uniform float e1; // 0 black, 1 the full picture
uniform float e2; // flash
layout(location = 0) out vec4 color;

// Bright enough that the tone curve shows it as nearly white.
const vec3 Flash = vec3(6.0, 5.8, 5.4);

void main() {
    float alpha = 1.0 - e1 * (1.0 - e2);
    color = alpha > 0.0 ? vec4(Flash * (e1 * e2 / alpha), alpha) : vec4(0.0);
}
