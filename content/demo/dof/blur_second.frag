#version 430
// Second bokeh blur: the vertical result along the down-right axis and the
// two-axis result along the down-left axis; the three axes, 120 degrees
// apart, sum to a hexagon.
in vec2 T;
uniform sampler2D fbo201a; // vertical blur
uniform sampler2D fbo201b; // down-right blur plus the vertical one
uniform vec2 resolution;
layout(location = 0) out vec4 color;
//#include "dof/gather.glsl"

void main() {
    vec4 t = texelFetch(fbo201b, ivec2(gl_FragCoord.xy), 0); // this pixel, unfiltered
    vec2 texel = 1.0 / resolution;
    vec2 downRight = BokehDownRight * texel;
    vec2 downLeft = BokehDownLeft * texel;
    Bokeh c = Bokeh(vec3(0.0), 0.0, t.a);
    Bokeh d = c;
    for (int k = 0; k < BokehTaps; ++k) {
        float texels = float(k) + 0.5;
        float r = texels * texel.y;
        gather(c, textureLod(fbo201a, T + downRight * texels, 0.0), r, t.a, resolution.y);
        gather(d, textureLod(fbo201b, T + downLeft * texels, 0.0), r, t.a, resolution.y);
    }
    // The centre holds two axes' worth: half of it stands in for one axis.
    vec3 rgb = (mean(c, t.rgb * 0.5) + mean(d, t.rgb)) / 3.0;
    color = vec4(rgb, abs(c.nearest) < abs(d.nearest) ? d.nearest : c.nearest);
}
