#version 430
// Trees into the G-buffer (material 6: base colour only).
uniform sampler2D fbo3800;
//#include "gbuffer/write.glsl"

void main() {
    WriteGBuffer(Linear(texture(fbo3800, meshUv).rgb), vec3(0.0), vec3(0.0), 6, vec4(0.9, 1.0, 0.0, 0.0),
                 SurfaceNormal());
}
