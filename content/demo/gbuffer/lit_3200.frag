#version 430
// Light-mapped mesh 3200 (the fuel canopy) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo3200;
uniform sampler2D fbo3201;
uniform sampler2D fbo3202;
uniform sampler2D fbo3203;
uniform sampler2D fbo3204;
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMapped(fbo3200, fbo3201, fbo3202, fbo3203, fbo3204);
}
