#version 430
// Scrolling layers over the picture: two layers of the scroll atlas moving
// up with the clip's time, and a full-screen image faded by "e1"; where
// several cover a pixel, the last of them with any alpha wins.
in vec2 T;
uniform sampler2DArray fbo5200;
uniform sampler2D fbo5201;
uniform vec3 tc; // z: clip-local ticks
uniform float e1;
layout(location = 0) out vec4 color;

void main() {
    vec2 at = T * vec2(1920.0 / 1024.0, 2048.0 / 3072.0) - vec2(0.0, tc.z / 576.0);
    vec4 first = texture(fbo5200, vec3(at + vec2(0.0, 1.1), 0.0));
    vec4 second = texture(fbo5200, vec3(at + vec2(0.0, 2.0), 1.0));
    vec4 image = texture(fbo5201, T) * e1;
    color = image.a != 0.0 ? image : second.a != 0.0 ? second : first;
}
