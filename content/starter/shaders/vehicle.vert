#version 430
// The glider in front of the camera: it interpolates between its two mesh
// frames to beat its wings in time with the music, and sways and banks.
//#include "camera/camera.glsl"
//#include "mesh.glsl"
uniform vec3 tc;
uniform float e1; // arrival: 0 behind and above the camera, 1 in place
uniform float e2; // departure: 1 far ahead and up in the sky
out vec3 worldNormal;
out vec4 albedo;

void main() {
    int first = frames[1];
    int count = frames[2];
    int second = frames[0] > 1 ? frames[3] : first;
    if (gl_VertexID >= count) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    MeshVertex a = vertices[frames[first + gl_VertexID]];
    MeshVertex b = vertices[frames[second + gl_VertexID]];
    float flap = 0.5 - 0.5 * cos(tc.y / 48.0 * 6.2831853);
    vec3 local = mix(a.position.xyz, b.position.xyz, flap);
    vec3 normal = mix(unpackSnorm4x8(a.attributes.x).xyz, unpackSnorm4x8(b.attributes.x).xyz, flap);

    float roll = sin(tc.x * 0.9 + 0.6) * 0.3;
    mat3 bank = mat3(cos(roll), sin(roll), 0.0, -sin(roll), cos(roll), 0.0, 0.0, 0.0, 1.0);
    vec3 offset = vec3(sin(tc.x * 0.9) * 0.35, -1.25 + 0.1 * sin(tc.x * 1.7), -4.6);
    offset += vec3(0.0, 3.0, 9.0) * (1.0 - e1) + vec3(0.0, 14.0, -90.0) * e2 * e2;
    vec3 cameraSpace = bank * (local * 0.85) + offset;

    vec4 world = jb * vec4(cameraSpace, 1.0);
    worldNormal = mat3(jb) * (bank * normal);
    albedo = unpackUnorm4x8(a.attributes.y);
    gl_Position = cc * world;
}
