#version 430
// The sign's bulb band across the middle of the canvas (rows 0.47 to 0.53
// of its height, the whole width), two triangles.
const vec2 Corners[6] = vec2[](vec2(-1.0, -0.06), vec2(1.0, -0.06), vec2(1.0, 0.06), vec2(-1.0, -0.06),
                               vec2(1.0, 0.06), vec2(-1.0, 0.06));

void main() {
    gl_Position = vec4(Corners[gl_VertexID % 6], 0.0, 1.0);
}
