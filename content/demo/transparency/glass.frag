#version 430
// Tinted glass: faint where it is seen face on, more reflective at grazing
// angles, with soft diagonal streaks, into the transparency lists.
in vec2 U;
in vec3 W;
in float viewDistance;
//#include "camera/camera.glsl"
//#include "transparency/lists.glsl"
//#include "transparency/nodes.glsl"
//#include "transparency/append.glsl"

const vec3 PaneNormal = vec3(-1.0, 0.0, 0.0);
const vec3 Tint = vec3(0.3, 0.5, 0.55);

void main() {
    float facing = abs(dot(normalize(jb[3].xyz - W), PaneNormal));
    float fresnel = pow(1.0 - facing, 5.0);
    float streak = smoothstep(0.6, 1.0, sin((U.x * 2.0 + U.y) * 12.566));
    // A darker frame around the edge.
    vec2 edge = min(U, 1.0 - U) * vec2(3.0, 2.2);
    float frame = 1.0 - step(0.08, min(edge.x, edge.y));
    vec3 colour = mix(Tint + vec3(0.5) * fresnel + vec3(0.05) * streak, vec3(0.02), frame);
    float alpha = mix(0.35 + 0.5 * fresnel + 0.1 * streak, 0.95, frame);
    appendFragment(vec4(colour, alpha), viewDistance);
}
