#version 430
// Light-mapped mesh 1100 (the near terrain) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1100;
uniform sampler2D fbo1101;
uniform sampler2D fbo1102;
uniform sampler2D fbo1103;
uniform sampler2D fbo1104;
uniform sampler2D fbo505; // detail: grass in tufts and blades, a tile every 4 m
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMappedWithDetail(fbo1100, fbo1101, fbo1102, fbo1103, fbo1104, fbo505,
                               meshWorld.xz * 0.25);
}
