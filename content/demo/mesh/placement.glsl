// The lanterns' placement list: two header entries, then position, aim and
// light per instance.
layout(std430) buffer ssbo3511 {
    ivec4 placementHeader[2];
    vec4 placements[];
};

mat4 PlacementMatrix(int k) {
    vec3 p = placements[3 * k].xyz;
    return FacingMatrix(p, normalize(placements[3 * k + 1].xyz - p));
}
