#version 430
// Mesh 1100 played by time: its two frames blended once per second.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1100 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1101 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
uniform vec3 tc;

void main() {
    EmitVertex(FetchAnimated(gl_VertexID, tc.x), mat4(1.0));
}
