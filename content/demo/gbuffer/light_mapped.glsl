// Material 0: the lighting multiplies base colour and light map. The light
// map is baked with the same gamma as the colour maps: rgb all the light
// that reaches the surface, alpha the street lamps' share of it over the
// sodium colour's red. The daylight share follows the time of day ("e1": 1
// by day, towards 0 at night) and turns to the moon's cold blue in the last
// of it. The lamps stay on; as the daylight goes their light gathers into
// pools, twice as bright, whose edges fall off faster than the baked spill,
// so that the night ground is dark between them.
// Clouds drift over the valley from the cloud cover (one tile per 640 m,
// moving with the seconds) and take up to 40 % of the daylight. Include
// common/hour_tint.glsl and gbuffer/cloud_cover.glsl first.
uniform float e1;
uniform vec3 tc;

const vec3 SodiumOverRed = vec3(1.0, 0.41569 / 0.88235, 0.12157 / 0.88235);

float CloudShadow() {
    vec2 drift = vec2(0.0035, 0.002) * tc.x;
    return 1.0 - 0.4 * texture(fbo502, meshWorld.xz / 640.0 + drift).r;
}

vec3 LightAtThisHour(vec4 lightMap) {
    vec3 lamps = Linear(vec3(lightMap.a)) * SodiumOverRed;
    vec3 daylight = max(Linear(lightMap.rgb) - lamps, vec3(0.0));
    vec3 tint = HourTint(e1);
    float pool = smoothstep(0.02, 0.25, lamps.r);
    return daylight * (e1 * CloudShadow()) * tint + lamps * mix(2.0 * pool, 1.0, e1);
}

void WriteLightMapped(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission, sampler2D lightMap) {
    WriteGBuffer(Linear(texture(base, meshUv).rgb), Linear(texture(emission, meshUv).rgb),
                 LightAtThisHour(texture(lightMap, meshUv2)), 0, texture(material, meshUv),
                 MappedNormal(texture(normals, meshUv).rgb));
}

// The near ground's detail: twice a detail map at `detailUv`, which averages
// one half, so the tone holds where the mipmaps blur the detail. The detail
// fades out from 20 to 40 m, where it no longer shows, and is not read
// beyond (explicit gradients: the read sits in a branch).
float DetailFactor(sampler2D detail, vec2 detailUv) {
    vec2 dx = dFdx(detailUv);
    vec2 dy = dFdy(detailUv);
    float near = 1.0 - smoothstep(20.0, 40.0, -meshViewPosition.z);
    float factor = 1.0;
    if (near > 0.0) {
        factor = mix(1.0, 2.0 * textureGrad(detail, detailUv, dx, dy).r, near);
    }
    return factor;
}

void WriteLightMappedWithDetail(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission,
                                sampler2D lightMap, sampler2D detail, vec2 detailUv) {
    vec3 colour = Linear(texture(base, meshUv).rgb) * DetailFactor(detail, detailUv);
    WriteGBuffer(colour, Linear(texture(emission, meshUv).rgb), LightAtThisHour(texture(lightMap, meshUv2)), 0,
                 texture(material, meshUv), MappedNormal(texture(normals, meshUv).rgb));
}

// The meadow: its grass tile varies across the valley in patches that do
// not repeat with the tile (gbuffer/cloud_cover.glsl).
void WriteLightMappedMeadow(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission,
                            sampler2D lightMap, sampler2D detail, vec2 detailUv) {
    vec3 colour = Linear(texture(base, meshUv).rgb) * MeadowTint(meshWorld.xz) * DetailFactor(detail, detailUv);
    WriteGBuffer(colour, Linear(texture(emission, meshUv).rgb), LightAtThisHour(texture(lightMap, meshUv2)), 0,
                 texture(material, meshUv), MappedNormal(texture(normals, meshUv).rgb));
}

// After dark, dew: the surface grows smoother as the daylight goes, down to
// half its roughness at night, so that it catches the lamps.
void WriteLightMappedWithDew(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission,
                             sampler2D lightMap) {
    vec4 m = texture(material, meshUv);
    m.r *= mix(0.5, 1.0, e1);
    WriteGBuffer(Linear(texture(base, meshUv).rgb), Linear(texture(emission, meshUv).rgb),
                 LightAtThisHour(texture(lightMap, meshUv2)), 0, m, MappedNormal(texture(normals, meshUv).rgb));
}
