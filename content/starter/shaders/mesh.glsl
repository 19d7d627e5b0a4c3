// Storage-buffer meshes: 32-byte vertex records and a frame table. The table
// starts with the frame count, then one (offset, count) pair per frame; the
// offsets point at index lists further on in the same array.
struct MeshVertex {
    vec4 position; // xyz; w unused
    uvec4 attributes; // x: normal (snorm 8:8:8), y: colour (unorm 8:8:8), alpha 1 = emissive
};
layout(std430) buffer ssbo30 {
    MeshVertex vertices[];
};
layout(std430) buffer ssbo31 {
    int frames[];
};
