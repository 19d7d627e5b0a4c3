#version 430
// A soft halo around the head of every street lamp of the static list: one
// camera-facing quad per lamp (instance), at least a fixed angle wide so that
// far lamps still glow, and dimmer with distance. Lamps beyond the list's
// count, behind the camera or closer than their halo are left out. While the
// halos come up or die away ("e1" between 0 and 1) each lamp flickers, read
// from the flicker table at its own offset, as a sodium lamp does when it
// strikes or goes out.
//#include "camera/camera.glsl"
// The street lamps: a count in the header's w, then one position each.
layout(std430) buffer ssbo901 {
    ivec4 lampHeader;
    ivec4 lampHeader2;
    vec4 lamps[];
};
uniform float e1;
uniform vec3 tc;
uniform sampler2D fbo504; // the flicker table, one column of 8192 values
out vec2 corner;             // -1..1 across the quad, 0 at the lamp
flat out float lampDepth;    // the lamp's distance along the view axis
flat out float lampStrength; // dimmer with distance

const int MaxLamps = 80;
const float NearRadius = 1.2;  // metres
const float FarRadius = 0.035; // metres per metre of distance
const float FadeDistance = 40.0;
const vec2 Corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(-1.0, 1.0),
                                vec2(1.0, -1.0), vec2(1.0, 1.0));

void main() {
    corner = Corners[gl_VertexID % 6];
    vec3 lamp = (Mb * vec4(lamps[gl_InstanceID].xyz, 1.0)).xyz;
    lampDepth = -lamp.z;
    float radius = max(NearRadius, FarRadius * lampDepth);
    float f = lampDepth / FadeDistance;
    lampStrength = 1.0 / (1.0 + f * f);
    int step = (gl_InstanceID * 811 + int(tc.z * 2.0)) % 8192;
    float flicker = texelFetch(fbo504, ivec2(0, step), 0).r;
    lampStrength *= mix(1.0, flicker, 4.0 * e1 * (1.0 - e1));
    if (gl_InstanceID >= min(lampHeader.w, MaxLamps) || lampDepth < radius + CameraLens.nearPlane) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    gl_Position = Qd * vec4(lamp + vec3(corner * radius, 0.0), 1.0);
}
