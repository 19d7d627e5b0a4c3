#version 430
// The sprites in place, as the table puts them.
//#include "overlay/sprite_table.glsl"
//#include "overlay/sprite_place.glsl"

void main() {
    PlaceSprite(0.0, 0.0);
}
