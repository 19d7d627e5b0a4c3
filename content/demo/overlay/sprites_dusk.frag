#version 430
// The finale's lines, warmed towards the sodium lamps' light.
//#include "overlay/sprite_texel.glsl"

const vec3 Dusk = vec3(1.0, 0.82, 0.6);

void main() {
    color = SpriteTexel();
    color.rgb *= Dusk;
}
