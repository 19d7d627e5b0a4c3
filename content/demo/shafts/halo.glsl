// A lamp's halo: a bright core in a wide soft glow of sodium light, hidden
// where a surface stands in front of the lamp (the lamp's own head, within
// a margin, does not count). "e1" is the halos' strength. Every halo has
// the sodium colour and covers by its alpha, so where halos overlap the
// blend gives the colour times 1 - (1 - a1)(1 - a2)...: brighter, never past
// the colour.
uniform sampler2D fbo23e; // depth of the surfaces
uniform float e1;
in vec2 corner;
flat in float lampDepth;
flat in float lampStrength;
layout(location = 0) out vec4 halo;

// A surface this much nearer than the lamp hides it; half as near, half.
const float Margin = 0.8;

// How much of the lamp the surface drawn at this pixel leaves seen.
float Seen() {
    float n = CameraLens.nearPlane;
    float f = CameraLens.farPlane;
    float d = texelFetch(fbo23e, ivec2(gl_FragCoord.xy), 0).r;
    float surface = 2.0 * n * f / ((f + n) - (2.0 * d - 1.0) * (f - n));
    return clamp((surface - lampDepth + Margin) / Margin, 0.0, 1.0);
}

// The glow at r2, the squared distance from the lamp across the quad.
float Glow(float r2) {
    return 0.4 * (1.0 - r2) * (1.0 - r2) + 0.6 * exp(-20.0 * r2);
}
