#version 430
// Light-mapped mesh 1400 (kerbs and guard rails) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1400;
uniform sampler2D fbo1401;
uniform sampler2D fbo1402;
uniform sampler2D fbo1403;
uniform sampler2D fbo1404;
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMapped(fbo1400, fbo1401, fbo1402, fbo1403, fbo1404);
}
