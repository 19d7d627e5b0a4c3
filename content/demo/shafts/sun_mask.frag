#version 430
// Where the sun shines through, at half size: the sky's brightness on the
// texels where no surface was drawn, weighted by how close the view ray
// passes to the sun. Surfaces leave nothing, so they cast the shafts'
// shadows. "e1" is the time of day.
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
//#include "shafts/sun.glsl"
uniform sampler2D fbo23c; // material id in alpha, 255 where no surface was drawn
uniform sampler2D fbo27;  // the sky behind everything
uniform vec2 resolution;
uniform float e1;
layout(location = 0) out vec4 mask;

void main() {
    // The four full-size texels under this half-size one.
    ivec2 last = textureSize(fbo23c, 0) - 1;
    ivec2 base = 2 * ivec2(gl_FragCoord.xy);
    float sky = 0.0;
    for (int k = 0; k < 4; ++k) {
        ivec2 p = min(base + ivec2(k & 1, k >> 1), last);
        if (int(round(texelFetch(fbo23c, p, 0).a * 255.0)) == 255) {
            sky += min(dot(texelFetch(fbo27, p, 0).rgb, LuminanceWeights), SkyCap);
        }
    }
    vec3 V = viewRay(gl_FragCoord.xy, resolution);
    float nearSun = pow(max(dot(V, SunDirection(e1)), 0.0), SunFocus);
    mask = vec4(0.25 * sky * nearSun);
}
