#version 430
// The final 8-bit picture: the anti-aliased one with film grain that only
// ever adds (up to 1/64, mean 1/128) and changes with the clip's time, and a
// small ordered dither of mean zero that breaks up banding in the 8-bit
// target. The colour grade of this pass is neutral.
in vec2 T;
uniform sampler2D fbo4; // the anti-aliased picture
uniform vec3 tc;        // seconds, ticks, clip-local ticks
uniform vec2 resolution;
layout(location = 0) out vec4 color;

vec3 hash(vec3 p) {
    vec3 q = fract(p * vec3(443.8975, 397.2973, 491.1871));
    q += dot(q, q.yxz + 19.19);
    return fract(vec3((q.x + q.y) * q.z, (q.x + q.z) * q.y, (q.y + q.z) * q.x));
}

void main() {
    vec2 xy = gl_FragCoord.xy;
    vec4 picture = textureLod(fbo4, T, 0.0);
    vec3 grain = hash(fract(vec3(xy / resolution, tc.z / 65536.0))) / 64.0;
    float n = dot(vec2(171.0, 231.0), xy + fract(tc.x / 4.0) * 256.0);
    vec3 dither = (fract(n / vec3(103.0, 71.0, 97.0)) - 0.5) / 255.0 * 0.375;
    color = vec4(picture.rgb + grain + dither, picture.a);
}
