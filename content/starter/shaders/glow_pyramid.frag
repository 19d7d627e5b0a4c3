#version 430
// One level of the glow, drawn from the coarsest level to the finest: the
// bright pass blurred at this level's size, plus the level below it, so that
// level 0 ends up holding the sum of every width of blur.
in vec2 T;
uniform sampler2D fbo4; // bright pass with its mip chain
uniform sampler2D fbo5; // this glow pyramid
uniform int mipMapLevel;
uniform vec2 resolution;
layout(location = 0) out vec4 color;

void main() {
    float lod = float(mipMapLevel);
    vec2 texel = 1.0 / resolution;
    vec3 blurred = vec3(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = (2.0 - abs(float(x))) * (2.0 - abs(float(y))) / 16.0;
            blurred += weight * textureLod(fbo4, T + vec2(x, y) * texel, lod).rgb;
        }
    }
    vec3 coarser = vec3(0.0);
    if (mipMapLevel + 1 < textureQueryLevels(fbo5)) {
        coarser = textureLod(fbo5, T, lod + 1.0).rgb;
    }
    color = vec4(blurred + coarser * 0.9, 1.0);
}
