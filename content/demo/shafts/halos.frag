#version 430
// The halos of the dawn and the fog.
//#include "camera/camera.glsl"
//#include "lighting/light_term.glsl"
//#include "shafts/halo.glsl"

void main() {
    float r2 = dot(corner, corner);
    if (r2 >= 1.0) {
        discard;
    }
    halo = vec4(LightColour, e1 * lampStrength * Seen() * Glow(r2));
}
