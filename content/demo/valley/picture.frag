#version 430
// The valley's picture until the full image chain takes over: the lit scene
// tone mapped, with a vignette, a flash on impacts, the fades between
// sections and a little film grain, into the final 8-bit picture.
in vec2 T;
uniform sampler2D fbo20; // the lit scene
uniform vec3 tc;
uniform vec2 resolution;
uniform float frameNumber;
uniform float e1; // fade: 0 black, 1 full picture
uniform float e2; // flash
layout(location = 0) out vec4 color;

vec3 toneMap(vec3 c) {
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec3 scene = texture(fbo20, T).rgb;
    vec3 c = toneMap(scene * 0.9);
    c = pow(c, vec3(1.0 / 2.2));
    vec2 centred = T - 0.5;
    c *= 1.0 - 0.6 * dot(centred, centred);
    c = mix(c, vec3(1.0, 0.96, 0.9), e2);
    c *= e1;
    float grain = fract(sin(dot(T * resolution + frameNumber * 0.37, vec2(12.9898, 78.233))) * 43758.5453);
    c += (grain - 0.5) * 0.025 * e1;
    color = vec4(c, 1.0);
}
