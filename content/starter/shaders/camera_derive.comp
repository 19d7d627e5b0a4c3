#version 430
// Derives view, projection and their inverses from the camera matrix. The
// jittered set moves the image by an eighth of a pixel, alternating sign from
// frame to frame.
layout(local_size_x = 1) in;
//#include "camera/camera.glsl"
uniform vec2 resolution;
uniform float frameNumber;

mat4 perspective(float fovY, float aspect, float zNear, float zFar) {
    float f = 1.0 / tan(fovY * 0.5);
    mat4 m = mat4(0.0);
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = (zFar + zNear) / (zNear - zFar);
    m[2][3] = -1.0;
    m[3][2] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

// Inverse of a rotation plus translation.
mat4 rigidInverse(mat4 m) {
    mat3 r = transpose(mat3(m));
    mat4 inv = mat4(r);
    inv[3] = vec4(-(r * m[3].xyz), 1.0);
    return inv;
}

void main() {
    Lens k = CameraLens;
    float fovY = 2.0 * atan(k.filmSize * (k.focusDistance - k.focalLength) /
                            (2.0 * k.focusDistance * k.focalLength));
    mat4 projection = perspective(fovY, 16.0 / 9.0, k.nearPlane, k.farPlane);

    bool odd = mod(frameNumber, 2.0) >= 1.0;
    mat4 jitter = mat4(1.0);
    jitter[3].xy = (odd ? 0.25 : -0.25) / resolution;

    mat4 view = rigidInverse(jb);
    Mb = view;
    Qd = jitter * projection;
    cc = Qd * Mb;
    ce = inverse(Mb);
    Od = inverse(Qd);
    Ld = inverse(cc);
    Rd = transpose(inverse(mat3(Mb)));
    Md = inverse(Rd);
    ee = view;
    be = projection;
    Yd = be * ee;
    ae = inverse(ee);
    Xd = inverse(be);
    Wd = inverse(Yd);
    de = transpose(inverse(mat3(ee)));
    Zd = inverse(de);
    memoryBarrier();
    barrier();
}
