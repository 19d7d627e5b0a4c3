#version 430
// A glass wind screen on the forecourt beside the parked motorbike: an
// upright pane facing the road, two triangles built from gl_VertexID.
//#include "camera/camera.glsl"
out vec2 U;             // position on the pane, 0 to 1
out vec3 W;             // world position
out float viewDistance; // -z in view space

const vec3 PaneCorner = vec3(46.5, -0.5, -302.0); // lower corner
const vec3 PaneAcross = vec3(0.0, 0.0, 3.0);      // along the road
const vec3 PaneUp = vec3(0.0, 2.2, 0.0);
const vec2 Corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, 1.0),
                                vec2(1.0, 0.0), vec2(1.0, 1.0));

void main() {
    U = Corners[gl_VertexID % 6];
    W = PaneCorner + U.x * PaneAcross + U.y * PaneUp;
    viewDistance = -(Mb * vec4(W, 1.0)).z;
    gl_Position = cc * vec4(W, 1.0);
}
