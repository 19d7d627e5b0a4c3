#version 430
// The bright parts of the last frame's lit scene: what the eye would be
// dazzled by (the sun, the sodium lamps close up, a flash).
in vec2 T;
uniform sampler2D fbo20;
layout(location = 0) out vec4 color;

void main() {
    vec3 c = texture(fbo20, T).rgb;
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    color = vec4(luminance, c);
}
