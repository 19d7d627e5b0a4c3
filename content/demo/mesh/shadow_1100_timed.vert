#version 430
// Mesh 1100 seen from the sun, depth only, played by time: its two frames
// blended once per second, as the time-driven writer plays them.
//#include "mesh/records.glsl"
layout(std430) buffer ssbo1100 {
    MeshRecord meshRecords[];
};
layout(std430) buffer ssbo1101 {
    int meshTable[];
};
//#include "mesh/fetch.glsl"
//#include "mesh/light_view.glsl"
uniform vec3 tc;

void main() {
    MeshVertex v = FetchAnimated(gl_VertexID, tc.x);
    gl_Position = v.valid ? LightViewProjection() * vec4(v.p, 1.0) : OutsidePosition(gl_VertexID);
}
