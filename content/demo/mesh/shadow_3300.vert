#version 430
// Mesh 3300 (the lamp posts) seen from the sun, depth only.
//#include "mesh/records.glsl"
layout(std430) buffer ssbo3300 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo3301 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/light_view.glsl"

void main() {
    MeshVertex v = FetchTwoSet(gl_VertexID);
    gl_Position = v.valid ? LightViewProjection() * vec4(v.p, 1.0) : OutsidePosition(gl_VertexID);
}
