#version 430
// Light-mapped mesh 1200 (the road) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1200;
uniform sampler2D fbo1201;
uniform sampler2D fbo1202;
uniform sampler2D fbo1203;
uniform sampler2D fbo1204;
uniform sampler2D fbo505b; // detail: the asphalt's grit, a tile every 4 m
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMappedWithDetail(fbo1200, fbo1201, fbo1202, fbo1203, fbo1204, fbo505b,
                               meshWorld.xz * 0.25);
}
