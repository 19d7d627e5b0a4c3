// Half-size reductions keep near surfaces on the pixels of one checkerboard
// colour and far ones on the other, so that both stay at half size.
bool keepsNear(ivec2 halfPixel) {
    return ((halfPixel.x ^ halfPixel.y) & 1) == 0;
}

// The full-size texel of the 2 x 2 block under a half-size pixel; clamped so
// that an odd full size repeats its last row and column.
ivec2 blockTexel(ivec2 halfPixel, ivec2 corner, ivec2 fullSize) {
    return min(halfPixel * 2 + corner, fullSize - 1);
}
