#version 430
// The motorbike's body into the G-buffer: paint, normals, material, lamp glow.
uniform sampler2D fbo1500;
uniform sampler2D fbo1501;
uniform sampler2D fbo1502;
uniform sampler2D fbo1504;
//#include "gbuffer/write.glsl"
//#include "gbuffer/vehicle.glsl"

void main() {
    WriteVehicle(fbo1500, fbo1501, fbo1502, fbo1504, meshInstance != 0);
}
