#version 430
// The lanterns' paper into the G-buffer (material 2): the paper glows with
// its own colour; the lanterns' lights do the rest. The lighting makes the
// paper glow from its colour, so the pulse of the beat ("e1") brightens the
// colour, up to two and a half times.
uniform sampler2D fbo3500;
uniform float e1;
//#include "gbuffer/write.glsl"

void main() {
    vec3 paper = Linear(texture(fbo3500, meshUv).rgb);
    WriteGBuffer(paper * (1.0 + 1.5 * e1), paper * 0.5, vec3(0.0), 2, vec4(0.7, 1.0, 0.0, 0.5), SurfaceNormal());
}
