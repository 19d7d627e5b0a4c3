#version 430
// Starts the count of bright texels for this frame.
layout(local_size_x = 1) in;
//#include "dazzle/counters.glsl"

void main() {
    brightTexels = 0;
    countedTexels = 0;
}
