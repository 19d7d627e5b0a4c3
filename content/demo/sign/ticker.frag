#version 430
// The sign's bulb band, drawn every frame of its clip: 32 bulbs between two
// gold rails, every fourth lit, the lit ones stepping one bulb to the right
// on every beat (24 ticks) of show time ("tc".y).
uniform vec2 resolution;
uniform vec3 tc;
layout(location = 0) out vec4 canvas;

const float BandBottom = 0.47;
const float BandTop = 0.53;
const float Bulbs = 32.0;

void main() {
    vec2 uv = gl_FragCoord.xy / resolution;
    float texel = 1.0 / resolution.x;
    float middle = 0.5 * (BandBottom + BandTop);
    vec3 c = abs(uv.y - middle) > 0.025 ? vec3(0.5, 0.35, 0.1) : vec3(0.03, 0.02, 0.03);
    float i = floor(uv.x * Bulbs);
    float beat = floor(tc.y / 24.0);
    bool lit = mod(i - beat, 4.0) < 0.5;
    float d = length(vec2((fract(uv.x * Bulbs) - 0.5) / Bulbs, uv.y - middle));
    float bulb = 1.0 - smoothstep(0.35 / Bulbs - texel, 0.35 / Bulbs + texel, d);
    c = mix(c, lit ? vec3(3.0, 1.9, 0.7) : vec3(0.22, 0.16, 0.07), bulb);
    canvas = vec4(c, 0.0);
}
