#version 430
// Starts the frame's transparency lists: no nodes handed out yet, and the
// head image sized to the G-buffer in which the lists are built and read.
// That is round("resolution") at the default quality only: at the others the
// render size differs from the 16:9 viewport that a compute pass is given,
// so the size comes from the G-buffer's own texture, which keeps every pixel
// of the target inside the head image and every index inside the buffer.
layout(local_size_x = 1) in;
//#include "transparency/lists.glsl"
uniform sampler2D fbo23;

void main() {
    nodeCount = 0;
    headSize = uvec2(textureSize(fbo23, 0));
    memoryBarrier();
    barrier();
}
