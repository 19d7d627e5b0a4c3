#version 430
// The shafts at half size: the sun mask gathered along the line from each
// pixel towards the sun's place on the screen, with weights that die away
// from the pixel, so that the sky streams past the surfaces that block it.
// Nothing while the sun is behind the camera or below the horizon. "e1" is
// the time of day, "e2" the shafts' strength.
//#include "camera/camera.glsl"
//#include "shafts/sun.glsl"
uniform sampler2D fbo61; // the sun mask
uniform vec2 resolution;
uniform float e1;
uniform float e2;
layout(location = 0) out vec4 shafts;

const int Taps = 32;
// The taps cover this share of the way to the sun.
const float Reach = 0.85;
const float Decay = 0.95;
// The sky near the sun is bright already: the shafts add a share of it.
const float Gain = 0.1;
// Each pixel of a 4 x 4 block starts its taps at its own fraction of a
// step, so that the steps show as fine noise rather than bands.
const int Dither[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);

void main() {
    vec3 S = SunDirection(e1);
    vec4 clip = cc * vec4(S, 0.0);
    float strength = e2 * smoothstep(0.05, 0.3, clip.w) * smoothstep(-0.03, 0.02, S.y);
    if (strength <= 0.0) {
        shafts = vec4(0.0);
        return;
    }
    vec2 sun = (clip.xy / clip.w * 0.5 + 0.5) * resolution;
    vec2 p = gl_FragCoord.xy;
    vec2 stride = (sun - p) * (Reach / float(Taps));
    ivec2 cell = ivec2(p) & 3;
    float start = float(Dither[cell.x + 4 * cell.y]) / 16.0;
    ivec2 size = ivec2(resolution);
    float sum = 0.0;
    float w = 1.0;
    for (int k = 0; k < Taps; ++k) {
        ivec2 t = ivec2(floor(p + stride * (float(k) + start)));
        if (all(greaterThanEqual(t, ivec2(0))) && all(lessThan(t, size))) {
            sum += texelFetch(fbo61, t, 0).r * w;
        }
        w *= Decay;
    }
    shafts = vec4(ShaftColour(S) * (strength * Gain * sum / float(Taps)), 1.0);
}
