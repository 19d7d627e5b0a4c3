#version 430
// Light-mapped mesh 1300 (the rock faces) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1300;
uniform sampler2D fbo1301;
uniform sampler2D fbo1302;
uniform sampler2D fbo1303;
uniform sampler2D fbo1304;
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMapped(fbo1300, fbo1301, fbo1302, fbo1303, fbo1304);
}
