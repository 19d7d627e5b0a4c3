#version 430
// Starts the frame's transparency lists: no nodes handed out yet, and the
// head image sized to the picture.
layout(local_size_x = 1) in;
//#include "transparency/lists.glsl"
uniform vec2 resolution;

void main() {
    nodeCount = 0;
    headSize = uvec2(round(resolution));
    memoryBarrier();
    barrier();
}
