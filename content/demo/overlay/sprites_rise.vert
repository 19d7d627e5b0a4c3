#version 430
// Titles that rise into place as they fade in, and on as they fade out.
//#include "overlay/sprite_table.glsl"
//#include "overlay/sprite_place.glsl"

void main() {
    PlaceSprite(0.03, 0.0);
}
