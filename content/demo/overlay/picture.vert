#version 430
// A card over the whole picture while its fade ("e1") is above 0.
//#include "overlay/rectangle.glsl"
uniform float e1; // fade

void main() {
    PlaceRectangle(vec4(0.0, 0.0, 1.0, 1.0), vec4(0.0, 0.0, 1.0, 1.0), e1);
}
