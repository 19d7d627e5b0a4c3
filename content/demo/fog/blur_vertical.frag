#version 430
// The row-blurred fog blurred along columns, back into the first target.
//#include "fog/blur.glsl"
uniform sampler2D fbo22;
uniform sampler2D fbo22b;

void main() {
    blurAlong(ivec2(0, 1), fbo22, fbo22b);
}
