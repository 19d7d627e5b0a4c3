// Per-pixel lists of transparent fragments: a node counter, the size of the
// head image, and one head per pixel (-1: empty). The nodes live in "ssbo21".
layout(std430) buffer ssbo20 {
    int nodeCount;
    uvec2 headSize;
    int heads[];
};

// Heads that fit in the buffer: its 67108864 bytes less the 16-byte header.
const uint HeadCapacity = 16777212u;

// The head entry of a pixel, or -1 for a pixel outside the head image or
// beyond the buffer, which has no list.
int headIndex(ivec2 pixel) {
    uvec2 p = uvec2(pixel);
    if (any(lessThan(pixel, ivec2(0))) || p.x >= headSize.x || p.y >= headSize.y) {
        return -1;
    }
    uint index = p.y * headSize.x + p.x;
    return index < HeadCapacity ? int(index) : -1;
}
