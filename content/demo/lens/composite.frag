#version 430
// The displayable picture: lens ghosts and a halo mirrored through the
// centre, a starburst that turns with the camera, the glow and the glare
// mixed over the depth-of-field result; then the exposure of the camera, a
// vignette, the fade layer, a fitted filmic tone curve and gamma 2.2.
in vec2 T;
//#include "camera/camera.glsl"
uniform sampler2D fbo203; // the depth-of-field result
uniform sampler2D fbo7;   // the glow, level 0
uniform sampler2D fbo11;  // the hexagonal glare
uniform sampler2D fbo500; // ghost colour by distance from the centre
uniform sampler2D fbo501a; // starburst
uniform sampler2D fbo501b; // dust
uniform sampler2D fbo43;  // the fade layer
layout(location = 0) out vec4 color;

const float Pi = 3.141592653;
const float CornerDistance = 0.70710678; // |(0.5, 0.5)|
const vec3 ToneA = vec3(2.51), ToneB = vec3(0.03), ToneC = vec3(2.43), ToneD = vec3(0.59), ToneE = vec3(0.14);

// Falls to zero at the picture's corners.
float edgeWeight(vec2 q) {
    return max(0.0, 1.0 - length(q - 0.5) / CornerDistance);
}

// The glare at q split into colours along u; nothing outside the picture.
vec3 ghostTap(vec2 q, vec2 split) {
    if (any(lessThan(q, vec2(0.0))) || any(greaterThan(q, vec2(1.0)))) {
        return vec3(0.0);
    }
    // The weight's tenth power by multiplication: cheaper than pow.
    float w = edgeWeight(q);
    float w2 = w * w;
    float w8 = w2 * w2;
    w8 *= w8;
    return vec3(textureLod(fbo11, q - split, 0.0).r, textureLod(fbo11, q, 0.0).g,
                textureLod(fbo11, q + split, 0.0).b) *
           (w8 * w2);
}

void main() {
    vec2 p = 1.0 - T;
    vec2 o = (T - 0.5) * 0.3;
    vec2 squeezed = o * vec2(1.0, 9.0 / 16.0);
    // At the exact centre there is no direction; no split there.
    vec2 u = dot(squeezed, squeezed) > 0.0 ? normalize(squeezed) * vec2(1.0, 16.0 / 9.0) : vec2(0.0);
    vec2 split = u * (1.5 / float(textureSize(fbo11, 0).x));
    vec3 ghosts = vec3(0.0);
    for (int k = 0; k < 8; ++k) {
        ghosts += ghostTap(p + o * float(k), split);
    }
    vec2 f = 1.0 - ((T - 0.5) * vec2(1.0, 9.0 / 16.0) + 0.5);
    ghosts *= textureLod(fbo500, vec2(length(0.5 - f) / CornerDistance, 0.5), 0.0).rgb;
    vec3 lens = ghosts + ghostTap(p + u * 0.5, split);

    float a = (jb[0][0] + jb[1][1] + jb[2][2]) * Pi / 3.0;
    vec2 c = (T - 0.5) * vec2(16.0 / 9.0, 1.0) * 0.5;
    vec2 turned = vec2(c.x * cos(a) + c.y * sin(a), -c.x * sin(a) + c.y * cos(a)) + 0.5;
    vec3 starburst = textureLod(fbo501a, turned, 0.0).rgb;
    vec3 dust = textureLod(fbo501b, T, 0.0).rgb;

    vec3 lensed = lens * (1.0 + 0.5 * starburst);
    vec3 glowing = mix(textureLod(fbo7, T, 0.0).rgb, 0.5 * lensed, 0.1) * mix(vec3(1.0), dust, 0.25);
    vec3 x = mix(textureLod(fbo203, T, 0.0).rgb, glowing, 0.1);
    // The vignette's eighth root as three square roots.
    x *= (100.0 / 30.0) * 5.6 / (4.0 * Pi) * sqrt(sqrt(sqrt(edgeWeight(T))));
    vec4 fade = textureLod(fbo43, T, 0.0);
    x = mix(x, fade.rgb, fade.a);
    x = clamp(x * (ToneA * x + ToneB) / (x * (ToneC * x + ToneD) + ToneE), 0.0, 1.0);
    color = vec4(clamp(pow(x, vec3(1.0 / 2.2)), 0.0, 1.0), 1.0);
}
