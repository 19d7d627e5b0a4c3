// Appends a transparent fragment to its pixel's list instead of blending it:
// needs lists.glsl and nodes.glsl. Depth is tested before the shader runs,
// so fragments behind the opaque surface never arrive. Nothing reaches the
// colour targets.
layout(early_fragment_tests) in;

// Texture colours are stored with gamma 2.2; the lists hold linear light.
vec4 linearColour(vec4 texel) {
    return vec4(pow(texel.rgb, vec3(2.2)), texel.a);
}

// `viewDistance` is -z of the fragment's view-space position. Fragments
// without coverage (alpha 0) and those past the node buffer's capacity are
// dropped.
void appendFragment(vec4 colour, float viewDistance) {
    int head = headIndex(ivec2(gl_FragCoord.xy));
    if (colour.a > 0.0 && head >= 0) {
        int n = atomicAdd(nodeCount, 1);
        if (n < NodeCapacity) {
            int previous = atomicExchange(heads[head], n);
            nodes[n] = ivec4(int(packHalf2x16(colour.rg)), int(packHalf2x16(colour.ba)),
                             floatBitsToInt(viewDistance), previous);
        }
    }
    discard;
}
