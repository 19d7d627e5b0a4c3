// The vehicle on the road's path: instances that follow it and instances
// that stand at the rest stop.
layout(std430) buffer ssbo1604 {
    ivec4 pathPoints[];
};

vec3 PathPoint(int k, int n) {
    return intBitsToFloat(pathPoints[clamp(k, 0, n - 1)].xyz);
}

// `lift` along up; wheels also move along F by `shift` and roll with the path.
mat4 PathMatrix(float localTicks, bool follows, float lift, float shift, bool rolls) {
    vec3 p = vec3(40.0, -0.5, -295.8775);
    vec3 f = vec3(-1.0, 0.0, 0.0);
    float roll = 0.0;
    if (follows) {
        int n = pathPoints[2].w;
        double t = clamp((double(localTicks) + 384.0LF) * (0.995LF / 1152.0LF) + 0.005LF, 0.0LF, 1.0LF);
        t = min(t, (double(n) - 3.0LF + 0.999LF) / double(n));
        double s = t * double(n);
        int k = int(s);
        float g = float(fract(s));
        vec3 q0 = PathPoint(k, n);
        vec3 q1 = PathPoint(k + 1, n);
        vec3 q2 = PathPoint(k + 2, n);
        p = mix(q0, q1, g);
        f = normalize(mix(normalize(q1 - q0), normalize(q2 - q1), g));
        roll = rolls ? float(s * 3.14159LF) : 0.0;
    }
    mat4 m = FacingMatrix(p, f);
    m[3].xyz += lift * m[1].xyz + shift * m[2].xyz;
    float c = cos(roll);
    float r = sin(roll);
    return m * mat4(vec4(1.0, 0.0, 0.0, 0.0), vec4(0.0, c, r, 0.0), vec4(0.0, -r, c, 0.0),
                    vec4(0.0, 0.0, 0.0, 1.0));
}
