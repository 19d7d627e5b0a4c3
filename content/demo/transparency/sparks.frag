#version 430
// A spark: one mark of the texture array, glowing, into the transparency
// lists.
in vec3 S;
in float viewDistance;
//#include "transparency/lists.glsl"
//#include "transparency/nodes.glsl"
//#include "transparency/append.glsl"
uniform sampler2DArray fbo3600;

// Sparks are brighter than the surfaces they pass, so that they glow.
const float Glow = 3.0;

void main() {
    vec4 mark = linearColour(texture(fbo3600, S));
    appendFragment(vec4(mark.rgb * Glow, mark.a), viewDistance);
}
