#version 430
// The screen into the G-buffer (material 5: emitted colour): the video
// volume at 12 frames per second, looping over its 244 frames, dimmed by
// "e1" (it dips on the kick and flickers out at night).
uniform sampler3D fbo6000;
uniform vec3 tc;
uniform float e1;
//#include "gbuffer/write.glsl"

void main() {
    float frame = mod(floor(tc.x * 12.0), 244.0);
    vec3 picture = Linear(texture(fbo6000, vec3(meshUv, (frame + 0.5) / 244.0)).rgb);
    WriteGBuffer(vec3(0.0), picture * (1.0 - e1), vec3(0.0), 5, vec4(0.3, 1.0, 0.0, 1.0), SurfaceNormal());
}
