// Value noise that repeats: a lattice of `period` cells across [0, period),
// so that a texture filled with it tiles seamlessly.
float Lattice(vec2 cell, float period) {
    cell = mod(cell, period);
    return fract(sin(dot(cell, vec2(127.1, 311.7))) * 43758.5453123);
}

// Value noise on a lattice of `period` cells across the texture.
float Noise(vec2 p, float period) {
    vec2 cell = floor(p);
    vec2 f = p - cell;
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = Lattice(cell, period);
    float b = Lattice(cell + vec2(1.0, 0.0), period);
    float c = Lattice(cell + vec2(0.0, 1.0), period);
    float d = Lattice(cell + vec2(1.0, 1.0), period);
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}
