// Mesh vertex records (32 bytes: position and u; v as bits, the tangent
// quaternion as four 16-bit words) and the decoding of their tangent frames.
struct MeshRecord {
    vec4 a;  // position xyz, u
    uvec4 b; // v bits; quaternion x | y << 16; z | w << 16; unused
};

// One fetched vertex: invalid ones are sent outside the view.
struct MeshVertex {
    vec3 p;
    vec2 uv;
    vec2 uv2;
    vec4 q;
    bool valid;
};

float DecodeComponent(uint c) {
    return (float(c) - 32767.0) / 32767.0;
}

vec4 RecordQuaternion(MeshRecord r) {
    return vec4(DecodeComponent(r.b.y & 0xFFFFu), DecodeComponent(r.b.y >> 16u),
                DecodeComponent(r.b.z & 0xFFFFu), DecodeComponent(r.b.z >> 16u));
}

vec2 RecordUv(MeshRecord r) {
    return vec2(r.a.w, uintBitsToFloat(r.b.x));
}

// Shortest-arc slerp that keeps the handedness carried by the sign of w.
vec4 SlerpTangentQuaternion(vec4 a, vec4 b, float t) {
    float d = dot(a, b);
    float s = 1.0;
    if (d < 0.0) {
        d = -d;
        s = -1.0;
    }
    float k0 = 1.0 - t;
    float k1 = t;
    if (1.0 - d > 1e-8) {
        float theta = acos(d);
        k0 = sin((1.0 - t) * theta) / sin(theta);
        k1 = sin(t * theta) / sin(theta);
    }
    vec4 r = a * k0 + b * (k1 * s);
    if ((a.w < 0.0 || b.w < 0.0) != (r.w < 0.0)) {
        r = -r;
    }
    return r;
}

// Tangent, bitangent and normal; a negative w mirrors the normal.
mat3 DecodeTangentFrame(vec4 q) {
    q = normalize(q);
    vec3 q2 = q.xyz * 2.0;
    float xx = q.x * q2.x;
    float yy = q.y * q2.y;
    float zz = q.z * q2.z;
    float xy = q.x * q2.y;
    float xz = q.x * q2.z;
    float yz = q.y * q2.z;
    float wx = q.w * q2.x;
    float wy = q.w * q2.y;
    float wz = q.w * q2.z;
    vec3 c0 = vec3(1.0 - (yy + zz), xy + wz, xz - wy);
    vec3 c1 = vec3(xy - wz, 1.0 - (xx + zz), yz + wx);
    vec3 c2 = normalize(cross(c0, c1));
    return mat3(c0, c1, q.w < 0.0 ? -c2 : c2);
}

// Where invalid vertex i goes: outside the view for all but the first ids.
vec4 OutsidePosition(int i) {
    return vec4(float((i >> 1) * 4 - 1), float((i & 1) * 4 - 1), 0.0, 1.0);
}

MeshVertex InvalidVertex() {
    MeshVertex v;
    v.p = vec3(0.0);
    v.uv = vec2(0.0);
    v.uv2 = vec2(0.0);
    v.q = vec4(0.0, 0.0, 0.0, 1.0);
    v.valid = false;
    return v;
}
