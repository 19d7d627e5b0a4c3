// Three pseudo-random values in [0, 1) for a lattice point.
vec3 hash3(vec3 c) {
    vec3 h = fract(c * vec3(0.1031, 0.1030, 0.0973));
    h += dot(h, h.yxz + 19.19);
    return fract(vec3((h.x + h.y) * h.z, (h.x + h.z) * h.y, (h.y + h.z) * h.x));
}

// The smooth weight of value noise for a fractional part.
vec3 smoothWeight(vec3 f) {
    return f * f * (3.0 - 2.0 * f);
}
