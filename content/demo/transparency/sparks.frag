#version 430
// A spark: one mark of the texture array, glowing, into the transparency
// lists; it flares up as it bursts ("e1").
in vec3 S;
in float viewDistance;
//#include "transparency/lists.glsl"
//#include "transparency/nodes.glsl"
//#include "transparency/append.glsl"
uniform sampler2DArray fbo3600;
uniform float e1;

// Sparks are brighter than the surfaces they pass, so that they glow; a
// full burst makes them two and a half times as bright.
const float Glow = 3.0;

void main() {
    vec4 mark = linearColour(texture(fbo3600, S));
    appendFragment(vec4(mark.rgb * Glow * (1.0 + 1.5 * e1), mark.a), viewDistance);
}
