#version 430
// One camera-facing quad (two triangles) per ember, six vertices each.
//#include "camera/camera.glsl"
//#include "particles.glsl"
out vec2 corner;
out vec3 tint;

const vec2 Corners[6] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0),
                               vec2(-1.0, 1.0));

void main() {
    Particle p = particles[gl_VertexID / 6];
    vec2 c = Corners[gl_VertexID % 6];
    vec4 view = Mb * vec4(p.positionSize.xyz, 1.0);
    float nearFade = smoothstep(0.8, 2.5, -view.z);
    view.xy += c * p.positionSize.w;
    gl_Position = Qd * view;
    corner = c;
    tint = p.color.rgb * nearFade;
}
