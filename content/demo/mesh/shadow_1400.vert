#version 430
// Mesh 1400 (the kerbs) seen from the sun, depth only.
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1400 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1401 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/light_view.glsl"

void main() {
    MeshVertex v = FetchTwoSet(gl_VertexID);
    gl_Position = v.valid ? LightViewProjection() * vec4(v.p, 1.0) : OutsidePosition(gl_VertexID);
}
