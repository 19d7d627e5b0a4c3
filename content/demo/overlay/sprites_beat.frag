#version 430
// The ride's distances and its tempo, pulsing with the beat: full on every
// beat (24 ticks from the show's start), down to 60 % before the next.
//#include "overlay/sprite_texel.glsl"
uniform vec3 tc; // y: ticks of the show

void main() {
    color = SpriteTexel();
    color.a *= 0.6 + 0.4 * (1.0 - fract(tc.y / 24.0));
}
