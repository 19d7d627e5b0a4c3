#version 430
// Light-mapped mesh 1300 (the rock faces) into the G-buffer: base colour, normal
// map, material, emitted colour and its own light map.
uniform sampler2D fbo1300;
uniform sampler2D fbo1301;
uniform sampler2D fbo1302;
uniform sampler2D fbo1303;
uniform sampler2D fbo1304;
uniform sampler2D fbo505c; // detail: the rock's grain along the walls, a tile every 4 m
//#include "gbuffer/write.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMappedWithDetail(fbo1300, fbo1301, fbo1302, fbo1303, fbo1304, fbo505c,
                               vec2(meshWorld.x + meshWorld.z, meshWorld.y) * 0.25);
}
