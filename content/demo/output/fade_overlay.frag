#version 430
// A fade over the finished picture on the screen: black ("e2" = 0) or white
// ("e2" = 1), as opaque as "e1".
in vec2 T;
uniform float e1; // opacity
uniform float e2; // 0 black, 1 white
layout(location = 0) out vec4 color;

void main() {
    color = vec4(vec3(e2 >= 0.5 ? 1.0 : 0.0), e1);
}
