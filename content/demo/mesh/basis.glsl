// A model matrix facing along F from P, with +y as the up hint.
mat4 FacingMatrix(vec3 p, vec3 f) {
    vec3 x = normalize(cross(vec3(0.0, 1.0, 0.0), f));
    vec3 u = normalize(cross(f, x));
    return mat4(vec4(x, 0.0), vec4(u, 0.0), vec4(f, 0.0), vec4(p, 1.0));
}
