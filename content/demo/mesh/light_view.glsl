// The sun's view for the depth-only variants: direction d, a basis from the
// world axis least aligned with d, and the orthographic box around the
// cube [-32, 32]^3 after the rotation.
mat4 LightViewProjection() {
    vec3 d = normalize(vec3(-1.0, -1.0, -1.0));
    vec3 a = abs(d);
    vec3 axis = vec3(0.0, 0.0, 1.0);
    if (a.x <= a.y && a.x <= a.z) {
        axis = vec3(1.0, 0.0, 0.0);
    } else if (a.y <= a.z) {
        axis = vec3(0.0, 1.0, 0.0);
    }
    vec3 s = axis - dot(axis, d) * d;
    vec3 y = normalize(cross(d, s));
    s = normalize(cross(y, d));
    mat3 rotation = transpose(mat3(s, y, d));
    vec3 lo = vec3(1e30);
    vec3 hi = vec3(-1e30);
    for (int c = 0; c < 8; ++c) {
        vec3 r = rotation * (vec3(c & 1, (c >> 1) & 1, (c >> 2) & 1) * 64.0 - 32.0);
        lo = min(lo, r);
        hi = max(hi, r);
    }
    float near = -lo.z;
    float far = -hi.z;
    vec3 size = vec3(hi.xy - lo.xy, far - near);
    mat4 ortho = mat4(vec4(2.0 / size.x, 0.0, 0.0, 0.0), vec4(0.0, 2.0 / size.y, 0.0, 0.0),
                      vec4(0.0, 0.0, -2.0 / size.z, 0.0),
                      vec4(-(hi.x + lo.x) / size.x, -(hi.y + lo.y) / size.y, -(far + near) / size.z, 1.0));
    return ortho * mat4(rotation);
}
