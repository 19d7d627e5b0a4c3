#version 430
// Light-mapped mesh 1300 (the rock faces): a two-set mesh, in place.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1300 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1301 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"

void main() {
    EmitVertex(FetchTwoSet(gl_VertexID), mat4(1.0));
}
