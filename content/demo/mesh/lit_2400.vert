#version 430
// Light-mapped mesh 2400 (a light-mapped mesh with the houses' maps): a two-set mesh, in place.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo2400 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo2401 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"

void main() {
    EmitVertex(FetchTwoSet(gl_VertexID), mat4(1.0));
}
