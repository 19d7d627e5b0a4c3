#version 430
// The motorbike's wheels: instances 0 and 1 ride the path and roll, 2 and 3
// stand; even instances sit 0.5 behind the body, odd ones 0.5 ahead.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1600 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1601 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
//#include "mesh/basis.glsl"
//#include "mesh/path.glsl"
uniform vec3 tc;

void main() {
    bool follows = gl_InstanceID < 2;
    float shift = (gl_InstanceID & 1) != 0 ? 0.5 : -0.5;
    EmitVertex(FetchAnimated(gl_VertexID, tc.x), PathMatrix(tc.z, follows, 0.225, shift, follows));
}
