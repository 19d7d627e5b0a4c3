#version 430
// A card at half size in the upper right of the picture, beside the
// credits that scroll up its left half.
//#include "overlay/rectangle.glsl"
uniform float e1; // fade

void main() {
    PlaceRectangle(vec4(0.5, 0.48, 0.98, 0.96), vec4(0.0, 0.0, 1.0, 1.0), e1);
}
