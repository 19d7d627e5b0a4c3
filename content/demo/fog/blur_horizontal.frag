#version 430
// The marched fog blurred along rows, into the second fog target.
//#include "fog/blur.glsl"
uniform sampler2D fbo21;
uniform sampler2D fbo21b;

void main() {
    blurAlong(ivec2(1, 0), fbo21, fbo21b);
}
