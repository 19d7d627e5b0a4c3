// Composites a pixel's transparent fragments over its opaque colour: needs
// lists.glsl and nodes.glsl.

// At most this many nodes of a pixel are composited; lists are built by
// prepending, so those left over are the ones appended first.
const int HeldNodes = 64;

// `limit` is the opaque surface's view distance: nodes behind it are skipped.
vec3 resolveTransparency(vec3 colour, float limit) {
    int head = headIndex(ivec2(gl_FragCoord.xy));
    if (head < 0) {
        return colour;
    }
    ivec4 held[HeldNodes];
    int count = 0;
    int next = heads[head];
    while (next >= 0 && next < NodeCapacity && count < HeldNodes) {
        held[count] = nodes[next];
        next = held[count].w;
        ++count;
    }
    // Nearest first. The distance bits compare as signed integers, which for
    // positive distances is their order as floats; ties keep list order.
    for (int i = 1; i < count; ++i) {
        ivec4 node = held[i];
        int j = i - 1;
        while (j >= 0 && held[j].z > node.z) {
            held[j + 1] = held[j];
            --j;
        }
        held[j + 1] = node;
    }
    // Far to near, each node over what lies behind it (straight alpha).
    for (int i = count - 1; i >= 0; --i) {
        float distance = intBitsToFloat(held[i].z);
        if (distance <= limit) {
            limit = distance;
            vec4 c = vec4(unpackHalf2x16(uint(held[i].x)), unpackHalf2x16(uint(held[i].y)));
            colour = mix(colour, c.rgb, c.a);
        }
    }
    return colour;
}
