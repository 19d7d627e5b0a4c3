#version 430
// Light-mapped mesh 1700 (the houses) in the finale's night, wet with dew:
// as the plain writer, the roughness falling with the daylight.
uniform sampler2D fbo1700;
uniform sampler2D fbo1701;
uniform sampler2D fbo1702;
uniform sampler2D fbo1703;
uniform sampler2D fbo1704;
//#include "gbuffer/write.glsl"
//#include "common/hour_tint.glsl"
//#include "gbuffer/cloud_cover.glsl"
//#include "gbuffer/light_mapped.glsl"

void main() {
    WriteLightMappedWithDew(fbo1700, fbo1701, fbo1702, fbo1703, fbo1704);
}
