// Per-pixel lists of transparent fragments: a node counter, the size of the
// head image, and one head per pixel (-1: empty). The nodes live in "ssbo21".
layout(std430) buffer ssbo20 {
    int nodeCount;
    uvec2 headSize;
    int heads[];
};
