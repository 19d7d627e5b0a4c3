#version 430
// The bright parts of the last frame's lit scene, scaled so that only what
// would dazzle the eye (the sun, a sodium lamp close up, a flash; luminance
// above 3.6) passes the counter's threshold of 0.9.
in vec2 T;
uniform sampler2D fbo20;
layout(location = 0) out vec4 color;

void main() {
    vec3 c = texture(fbo20, T).rgb;
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    color = vec4(luminance * 0.25, c);
}
