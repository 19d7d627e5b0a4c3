#version 430
// The seven lanterns at their places: still before tick 2688, then one
// loop of their frames per beat.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo3500 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo3501 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
//#include "mesh/basis.glsl"
//#include "mesh/placement.glsl"
uniform vec3 tc;

void main() {
    float cycles = tc.y < 2688.0 ? 0.0 : tc.z / 24.0;
    EmitVertex(FetchAnimated(gl_VertexID, cycles), PlacementMatrix(gl_InstanceID));
}
