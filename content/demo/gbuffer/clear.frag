#version 430
// The first draw into the G-buffer each frame: every pixel's transparency
// list empty, depth at the far plane, and no surface (material 255) except
// where the land beyond the far plane shows, which every mesh covers.
in vec2 T;
uniform vec2 resolution;
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
//#include "transparency/lists.glsl"
//#include "common/falling_step.glsl"
//#include "common/hour_tint.glsl"
//#include "gbuffer/cloud_cover.glsl"
//#include "gbuffer/far_land.glsl"
layout(location = 0) out vec4 baseColour;
layout(location = 1) out vec4 emitted;
layout(location = 2) out vec4 lightMap;
layout(location = 3) out vec4 material;

void main() {
    int head = headIndex(ivec2(gl_FragCoord.xy));
    if (head >= 0) {
        heads[head] = -1;
    }
    baseColour = vec4(0.0);
    emitted = vec4(0.0);
    lightMap = vec4(0.0, 0.0, 0.0, 1.0);
    material = vec4(0.0);
    vec3 P = jb[3].xyz;
    vec3 V = viewRay(gl_FragCoord.xy, resolution);
    float t = MarchFarLand(P, V, -jb[2].xyz);
    if (t > 0.0) {
        baseColour = vec4(FarLandColour(P + V * t, t, CameraLens.filmSize / (CameraLens.focalLength * resolution.y)), 0.5);
        emitted = vec4(0.0, 0.0, 0.0, 1.0);
        lightMap = vec4(0.0, 0.0, 0.0, 3.0 / 255.0);
    }
    gl_FragDepth = 1.0;
}
