// Embers: one position, size and colour per particle, written every frame by
// the update pass and drawn as camera-facing quads.
struct Particle {
    vec4 positionSize; // xyz world position, w half size
    vec4 color;
};
layout(std430) buffer ssbo40 {
    Particle particles[];
};
