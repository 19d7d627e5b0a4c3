#version 430
// The halos of the night: the glow with a thin horizontal streak through the
// lamp, as a lens sees a bright point in the dark, the coverage held at one.
//#include "camera/camera.glsl"
//#include "lighting/light_term.glsl"
//#include "shafts/halo.glsl"

void main() {
    float r2 = dot(corner, corner);
    if (r2 >= 1.0) {
        discard;
    }
    float streak = 0.5 * exp(-(corner.y * corner.y) / 0.0036) * (1.0 - corner.x * corner.x);
    halo = vec4(LightColour, min(1.0, e1 * lampStrength * Seen() * (Glow(r2) + streak)));
}
