#version 430
// The cut into the finale: a black curtain with a soft edge comes down from
// the top of the picture as "e1" rises to 1 and lifts again as it falls,
// instead of a dip of the whole picture at once.
in vec2 T;
uniform float e1; // 0 open, 1 closed
layout(location = 0) out vec4 color;

// Half the width of the curtain's soft edge, in picture heights.
const float Edge = 0.1;

void main() {
    float reach = e1 * (1.0 + 2.0 * Edge) - Edge;
    float down = 1.0 - T.y;
    color = vec4(0.0, 0.0, 0.0, 1.0 - smoothstep(reach - Edge, reach + Edge, down));
}
