#version 430
// The glider's surface: a painted hull in daylight with a glowing exhaust
// that flares on every beat.
//#include "sky.glsl"
in vec3 worldNormal;
in vec4 albedo;
uniform vec3 tc;
layout(location = 0) out vec4 color;

void main() {
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 sun = sunDirection(1.0);
    vec3 lit = albedo.rgb * (sunColor(1.0) * max(dot(n, sun), 0.0) + vec3(0.18, 0.22, 0.3) * (0.6 + 0.4 * n.y));
    if (albedo.a > 0.5) {
        float beat = pow(1.0 - fract(tc.y / 24.0), 3.0);
        lit = albedo.rgb * (2.5 + 3.5 * beat);
    }
    color = vec4(lit, 1.0);
}
