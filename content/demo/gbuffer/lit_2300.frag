#version 430
// Light-mapped mesh 2300 (a light-mapped mesh with the houses' maps) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1700;
uniform sampler2D fbo1701;
uniform sampler2D fbo1702;
uniform sampler2D fbo1703;
uniform sampler2D fbo2304;
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMapped(fbo1700, fbo1701, fbo1702, fbo1703, fbo2304);
}
