// What a G-buffer writer receives from the mesh vertex stage, and the
// encodings of its outputs: base colour and normal azimuth, emitted colour
// and normal height, light-map colour and material id, material parameters,
// and the view-space z, which lands on the depth texture's slot and is
// dropped.
in vec3 meshWorld;
in mat3 meshFrame;
in vec2 meshUv;
in vec2 meshUv2;
in vec3 meshViewPosition;
in vec3 meshViewNormal;
in vec3 meshBarycentric;
flat in int meshInstance;
layout(location = 0) out vec4 gBase;
layout(location = 1) out vec4 gEmitted;
layout(location = 2) out vec4 gLightMap;
layout(location = 3) out vec4 gMaterial;
layout(location = 4) out float gViewZ;

const float TwoPi = 6.28318530717958647692;

// Colour maps and light maps hold gamma 2.2 values; the G-buffer holds
// linear ones.
vec3 Linear(vec3 c) {
    return pow(c, vec3(2.2));
}

// A tangent-space normal map value turned to a unit world normal.
vec3 MappedNormal(vec3 value) {
    return normalize(meshFrame * normalize(value * 2.0 - 1.0));
}

vec3 SurfaceNormal() {
    return normalize(meshFrame[2]);
}

// The id is stored as id / 255, an exact byte: (id + 0.5) / 255 would sit
// on a rounding tie. Readers take round(a * 255).
void WriteGBuffer(vec3 base, vec3 emitted, vec3 lightMap, int id, vec4 material, vec3 n) {
    gBase = vec4(base, atan(n.y, n.x) / TwoPi + 0.5);
    gEmitted = vec4(emitted, n.z * 0.5 + 0.5);
    gLightMap = vec4(lightMap, float(id) / 255.0);
    gMaterial = material;
    gViewZ = meshViewPosition.z;
}
