#version 430
// A place plate: the lowest 3/8 of its card, where the wash, the rule and
// the name sit (the wash is clear above), along the bottom of the picture.
//#include "overlay/rectangle.glsl"
uniform float e1; // fade

void main() {
    PlaceRectangle(vec4(0.0, 0.0, 1.0, 0.375), vec4(0.0, 0.0, 1.0, 0.375), e1);
}
