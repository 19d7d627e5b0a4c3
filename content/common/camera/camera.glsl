// The camera block, written by the two camera passes at the start of every
// frame, and the lens from which the projection is built.
layout(std430) buffer ssbo1 {
    mat4 jb; // camera to world
    mat4 Mb; // view: rigid inverse of jb
    mat4 Qd; // jittered projection
    mat4 cc; // Qd * Mb
    mat4 ce; // inverse of Mb
    mat4 Od; // inverse of Qd
    mat4 Ld; // inverse of cc
    mat3 Rd; // normal matrix of Mb
    mat3 Md; // inverse of Rd
    mat4 ge; // not written
    mat4 ee; // view, unjittered set
    mat4 be; // projection without jitter
    mat4 Yd; // be * ee
    mat4 ae; // inverse of ee
    mat4 Xd; // inverse of be
    mat4 Wd; // inverse of Yd
    mat3 de; // normal matrix of ee
    mat3 Zd; // inverse of de
};

struct Lens {
    float filmSize;      // mm, vertical
    float focalLength;   // mm
    float focusDistance; // mm
    float nearPlane;
    float farPlane;
};
const Lens CameraLens = Lens(36.0, 30.0, 1000.0, 0.1, 128.0);
