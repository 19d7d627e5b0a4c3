// The cloud cover "fbo502" as the ground reads it: a noise that repeats once
// per texture, for the shadows of passing clouds (gbuffer/light_mapped.glsl)
// and for the meadow's patches across the valley, shared by its meshes and
// the land beyond the far plane: drier straw-coloured grass tens of metres
// wide and smaller bare soil, read blurred by the mipmaps at scales unrelated
// to the grass tile's.
uniform sampler2D fbo502;

const vec3 DryGrass = vec3(1.35, 0.95, 0.8);
const vec3 Soil = vec3(1.35, 0.5, 1.1);

// A factor on the grass colour at the world position `xz`.
vec3 MeadowTint(vec2 xz) {
    float dry = smoothstep(0.25, 0.75, textureLod(fbo502, xz / 150.0 + vec2(0.31, 0.77), 5.0).r);
    float soil = 0.5 * smoothstep(0.5, 0.95, textureLod(fbo502, xz.yx / 41.0 + vec2(0.5, 0.1), 5.0).r);
    return mix(mix(vec3(1.0), DryGrass, dry), Soil, soil);
}
