#version 430
// The sprites as the atlas holds them.
//#include "overlay/sprite_texel.glsl"

void main() {
    color = SpriteTexel();
}
