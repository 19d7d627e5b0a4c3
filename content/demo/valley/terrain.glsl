// The valley's shape, shared by the march at coarse and at full size:
// tileable noise heights (red of fbo50) carved into a winding river valley.
const float FieldSize = 96.0;   // world units covered by one tile of the noise fields
const float FarDistance = 120.0;
const float Ceiling = 17.0;     // no ground reaches above this height

// Centre line of the river valley; the camera paths follow the same curve.
float valleyX(float z) {
    return 10.0 * sin(z * 0.03) + 4.0 * sin(z * 0.071 + 1.0);
}

// The other noise fields beside the height: where lights and grass go (r),
// the drifting fog (g) and the rock's colour (b).
vec4 fieldsAt(vec2 uv) {
    return textureLod(fbo50, uv, 0.0).gbar;
}

float groundHeight(vec2 p) {
    float n = textureLod(fbo50, p / FieldSize, 0.0).r;
    float walls = smoothstep(2.5, 16.0, abs(p.x - valleyX(p.y)));
    return n * (1.5 + 16.0 * walls) - 0.8;
}

// The ground with the river's surface at height 0.
float surfaceHeight(vec2 p) {
    return max(groundHeight(p), 0.0);
}

// The ray through this pixel, from the near plane, through the camera block.
void pixelRay(vec2 uv, out vec3 ro, out vec3 rd) {
    vec4 nearPoint = Ld * vec4(uv * 2.0 - 1.0, -1.0, 1.0);
    vec4 farPoint = Ld * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
    ro = nearPoint.xyz / nearPoint.w;
    rd = normalize(farPoint.xyz / farPoint.w - ro);
}

// The part of the ray below the ceiling, from `t` on: where it ends, or a
// start beyond the end when the ray never comes down to the ground.
float rayEnd(vec3 ro, vec3 rd, inout float t) {
    float end = FarDistance;
    if (ro.y > Ceiling) {
        t = rd.y < 0.0 ? max(t, (ro.y - Ceiling) / -rd.y) : FarDistance;
    }
    if (rd.y > 0.0) {
        end = min(end, (Ceiling - ro.y) / rd.y);
    }
    return end;
}

// Marches from `t` until the ray comes closer to the ground than `cone` times
// the distance, with steps that grow with the height above the ground and
// with the distance. Returns the distance reached, FarDistance when the ray
// left the landscape; `previous` is the step before it.
float marchFrom(vec3 ro, vec3 rd, float t, float cone, int steps, out float previous) {
    float end = rayEnd(ro, rd, t);
    previous = t;
    for (int i = 0; i < steps; ++i) {
        if (t >= end) {
            return FarDistance;
        }
        vec3 p = ro + rd * t;
        float above = p.y - surfaceHeight(p.xz) - cone * t;
        if (above < 0.0) {
            return t;
        }
        previous = t;
        t += max(above * 0.55, 0.02 + t * 0.012);
    }
    return t < end ? t : FarDistance;
}
