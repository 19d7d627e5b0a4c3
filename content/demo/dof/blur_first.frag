#version 430
// First bokeh blur: along the hexagon's vertical axis into texture 0, along
// its down-right axis into texture 1, which adds the vertical result so that
// the second pass can finish both remaining axes from it.
in vec2 T;
uniform sampler2D fbo200; // scene colour and signed CoC
uniform vec2 resolution;
layout(location = 0) out vec4 vertical;
layout(location = 1) out vec4 diagonal;
//#include "dof/gather.glsl"

void main() {
    vec4 t = texelFetch(fbo200, ivec2(gl_FragCoord.xy), 0); // this pixel, unfiltered
    vec2 texel = 1.0 / resolution;
    vec2 up = BokehUp * texel;
    vec2 downRight = BokehDownRight * texel;
    Bokeh a = Bokeh(vec3(0.0), 0.0, t.a);
    Bokeh b = a;
    for (int k = 0; k < BokehTaps; ++k) {
        float texels = float(k) + 0.5;
        float r = texels * texel.y;
        gather(a, textureLod(fbo200, T + up * texels, 0.0), r, t.a, resolution.y);
        gather(b, textureLod(fbo200, T + downRight * texels, 0.0), r, t.a, resolution.y);
    }
    vec3 aRgb = mean(a, t.rgb);
    vec3 bRgb = mean(b, t.rgb) + aRgb;
    vertical = vec4(aRgb, a.nearest);
    diagonal = vec4(bRgb, abs(a.nearest) > abs(b.nearest) ? a.nearest : b.nearest);
}
