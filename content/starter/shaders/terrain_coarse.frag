#version 430
// The landscape marched at an eighth of the render size, with each ray
// widened into a cone over its pixel: the distance it reaches is safe to
// start from for every full-size ray inside that pixel.
in vec2 T;
//#include "camera/camera.glsl"
uniform sampler2D fbo2; // terrain height
//#include "terrain.glsl"
uniform vec2 resolution;
layout(location = 0) out float reach;

void main() {
    vec3 ro;
    vec3 rd;
    pixelRay(T, ro, rd);
    // Half a pixel's diagonal, widened for the steepest slopes of the ground.
    float pixelAngle = 2.0 * 0.582 / resolution.y;
    float previous;
    reach = marchFrom(ro, rd, 0.1, 3.0 * pixelAngle, 96, previous);
}
