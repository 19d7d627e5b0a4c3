#version 430
// Sparks and dust motes around the rest stop: one camera-facing quad per
// record of the sprite list (start position, layer of the texture array),
// drifting with the wind from where the list puts them when the clip starts
// and wrapping around inside their box; they swell as they burst ("e1").
//#include "camera/camera.glsl"
layout(std430) buffer ssbo3601 {
    ivec4 sprites[];
};
uniform vec3 tc;
uniform float e1; // burst: 0 at rest, 1 on a full snare hit
out vec3 S;             // position in the texture array: one mark of the sheet, and its layer
out float viewDistance; // -z in view space

const vec3 BoxMin = vec3(25.0, 0.0, -311.0);
const vec3 BoxSize = vec3(30.0, 6.0, 30.0);
const float Size = 0.06; // metres
const vec2 Marks = vec2(32.0, 24.0); // cells of the sheet
const vec2 Corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, 1.0),
                                vec2(1.0, 0.0), vec2(1.0, 1.0));

void main() {
    int sprite = gl_VertexID / 6;
    vec2 q = Corners[gl_VertexID % 6];
    ivec4 record = sprites[sprite];
    float seconds = tc.z / 75.2;
    float phase = float(sprite) * 0.61;
    vec3 swirl = vec3(sin(seconds * 0.7 + phase) - sin(phase), 0.5 * (sin(seconds * 1.3 + phase) - sin(phase)),
                      cos(seconds * 0.5 + phase) - cos(phase));
    vec3 drift = vec3(0.35, 0.12, -0.1) * seconds + 0.4 * swirl;
    vec3 centre = BoxMin + mod(intBitsToFloat(record.xyz) + drift - BoxMin, BoxSize);
    vec3 world = centre + ((q.x - 0.5) * jb[0].xyz + (q.y - 0.5) * jb[1].xyz) * Size * (1.0 + 0.8 * e1);
    vec2 mark = vec2(float(sprite % 32), float((sprite / 32) % 24));
    S = vec3((mark + q) / Marks, float(record.w));
    viewDistance = -(Mb * vec4(world, 1.0)).z;
    gl_Position = cc * vec4(world, 1.0);
}
