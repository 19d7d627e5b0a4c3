#version 430
// The motorbike's body: instance 0 rides the path, instance 1 stands at the
// rest stop; both lifted 0.15 along their up axis.
//#include "camera/camera.glsl"
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1500 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1501 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/emit.glsl"
//#include "mesh/basis.glsl"
//#include "mesh/path.glsl"
uniform vec3 tc;

void main() {
    EmitVertex(FetchAnimated(gl_VertexID, tc.x), PathMatrix(tc.z, gl_InstanceID == 0, 0.15, 0.0, false));
}
