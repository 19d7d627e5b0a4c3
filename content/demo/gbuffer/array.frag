#version 430
// A surface textured from the sprite array's first layer (material 3: base
// colour as it is).
uniform sampler2DArray fbo3600;
//#include "gbuffer/write.glsl"

void main() {
    WriteGBuffer(Linear(texture(fbo3600, vec3(meshUv, 0.0)).rgb), vec3(0.0), vec3(0.0), 3,
                 vec4(1.0, 1.0, 0.0, 0.0), SurfaceNormal());
}
