#version 430
// The street lamps' flicker, drawn once before playback: 8192 values in
// [0.35, 1], smooth over a few entries and rough over many, that the halos
// read at a lamp's own offset as the time goes by (a sodium lamp flickers
// while it strikes or goes out).
in vec2 T;
layout(location = 0) out vec4 flicker;

//#include "common/tiled_noise.glsl"

void main() {
    float y = gl_FragCoord.y;
    float slow = Noise(vec2(y / 64.0, 0.5), 128.0);
    float fast = Noise(vec2(y / 4.0, 7.5), 2048.0);
    float dip = smoothstep(0.75, 0.95, Noise(vec2(y / 16.0, 3.5), 512.0));
    flicker = vec4(clamp(0.55 + 0.3 * slow + 0.25 * fast - 0.5 * dip, 0.35, 1.0));
}
