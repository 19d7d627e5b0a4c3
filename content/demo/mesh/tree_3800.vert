#version 430
// Animated mesh 3800 (a tree): one loop of its frames per 384 ticks.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo3800 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo3801 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
uniform vec3 tc;

void main() {
    EmitVertex(FetchAnimated(gl_VertexID, tc.z / 384.0), mat4(1.0));
}
