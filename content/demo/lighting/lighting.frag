#version 430
// The lit scene: every pixel of the G-buffer turned into a colour by its
// material, the overlay laid over it, the transparent fragments of its list
// composited in front, and the G-buffer's depth carried along.
in vec2 T;
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
//#include "transparency/lists.glsl"
//#include "transparency/nodes.glsl"
//#include "transparency/resolve.glsl"
//#include "lighting/light_term.glsl"
uniform sampler2D fbo23a; // base colour, normal azimuth
uniform sampler2D fbo23b; // emitted colour, normal height
uniform sampler2D fbo23c; // light-map colour, material id
uniform sampler2D fbo23d; // roughness, light factor, metalness, specular blend
uniform sampler2D fbo23e; // depth
uniform sampler2D fbo27;  // the background where no surface was drawn
uniform sampler2D fbo503; // the overlay, by its alpha
uniform vec2 resolution;
layout(location = 0) out vec4 colour;

// The street lamps: a count in the header's w, then one position each.
layout(std430) buffer ssbo901 {
    ivec4 lampHeader;
    ivec4 lampHeader2;
    vec4 lamps[];
};
// The lanterns: three entries per lantern in the header's w, the third of
// each triple the lantern's light.
layout(std430) buffer ssbo3511 {
    ivec4 placementHeader;
    ivec4 placementHeader2;
    vec4 placements[];
};

const int MaxLamps = 80;
const int MaxLanterns = 7;

// Every lamp (`lanterns` false) or lantern at P, each of weight
// `gain` / distance^2, skipped where that weight no longer matters.
vec3 lights(Surface s, vec3 P, bool lanterns, float gain) {
    vec3 result = vec3(0.0);
    int count = lanterns ? min(placementHeader.w / 3, MaxLanterns) : min(lampHeader.w, MaxLamps);
    for (int i = 0; i < count; ++i) {
        vec3 L = lanterns ? placements[3 * i + 2].xyz : lamps[i].xyz;
        vec3 toLight = L - P;
        float dist = length(toLight);
        float w = gain / (dist * dist);
        if (w > 1e-6) {
            result += lightTerm(s, normalize(toLight), w);
        }
    }
    return result;
}

void main() {
    vec4 g0 = texture(fbo23a, T);
    vec4 g1 = texture(fbo23b, T);
    vec4 g2 = texture(fbo23c, T);
    vec4 g3 = texture(fbo23d, T);
    float d = texture(fbo23e, T).r;
    int id = int(round(g2.a * 255.0));

    float phi = (g0.a * 2.0 - 1.0) * Pi;
    float z = g1.a * 2.0 - 1.0;
    float ring = sqrt(max(0.0, 1.0 - z * z));
    vec3 n = normalize(vec3(cos(phi) * ring, sin(phi) * ring, z));

    vec4 c = vec4(T, d, 1.0) * 2.0 - 1.0;
    vec4 P = Ld * c;
    vec4 Q = Od * c;
    P /= P.w;
    Q /= Q.w;

    vec3 A = g0.rgb;
    float roughness = g3.r;
    float lightFactor = g3.g;
    float metalness = g3.b;
    float specularBlend = g3.a;
    vec3 D = A * (1.0 - metalness);
    vec3 S = mix(vec3(0.04), A, metalness * specularBlend);
    Surface s = Surface(n, viewRay(gl_FragCoord.xy, resolution), D * Pi, S * Pi, roughness, lightFactor);

    vec3 result = vec3(0.0);
    if (id == 0) {
        result = A * g2.rgb;
    } else if (id == 1) {
        result = D / 64.0 * LightColour + lights(s, P.xyz, false, 1.0);
    } else if (id == 2) {
        result = D / 32.0 * LightColour + lights(s, P.xyz, true, 6.0);
    } else if (id == 3) {
        result = A;
    } else if (id == 4) {
        result = D / 32.0 * LightColour + lights(s, P.xyz, true, 10.0);
    } else if (id == 5) {
        result = g1.rgb;
    } else if (id == 6) {
        result = A * 0.25;
    } else if (id == 255) {
        result = texelFetch(fbo27, ivec2(gl_FragCoord.xy), 0).rgb;
    }

    vec4 overlay = texture(fbo503, T);
    result = mix(result, overlay.rgb, overlay.a);
    colour = vec4(resolveTransparency(result, -Q.z), 1.0);
    gl_FragDepth = d;
}
