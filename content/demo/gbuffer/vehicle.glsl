// The motorbike: material 1 where it rides the path (lit by the street
// lamps), 4 where it stands (lit by the lanterns).
void WriteVehicle(sampler2D base, sampler2D normals, sampler2D material, sampler2D emission, bool standing) {
    WriteGBuffer(Linear(texture(base, meshUv).rgb), Linear(texture(emission, meshUv).rgb), vec3(0.0),
                 standing ? 4 : 1, texture(material, meshUv), MappedNormal(texture(normals, meshUv).rgb));
}
