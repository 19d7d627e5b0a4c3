#version 430
// The fade layer the tone pass lays over the picture before its tone curve:
// a flash towards a bright white under a fade from black ("e1" = 0) to the
// full picture ("e1" = 1), folded into one colour and alpha so that
// mix(picture, layer, alpha) = e1 * mix(picture, white, flash). The flash is
// the animated one ("e2") raised by a veil of dazzle when much of the last
// frame was bright (the counters of the dazzle passes).
in vec2 T;
uniform float e1; // 0 black, 1 the full picture
uniform float e2; // flash
//#include "dazzle/counters.glsl"
layout(location = 0) out vec4 color;

// Bright enough that the tone curve shows it as nearly white.
const vec3 Flash = vec3(6.0, 5.8, 5.4);

// A faint veil, up to 3 % of the way to the flash's white, as the dazzling
// part of the picture grows from 5 % to 40 %.
float Dazzle() {
    float bright = countedTexels > 0 ? float(brightTexels) / float(countedTexels) : 0.0;
    return 0.03 * smoothstep(0.05, 0.4, bright);
}

void main() {
    float flash = e2 + (1.0 - e2) * Dazzle();
    float alpha = 1.0 - e1 * (1.0 - flash);
    color = alpha > 0.0 ? vec4(Flash * (e1 * flash / alpha), alpha) : vec4(0.0);
}
