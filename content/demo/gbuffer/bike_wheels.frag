#version 430
// The motorbike's wheels into the G-buffer: dark rubber, no glow.
uniform sampler2D fbo1510;
uniform sampler2D fbo1501;
uniform sampler2D fbo1502;
uniform sampler2D fbo1503;
//#include "gbuffer/write.glsl"
//#include "gbuffer/vehicle.glsl"

void main() {
    WriteVehicle(fbo1510, fbo1501, fbo1502, fbo1503, meshInstance >= 2);
}
