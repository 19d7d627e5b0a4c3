#version 430
// The first draw into the G-buffer each frame: no surface anywhere (material
// 255), depth at the far plane, and every pixel's transparency list empty.
in vec2 T;
//#include "transparency/lists.glsl"
layout(location = 0) out vec4 baseColour;
layout(location = 1) out vec4 emitted;
layout(location = 2) out vec4 lightMap;
layout(location = 3) out vec4 material;

void main() {
    int head = headIndex(ivec2(gl_FragCoord.xy));
    if (head >= 0) {
        heads[head] = -1;
    }
    baseColour = vec4(0.0);
    emitted = vec4(0.0);
    lightMap = vec4(0.0, 0.0, 0.0, 1.0);
    material = vec4(0.0);
    gl_FragDepth = 1.0;
}
