#version 430
// The sign's neon as lit this frame: every tube texel of the canvas glows
// at 12 times its paint; the group whose turn it is (one group per beat,
// 24 ticks of show time) at full strength, the others at 0.45, all of it
// scaled by the power "e1" (off by day, flickering on at dusk).
uniform vec3 tc;
uniform float e1;
uniform sampler2D fbo50;
layout(location = 0) out vec4 neon;

const float Gain = 12.0;

void main() {
    vec4 c = texelFetch(fbo50, ivec2(gl_FragCoord.xy), 0);
    int group = int(round(c.a * 4.0));
    int turn = int(mod(floor(tc.y / 24.0), 4.0));
    float level = group == 0 ? 0.0 : (group - 1 == turn ? 1.0 : 0.45);
    neon = vec4(c.rgb * (Gain * level * e1), 1.0);
}
