#version 430
// Smoke from the chimney of the house south-east of the rest stop: puffs
// that rise, swell and drift with the wind, each a camera-facing quad of two
// triangles built from gl_VertexID. Thicker smoke ("e1") swells the puffs.
//#include "camera/camera.glsl"
uniform vec3 tc;
uniform float e1; // thickness: 0 thin, 1 thick
out vec2 U;             // position on the puff, 0 to 1
out float age;          // 0 when the puff leaves the chimney, 1 when it is gone
out float viewDistance; // -z in view space

const vec3 Chimney = vec3(66.2, 6.0, -308.4); // the chimney's top
const int Puffs = 48;
const float Lifetime = 8.0; // seconds
const vec3 Wind = vec3(0.45, 0.0, 0.2); // metres per second
const vec2 Corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, 1.0),
                                vec2(1.0, 0.0), vec2(1.0, 1.0));

void main() {
    int puff = gl_VertexID / 6;
    U = Corners[gl_VertexID % 6];
    float seed = fract(sin(float(puff) * 12.9898) * 43758.5453);
    age = fract(tc.x / Lifetime + float(puff) / float(Puffs));
    float seconds = age * Lifetime;
    vec3 wobble = 0.8 * vec3(sin(seconds * 0.9 + seed * 6.28), 0.0, cos(seconds * 0.7 + seed * 6.28));
    vec3 centre = Chimney + vec3(0.0, 0.6 * seconds, 0.0) + Wind * seconds + wobble * age;
    float size = (0.8 + 3.5 * age) * (1.0 + 0.5 * e1);
    vec3 world = centre + ((U.x - 0.5) * jb[0].xyz + (U.y - 0.5) * jb[1].xyz) * size;
    viewDistance = -(Mb * vec4(world, 1.0)).z;
    gl_Position = cc * vec4(world, 1.0);
}
