#version 430
// The first draw into the G-buffer each frame: no surface anywhere (material
// 255), depth at the far plane, and every pixel's transparency list empty.
in vec2 T;
//#include "transparency/lists.glsl"
layout(location = 0) out vec4 baseColour;
layout(location = 1) out vec4 emitted;
layout(location = 2) out vec4 lightMap;
layout(location = 3) out vec4 material;

// Heads that fit in the buffer: its 67108864 bytes less the 16-byte header.
const uint HeadCapacity = 16777212u;

void main() {
    uvec2 pixel = uvec2(gl_FragCoord.xy);
    uint index = pixel.y * headSize.x + pixel.x;
    // The head image may be smaller than this target when the picture is
    // rendered at another size: pixels outside it have no list.
    if (pixel.x < headSize.x && pixel.y < headSize.y && index < HeadCapacity) {
        heads[index] = -1;
    }
    baseColour = vec4(0.0);
    emitted = vec4(0.0);
    lightMap = vec4(0.0, 0.0, 0.0, 1.0);
    material = vec4(0.0);
    gl_FragDepth = 1.0;
}
