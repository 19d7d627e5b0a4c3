#version 430
// Builds the glider's mesh once: two frames (wings down and wings up), flat
// shaded triangles, and the frame table that the vehicle's vertex stage walks.
layout(local_size_x = 1) in;
//#include "mesh.glsl"

const int PointCount = 19;
const vec3 Points[PointCount] = vec3[](
    vec3(0.0, 0.02, -1.7),    // 0 nose
    vec3(0.0, 0.32, -0.35),   // 1 cockpit
    vec3(0.0, 0.26, 0.9),     // 2 spine
    vec3(0.0, -0.24, -0.1),   // 3 belly
    vec3(-0.34, 0.0, 0.0),    // 4 flank left
    vec3(0.34, 0.0, 0.0),     // 5 flank right
    vec3(-0.26, 0.02, 1.05),  // 6 tail left
    vec3(0.26, 0.02, 1.05),   // 7 tail right
    vec3(0.0, -0.14, 1.05),   // 8 tail bottom
    vec3(-0.3, 0.0, -0.45),   // 9 wing root front left
    vec3(-0.28, 0.0, 0.85),   // 10 wing root back left
    vec3(-1.9, 0.22, 0.95),   // 11 wing tip left
    vec3(0.3, 0.0, -0.45),    // 12 wing root front right
    vec3(0.28, 0.0, 0.85),    // 13 wing root back right
    vec3(1.9, 0.22, 0.95),    // 14 wing tip right
    vec3(0.0, 0.26, 0.35),    // 15 fin front
    vec3(0.0, 0.24, 1.0),     // 16 fin back
    vec3(0.0, 0.8, 1.15),     // 17 fin top
    vec3(0.0, 0.04, 1.12));   // 18 exhaust

const int TriangleCount = 18;
const ivec3 Triangles[TriangleCount] = ivec3[](
    ivec3(0, 4, 1), ivec3(0, 1, 5), ivec3(1, 4, 6), ivec3(1, 6, 2), ivec3(1, 2, 7), ivec3(1, 7, 5),
    ivec3(0, 3, 4), ivec3(0, 5, 3), ivec3(3, 6, 4), ivec3(3, 8, 6), ivec3(3, 7, 8), ivec3(3, 5, 7),
    ivec3(6, 2, 18), ivec3(2, 7, 18), ivec3(7, 8, 6), ivec3(9, 11, 10), ivec3(12, 13, 14), ivec3(15, 16, 17));

const vec4 Hull = vec4(0.78, 0.8, 0.84, 0.0);
const vec4 Wing = vec4(0.62, 0.07, 0.04, 0.0);
const vec4 Exhaust = vec4(0.3, 0.8, 1.0, 1.0);

vec4 triangleColor(int t) {
    if (t == 12 || t == 13) {
        return Exhaust;
    }
    return t >= 15 ? Wing : Hull;
}

// Frame 1 lifts the wing tips.
vec3 framePoint(int frame, int index) {
    vec3 p = Points[index];
    if (frame == 1 && (index == 11 || index == 14)) {
        p.y = 0.8;
        p.z = 0.8;
    }
    return p;
}

void main() {
    const int frameCount = 2;
    const int verticesPerFrame = TriangleCount * 3;
    const int firstIndex = 1 + 2 * frameCount;
    frames[0] = frameCount;
    for (int f = 0; f < frameCount; ++f) {
        frames[1 + 2 * f] = firstIndex + f * verticesPerFrame;
        frames[2 + 2 * f] = verticesPerFrame;
        for (int t = 0; t < TriangleCount; ++t) {
            ivec3 corners = Triangles[t];
            vec3 a = framePoint(f, corners.x);
            vec3 b = framePoint(f, corners.y);
            vec3 c = framePoint(f, corners.z);
            vec3 normal = normalize(cross(b - a, c - a));
            uvec4 attributes = uvec4(packSnorm4x8(vec4(normal, 0.0)), packUnorm4x8(triangleColor(t)), 0u, 0u);
            for (int k = 0; k < 3; ++k) {
                int vertex = f * verticesPerFrame + t * 3 + k;
                vertices[vertex] = MeshVertex(vec4(framePoint(f, corners[k]), 1.0), attributes);
                frames[firstIndex + vertex] = vertex;
            }
        }
    }
    memoryBarrier();
    barrier();
}
