#version 430
// The shafts and the halos as the overlay that the lighting lays over the
// lit scene with mix(lit, rgb, alpha): rgb the light's hue at full
// brightness, alpha its brightest channel, so that the lit scene becomes
// lit + light - peak * lit, a screen blend that brightens the dark parts by
// the light and never washes out to white.
in vec2 T;
uniform sampler2D fbo60; // shafts at half size, filtered up
uniform sampler2D fbo62; // halos
layout(location = 0) out vec4 overlay;

// The most of the lit scene the light replaces.
const float MostCover = 0.85;

void main() {
    vec3 light = texture(fbo60, T).rgb + texelFetch(fbo62, ivec2(gl_FragCoord.xy), 0).rgb;
    float peak = max(light.r, max(light.g, light.b));
    overlay = peak > 0.0 ? vec4(light / peak, min(peak, MostCover)) : vec4(0.0);
}
