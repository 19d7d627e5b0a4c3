#version 430
// One level of the glow: the bright pass blurred at this level's size. The
// composite adds the levels up. No level reads this pyramid, the target it
// draws into: GL leaves such a read undefined even when it only touches
// levels other than the one being drawn.
in vec2 T;
uniform sampler2D fbo4; // bright pass with its mip chain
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
    color = vec4(blurred, 1.0);
}
