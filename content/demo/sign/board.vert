#version 430
// The rest stop's sign: the screen's quad (block 1610) moved to a square
// board 5.2 m across, standing east of the road behind the parked motorbike
// and facing west across the forecourt, towards the camera that holds there.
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

// Where the screen's quad stands (its centre and half sizes, facing +z).
const vec3 ScreenCentre = vec3(36.5, 3.9, -257.0);
const vec2 ScreenHalf = vec2(1.6, 0.9);
// The board: its centre, half size, and the way it faces.
const vec3 BoardCentre = vec3(48.0, 3.6, -285.0);
const float BoardHalf = 2.6;
const vec3 BoardFacing = vec3(-1.0, 0.0, 0.0);

void main() {
    MeshVertex v = FetchAnimated(gl_VertexID, 0.0);
    vec3 up = vec3(0.0, 1.0, 0.0);
    vec3 right = cross(-BoardFacing, up);
    vec3 x = right * (BoardHalf / ScreenHalf.x);
    vec3 y = up * (BoardHalf / ScreenHalf.y);
    mat4 model =
        mat4(vec4(x, 0.0), vec4(y, 0.0), vec4(BoardFacing, 0.0),
             vec4(BoardCentre - x * ScreenCentre.x - y * ScreenCentre.y - BoardFacing * ScreenCentre.z, 1.0));
    // The canvas across the board: (0, 0) bottom left as a viewer sees it.
    v.uv = (v.p.xy - ScreenCentre.xy) / ScreenHalf * 0.5 + 0.5;
    EmitVertex(v, model);
}
