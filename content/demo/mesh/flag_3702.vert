#version 430
// Animated mesh 3702 (a flag): one loop of its frames per 384 ticks, and the
// gusts add "e1" loops (it rises by one over a gusty pattern).
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo3702 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo3703 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
uniform vec3 tc;
uniform float e1;

void main() {
    EmitVertex(FetchAnimated(gl_VertexID, tc.z / 384.0 + e1), mat4(1.0));
}
