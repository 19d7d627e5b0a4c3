#version 430
// The riding motorbike by day. The lighting lights the vehicle that follows
// the path (material 1) by the street lamps alone, which leaves it a dark
// shape on a sunlit road; this pass lays the sun and the sky on it through
// the lighting's overlay, with the light-mapped world's daylight ("e1") and
// the sun and sky its light maps were baked with (no shadows: the vehicle is
// small and rides in the open), and the valley around mirrored in its
// lacquer from the panorama drawn before playback, more at grazing angles.
// It covers the lamp-lit vehicle as the day comes up and leaves every other
// pixel of the overlay as it was.
in vec2 T;
uniform sampler2D fbo23a; // base colour, normal azimuth
uniform sampler2D fbo23b; // emitted colour, normal height
uniform sampler2D fbo23c; // light-map colour, material id
uniform sampler2D fbo40;  // the panorama: longitude across, latitude up
uniform vec2 resolution;
//#include "camera/camera.glsl"
//#include "camera/view_ray.glsl"
uniform float e1;
layout(location = 0) out vec4 overlay;

const float Pi = 3.14159265358979323846;
const vec3 SunDirection = vec3(0.57735026919);
const vec3 Sun = vec3(0.72, 0.65, 0.54);
const vec3 SkyZenith = vec3(0.06, 0.09, 0.15);
const vec3 SkyHorizon = vec3(0.1, 0.11, 0.12);

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (int(round(texelFetch(fbo23c, p, 0).a * 255.0)) != 1) {
        overlay = vec4(0.0);
        return;
    }
    vec4 g0 = texelFetch(fbo23a, p, 0);
    vec4 g1 = texelFetch(fbo23b, p, 0);
    float phi = (g0.a * 2.0 - 1.0) * Pi;
    float z = g1.a * 2.0 - 1.0;
    float ring = sqrt(max(0.0, 1.0 - z * z));
    vec3 n = vec3(cos(phi) * ring, sin(phi) * ring, z);
    // The sky's irradiance on a surface facing `up` of the way to the zenith.
    float up = 0.5 + 0.5 * n.y;
    vec3 sky = Pi * mix(SkyHorizon, SkyZenith, up) * up;
    vec3 light = Sun * max(dot(n, SunDirection), 0.0) + sky;
    // The mirrored valley with Schlick's Fresnel term for lacquer.
    vec3 v = viewRay(gl_FragCoord.xy, resolution);
    vec3 r = reflect(v, n);
    vec2 panorama = vec2(atan(r.x, -r.z) / (2.0 * Pi) + 0.5, asin(clamp(r.y, -1.0, 1.0)) / Pi + 0.5);
    float cosine = clamp(-dot(v, n), 0.0, 1.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - cosine, 5.0);
    vec3 mirrored = fresnel * texture(fbo40, panorama).rgb;
    overlay = vec4(min((g0.rgb * light + mirrored) * e1, vec3(1.0)), min(1.0, 2.0 * e1));
}
