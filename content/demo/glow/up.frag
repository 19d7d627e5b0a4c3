#version 430
// The glow pyramid coming up, one level per level iteration from the
// coarsest down to level 0, the glow: each level is the same level going
// down plus a tent-filtered copy of the coarser level just drawn. The tent's
// radius, 0.5 + fract(log2(height)) texels, follows how the level sizes were
// rounded. While a level is drawn, this pyramid offers only the coarser
// levels drawn before it, lod 0 being the one just drawn. The coarsest level
// has nothing coarser to add and is the going-down level alone; the going-
// down pyramid has as many levels as this one.
in vec2 T;
uniform sampler2D fbo6; // the pyramid going down
uniform sampler2D fbo7; // this pyramid
uniform int mipMapLevel;
uniform vec2 resolution;
layout(location = 0) out vec4 color;

void main() {
    vec3 glow = textureLod(fbo6, T, float(mipMapLevel)).rgb;
    if (mipMapLevel + 1 < textureQueryLevels(fbo6)) {
        float lod = 0.0;
        vec2 r = (0.5 + fract(log2(resolution.y))) / vec2(textureSize(fbo7, 0));
        vec3 corners = textureLod(fbo7, T + vec2(-r.x, -r.y), lod).rgb + textureLod(fbo7, T + vec2(r.x, -r.y), lod).rgb +
                       textureLod(fbo7, T + vec2(-r.x, r.y), lod).rgb + textureLod(fbo7, T + vec2(r.x, r.y), lod).rgb;
        vec3 edges = textureLod(fbo7, T + vec2(-r.x, 0.0), lod).rgb + textureLod(fbo7, T + vec2(r.x, 0.0), lod).rgb +
                     textureLod(fbo7, T + vec2(0.0, -r.y), lod).rgb + textureLod(fbo7, T + vec2(0.0, r.y), lod).rgb;
        glow += corners / 16.0 + edges / 8.0 + textureLod(fbo7, T, lod).rgb / 4.0;
    }
    color = vec4(glow, 1.0);
}
