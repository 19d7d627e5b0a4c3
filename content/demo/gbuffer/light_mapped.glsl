// Material 0: the lighting multiplies base colour and light map. The light
// map is baked with the same gamma as the colour maps.
void WriteLightMapped(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission, sampler2D lightMap) {
    WriteGBuffer(Linear(texture(base, meshUv).rgb), Linear(texture(emission, meshUv).rgb),
                 Linear(texture(lightMap, meshUv2).rgb), 0, texture(material, meshUv),
                 MappedNormal(texture(normals, meshUv).rgb));
}
