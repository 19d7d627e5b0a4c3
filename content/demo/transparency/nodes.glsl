// The nodes of the per-pixel lists, 16 bytes each: red and green as two
// half floats, blue and alpha likewise, the float bits of the view distance,
// the index of the next node of the same pixel (-1 ends the list).
layout(std430) buffer ssbo21 {
    ivec4 nodes[];
};

// 536870912 bytes of 16-byte nodes.
const int NodeCapacity = 33554432;
