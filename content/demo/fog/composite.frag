#version 430
// The half-size fog over the full-size lit scene. Where the four half-size
// depths around a pixel agree with its own, the fog is filtered as usual;
// across a depth edge the neighbours at the pixel's own depth count most.
in vec2 T;
uniform sampler2D fbo20; // the lit scene, at this pixel
uniform sampler2D fbo21; // in-scattered light at half size
uniform sampler2D fbo21b; // transmittance at half size
uniform sampler2D fbo70; // view distance
uniform sampler2D fbo71; // view distance at half size
layout(location = 0) out vec4 color;

// The four neighbours of each channel weighted by w, divided by the sum of
// the weights the same way, so that equal neighbours come out unchanged.
vec4 gathered(sampler2D fog, vec4 w) {
    vec4 sums = vec4(dot(textureGather(fog, T, 0), w), dot(textureGather(fog, T, 1), w),
                     dot(textureGather(fog, T, 2), w), dot(textureGather(fog, T, 3), w));
    return sums / dot(vec4(1.0), w);
}

void main() {
    float z = texelFetch(fbo70, ivec2(gl_FragCoord.xy), 0).r;
    vec4 difference = abs(textureGather(fbo71, T, 0) - z);
    vec4 S;
    vec4 Tr;
    if (all(lessThan(difference, vec4(1.0)))) {
        S = texture(fbo21, T);
        Tr = texture(fbo21b, T);
    } else {
        vec4 w = 1.0 / (1.0 + 10.0 * difference);
        S = gathered(fbo21, w);
        Tr = gathered(fbo21b, w);
    }
    color = S + Tr * texelFetch(fbo20, ivec2(gl_FragCoord.xy), 0);
}
