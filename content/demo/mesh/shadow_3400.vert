#version 430
// Mesh 3400 (the guard rails) seen from the sun, depth only.
//#include "mesh/records.glsl"
layout(std430) buffer ssbo3400 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo3401 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/light_view.glsl"

void main() {
    MeshVertex v = FetchTwoSet(gl_VertexID);
    gl_Position = v.valid ? LightViewProjection() * vec4(v.p, 1.0) : OutsidePosition(gl_VertexID);
}
