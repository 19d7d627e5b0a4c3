#version 430
// The screen's quad, in place.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1610 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1611 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
uniform vec3 tc;

void main() {
    EmitVertex(FetchAnimated(gl_VertexID, tc.x), mat4(1.0));
}
