#version 430
// The rest stop's sign into the G-buffer as emitted colour (material 5, as
// the screen): the painted canvas, the neon lit this frame and its glow.
// Without power ("e1", the neon's) the neon adds nothing, and before the
// finale first lights it its targets were never drawn: the paint alone
// shows.
uniform float e1;
uniform sampler2D fbo50;
uniform sampler2D fbo51;
uniform sampler2D fbo52;
//#include "gbuffer/write.glsl"

const float Paint = 0.8;
const float GlowGain = 1.5;

void main() {
    vec3 paint = texture(fbo50, meshUv).rgb;
    vec3 neon = vec3(0.0);
    vec3 glow = vec3(0.0);
    if (e1 > 0.0) {
        neon = texture(fbo51, meshUv).rgb;
        glow = texture(fbo52, meshUv).rgb;
    }
    WriteGBuffer(vec3(0.0), paint * Paint + neon + glow * GlowGain, vec3(0.0), 5, vec4(0.3, 1.0, 0.0, 1.0),
                 SurfaceNormal());
}
