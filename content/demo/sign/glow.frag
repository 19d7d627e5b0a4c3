#version 430
// The glow around the sign's lit neon: coarse mip levels of the lit canvas
// (1/16, 1/32 and 1/64 of its size) blended, a wide blur for three texture
// reads.
uniform vec2 resolution;
uniform sampler2D fbo51;
layout(location = 0) out vec4 glow;

void main() {
    vec2 uv = gl_FragCoord.xy / resolution;
    vec3 g = 0.5 * textureLod(fbo51, uv, 4.0).rgb + 0.3 * textureLod(fbo51, uv, 5.0).rgb +
             0.2 * textureLod(fbo51, uv, 6.0).rgb;
    glow = vec4(g, 1.0);
}
