// One light's share of a lit surface: a diffuse term and a microfacet
// specular term (Fresnel, distribution, visibility).

const float Pi = 3.14159265358979323846;
// Sodium orange, the colour of every light of the world.
const vec3 LightColour = vec3(0.88235, 0.41569, 0.12157);

struct Surface {
    vec3 n;           // unit world-space normal
    vec3 v;           // the view ray through the pixel, away from the camera
    vec3 diffuse;     // diffuse colour x pi
    vec3 specular;    // specular colour x pi
    float roughness;
    float lightFactor;
};

// `l` points from the surface to the light, `w` weighs the light. The view
// vector handed over is the ray direction, not the vector towards the
// camera: for a visible surface n.v is negative and clamps to 1e-5, and the
// half vector is formed with the ray as it is.
vec3 lightTerm(Surface s, vec3 l, float w) {
    vec3 h = s.v + l;
    h = length(h) < 1e-12 ? vec3(0.0, 1.0, 0.0) : normalize(h);
    float NdotL = clamp(dot(s.n, l), 1e-5, 1.0);
    float NdotV = clamp(dot(s.n, s.v), 1e-5, 1.0);
    float NdotH = clamp(dot(s.n, h), 0.0, 1.0);
    float VdotH = clamp(dot(s.v, h), 0.0, 1.0);
    float edge = pow(1.0 - VdotH, 5.0);
    vec3 F = clamp(50.0 * s.specular.g, 0.0, 1.0) * edge + (1.0 - edge) * s.specular;
    float a = s.roughness * s.roughness;
    float a2 = a * a;
    float spread = (NdotH * a2 - NdotH) * NdotH + 1.0;
    float G = a2 / max(1e-6, Pi * spread * spread);
    float k = a * 0.5;
    float W = 0.25 / ((NdotV * (1.0 - k) + k) * (NdotL * (1.0 - k) + k));
    return (s.diffuse / Pi + F * G * W) * (s.lightFactor * NdotL * LightColour) * w;
}
