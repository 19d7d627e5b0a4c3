#version 430
// A smoke puff from the flipbook volume, its frame (the volume's depth)
// following the puff's age, into the transparency lists. Thick smoke ("e1"
// 1) is three times as dense: its opacity compounds as through three puffs.
// The flipbook holds the smoke by day; the puffs take the light of the hour
// ("e2", the world's daylight) and a little of the lamps' sodium from the
// forecourt below, so that they do not glow white at dawn and at night.
in vec2 U;
in float age;
in float viewDistance;
//#include "transparency/lists.glsl"
//#include "transparency/nodes.glsl"
//#include "transparency/append.glsl"
//#include "common/hour_tint.glsl"
uniform sampler3D fbo3850;
uniform float e1;
uniform float e2;

const vec3 SodiumFromBelow = vec3(0.1, 0.045, 0.012);

void main() {
    float frames = float(textureSize(fbo3850, 0).z);
    vec4 puff = linearColour(texture(fbo3850, vec3(U, (age * (frames - 1.0) + 0.5) / frames)));
    // Fades in as it leaves the chimney; the flipbook itself thins it out.
    puff.a = 1.0 - pow(max(1.0 - puff.a, 0.0), 1.0 + 2.0 * e1);
    puff.a *= 0.8 * smoothstep(0.0, 0.08, age);
    puff.rgb *= min(e2 * HourTint(e2) + SodiumFromBelow, vec3(1.0));
    appendFragment(puff, viewDistance);
}
