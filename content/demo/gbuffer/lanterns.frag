#version 430
// The lanterns' paper into the G-buffer (material 2). The lighting gives
// material 2 a thirty-second of its colour in sodium light, plus the
// lanterns' own lights, which sit inside the paper and so do not light it;
// the paper's colour is written Glow times brighter, so that the lantern
// glows warm from within, and the pulse of the beat ("e1") brightens it up
// to two and a half times.
uniform sampler2D fbo3500;
uniform float e1;
//#include "gbuffer/write.glsl"

const float Glow = 20.0;

void main() {
    vec3 paper = Linear(texture(fbo3500, meshUv).rgb);
    WriteGBuffer(paper * (Glow * (1.0 + 1.5 * e1)), paper * 0.5, vec3(0.0), 2, vec4(0.7, 1.0, 0.0, 0.5),
                 SurfaceNormal());
}
