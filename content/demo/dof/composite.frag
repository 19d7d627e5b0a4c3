#version 430
// The depth of field handed to the rest of the image chain: sharp where the
// circle of confusion is below one texel, the hexagonal blur above two, and
// in between a blend; the blur's colours split along the hexagon's axes by
// up to 0.7 texels as a lens's would.
in vec2 T;
uniform sampler2D fbo200; // scene colour and signed CoC
uniform sampler2D fbo202; // the hexagonal blur
uniform vec2 resolution;
layout(location = 0) out vec4 color;

void main() {
    vec4 t = texelFetch(fbo200, ivec2(gl_FragCoord.xy), 0); // this pixel, unfiltered
    vec2 texel = 1.0 / resolution;
    float coc = abs(t.a);
    vec2 split = texel * (clamp(coc * resolution.y, 0.0, 1.0) * 0.7);
    vec3 blurred = vec3(textureLod(fbo202, T + vec2(0.0, 1.0) * split, 0.0).r,
                        textureLod(fbo202, T + vec2(-0.866, -0.5) * split, 0.0).g,
                        textureLod(fbo202, T + vec2(0.866, -0.5) * split, 0.0).b);
    color = vec4(mix(t.rgb, blurred, smoothstep(texel.y, 2.0 * texel.y, coc)), 1.0);
}
