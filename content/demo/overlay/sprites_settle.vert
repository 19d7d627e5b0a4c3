#version 430
// Captions that settle from a little larger as they fade in.
//#include "overlay/sprite_table.glsl"
//#include "overlay/sprite_place.glsl"

void main() {
    PlaceSprite(0.0, 0.15);
}
