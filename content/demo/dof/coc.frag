#version 430
// The circle of confusion of a thin lens of 30 mm at f/5.6, focused on what
// lies at the centre of the picture, as a signed radius in picture heights
// (24 mm sensor height): negative in front of the focus, positive behind.
in vec2 T;
uniform sampler2D fbo70; // linear view distance, metres
uniform sampler2D fbo26; // the lit and fogged scene
layout(location = 0) out vec4 color;

const float FocalLength = 30.0; // mm
const float Aperture = FocalLength / 5.6;
const float SensorHeight = 24.0; // mm

void main() {
    float focus = textureLod(fbo70, vec2(0.5), 0.0).r * 1000.0;
    // The pixel's own texels: filtering would mix a little of a neighbour's
    // depth into pixels at an edge, which near the lens moves c visibly.
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float z = texelFetch(fbo70, pixel, 0).r * 1000.0;
    float c = Aperture * (FocalLength * (z - focus)) / (z * (focus - FocalLength));
    color = vec4(texelFetch(fbo26, pixel, 0).rgb, clamp(c / SensorHeight, -1.0, 1.0));
}
