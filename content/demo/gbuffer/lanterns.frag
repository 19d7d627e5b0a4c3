#version 430
// The lanterns' paper into the G-buffer (material 2): the paper glows with
// its own colour; the lanterns' lights do the rest.
uniform sampler2D fbo3500;
//#include "gbuffer/write.glsl"

void main() {
    vec3 paper = Linear(texture(fbo3500, meshUv).rgb);
    WriteGBuffer(paper, paper * 0.5, vec3(0.0), 2, vec4(0.7, 1.0, 0.0, 0.5), SurfaceNormal());
}
