// Meshes in the storage-buffer format: 32-byte vertex records with a
// quantised tangent-frame quaternion, and a frame table of index lists.
// Light-mapped meshes carry two frames with the same positions (the second
// holds the light-map coordinates); animated meshes one frame per pose.

#include "tools/demo_assets/assets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace assets {
namespace {

constexpr float Pi = 3.14159265f;

struct V3 {
    float x, y, z;
};

V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Normalize(V3 a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? a * (1.0f / length) : V3{0.0f, 1.0f, 0.0f};
}

struct Vertex {
    V3 position;
    float u, v;   // surface texture coordinates
    float u2, v2; // light-map coordinates
    V3 tangent;
    V3 normal;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices; // whole triangles
};

// Appends a quad a-b-c-d (counter-clockwise seen from the front).
void Quad(Mesh& m, V3 a, V3 b, V3 c, V3 d, float uScale, float vScale) {
    const V3 tangent = Normalize(b - a);
    const V3 normal = Normalize(Cross(b - a, d - a));
    const int32_t base = static_cast<int32_t>(m.vertices.size());
    const V3 corners[] = {a, b, c, d};
    const float us[] = {0.0f, uScale, uScale, 0.0f};
    const float vs[] = {0.0f, 0.0f, vScale, vScale};
    for (int k = 0; k < 4; ++k) {
        m.vertices.push_back({corners[k], us[k], vs[k], 0.0f, 0.0f, tangent, normal});
    }
    for (int32_t i : {0, 1, 2, 0, 2, 3}) {
        m.indices.push_back(base + i);
    }
}

void Box(Mesh& m, V3 centre, V3 half) {
    const V3 c = centre;
    const V3 p[8] = {
        {c.x - half.x, c.y - half.y, c.z - half.z}, {c.x + half.x, c.y - half.y, c.z - half.z},
        {c.x + half.x, c.y + half.y, c.z - half.z}, {c.x - half.x, c.y + half.y, c.z - half.z},
        {c.x - half.x, c.y - half.y, c.z + half.z}, {c.x + half.x, c.y - half.y, c.z + half.z},
        {c.x + half.x, c.y + half.y, c.z + half.z}, {c.x - half.x, c.y + half.y, c.z + half.z},
    };
    Quad(m, p[4], p[5], p[6], p[7], half.x, half.y); // +z
    Quad(m, p[1], p[0], p[3], p[2], half.x, half.y); // -z
    Quad(m, p[5], p[1], p[2], p[6], half.z, half.y); // +x
    Quad(m, p[0], p[4], p[7], p[3], half.z, half.y); // -x
    Quad(m, p[7], p[6], p[2], p[3], half.x, half.z); // +y
    Quad(m, p[0], p[1], p[5], p[4], half.x, half.z); // -y
}

// A closed cylinder along `axis` through `centre`.
void Cylinder(Mesh& m, V3 centre, V3 axis, float radius, float length, int32_t segments) {
    const V3 a = Normalize(axis);
    const V3 side =
        Normalize(std::fabs(a.y) < 0.9f ? Cross(a, {0.0f, 1.0f, 0.0f}) : Cross(a, {1.0f, 0.0f, 0.0f}));
    const V3 up = Cross(side, a);
    const V3 bottom = centre - a * (0.5f * length);
    const V3 top = centre + a * (0.5f * length);
    auto ring = [&](int32_t k) {
        const float angle = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(segments);
        return side * (std::cos(angle) * radius) + up * (std::sin(angle) * radius);
    };
    for (int32_t k = 0; k < segments; ++k) {
        const V3 r0 = ring(k);
        const V3 r1 = ring(k + 1);
        Quad(m, bottom + r0, bottom + r1, top + r1, top + r0, 1.0f, length);
        const int32_t base = static_cast<int32_t>(m.vertices.size());
        const V3 tangent = Normalize(r1 - r0);
        m.vertices.push_back({top, 0.5f, 0.5f, 0.0f, 0.0f, tangent, a});
        m.vertices.push_back({top + r0, 0.5f, 0.0f, 0.0f, 0.0f, tangent, a});
        m.vertices.push_back({top + r1, 0.0f, 0.5f, 0.0f, 0.0f, tangent, a});
        const V3 down = a * -1.0f;
        m.vertices.push_back({bottom, 0.5f, 0.5f, 0.0f, 0.0f, tangent, down});
        m.vertices.push_back({bottom + r1, 0.5f, 0.0f, 0.0f, 0.0f, tangent, down});
        m.vertices.push_back({bottom + r0, 0.0f, 0.5f, 0.0f, 0.0f, tangent, down});
        for (int32_t i = 0; i < 6; ++i) {
            m.indices.push_back(base + i);
        }
    }
}

// A lumpy ball: a latitude-longitude sphere pushed in and out.
void Boulder(Mesh& m, V3 centre, float radius, uint32_t seed) {
    constexpr int32_t Rings = 6;
    constexpr int32_t Segments = 10;
    const int32_t base = static_cast<int32_t>(m.vertices.size());
    for (int32_t i = 0; i <= Rings; ++i) {
        const float theta = Pi * static_cast<float>(i) / Rings;
        for (int32_t k = 0; k <= Segments; ++k) {
            const float phi = 2.0f * Pi * static_cast<float>(k) / Segments;
            const V3 direction = {std::sin(theta) * std::cos(phi), std::cos(theta),
                                  std::sin(theta) * std::sin(phi)};
            const uint32_t h = (seed * 2654435761u) ^ static_cast<uint32_t>((k % Segments) * 97 + i * 13);
            const float bump = 0.8f + 0.4f * static_cast<float>((h * 2246822519u) >> 24) / 255.0f;
            const float squash = 0.7f;
            const V3 p = {direction.x * radius * bump, direction.y * radius * bump * squash,
                          direction.z * radius * bump};
            const V3 tangent = Normalize({-std::sin(phi), 0.0f, std::cos(phi)});
            m.vertices.push_back({centre + p, static_cast<float>(k) / Segments, static_cast<float>(i) / Rings,
                                  0.0f, 0.0f, tangent, Normalize(direction)});
        }
    }
    for (int32_t i = 0; i < Rings; ++i) {
        for (int32_t k = 0; k < Segments; ++k) {
            const int32_t a = base + i * (Segments + 1) + k;
            const int32_t b = a + Segments + 1;
            for (int32_t index : {a, b, a + 1, a + 1, b, b + 1}) {
                m.indices.push_back(index);
            }
        }
    }
}

// A grid of (nx + 1) x (nz + 1) shared vertices over a square of `size`.
void HeightField(Mesh& m, V3 centre, float size, int32_t nx, int32_t nz,
                 const std::function<float(float, float)>& height) {
    const int32_t base = static_cast<int32_t>(m.vertices.size());
    const float step = size / static_cast<float>(nx);
    for (int32_t j = 0; j <= nz; ++j) {
        for (int32_t i = 0; i <= nx; ++i) {
            const float x = centre.x - 0.5f * size + static_cast<float>(i) * step;
            const float z = centre.z - 0.5f * size + static_cast<float>(j) * step;
            const float y = centre.y + height(x, z);
            const float dx = height(x + step, z) - height(x - step, z);
            const float dz = height(x, z + step) - height(x, z - step);
            const V3 normal = Normalize({-dx, 2.0f * step, -dz});
            const V3 tangent = Normalize(Cross({0.0f, 0.0f, 1.0f}, normal));
            m.vertices.push_back({{x, y, z}, x * 0.25f, z * 0.25f, 0.0f, 0.0f, tangent, normal});
        }
    }
    for (int32_t j = 0; j < nz; ++j) {
        for (int32_t i = 0; i < nx; ++i) {
            const int32_t a = base + j * (nx + 1) + i;
            const int32_t b = a + nx + 1;
            for (int32_t index : {a, b, a + 1, a + 1, b, b + 1}) {
                m.indices.push_back(index);
            }
        }
    }
}

// The rest stop sits at (40, -0.5, -296); the valley floor rolls gently around it.
float FloorHeight(float x, float z) {
    return -0.6f + 0.8f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.3f * std::sin(x * 0.21f + z * 0.17f);
}

Mesh Shape(demo::MeshShape shape, uint32_t seed) {
    Mesh m;
    switch (shape) {
    case demo::MeshShape::Terrain:
        HeightField(m, {40.0f, 0.0f, -300.0f}, 240.0f, 278, 278, FloorHeight);
        break;
    case demo::MeshShape::Road:
        for (int32_t k = 0; k < 60; ++k) {
            const float z0 = 20.0f - 10.0f * static_cast<float>(k);
            const float z1 = z0 - 10.0f;
            Quad(m, {34.0f, -0.45f, z0}, {46.0f, -0.45f, z0}, {46.0f, -0.45f, z1}, {34.0f, -0.45f, z1}, 1.0f,
                 1.0f);
        }
        break;
    case demo::MeshShape::Rocks:
        for (uint32_t k = 0; k < 12; ++k) {
            const float a = static_cast<float>(k) * 2.39996f + static_cast<float>(seed);
            const float r = 18.0f + 6.0f * static_cast<float>(k % 4);
            Boulder(m, {40.0f + r * std::cos(a), -0.5f, -296.0f + r * std::sin(a)},
                    0.8f + 0.3f * static_cast<float>(k % 3), seed + k);
        }
        break;
    case demo::MeshShape::Rails:
        for (float side : {-6.5f, 6.5f}) {
            Box(m, {40.0f + side, 0.2f, -280.0f}, {0.1f, 0.15f, 300.0f});
            for (int32_t k = 0; k < 30; ++k) {
                Box(m, {40.0f + side, -0.1f, 15.0f - 20.0f * static_cast<float>(k)}, {0.06f, 0.4f, 0.06f});
            }
        }
        break;
    case demo::MeshShape::Body:
        Box(m, {0.0f, 0.45f, 0.0f}, {0.18f, 0.16f, 0.55f});  // frame and tank
        Box(m, {0.0f, 0.66f, -0.25f}, {0.15f, 0.05f, 0.3f}); // seat
        Box(m, {0.0f, 0.8f, 0.45f}, {0.32f, 0.03f, 0.03f});  // handlebar
        break;
    case demo::MeshShape::Wheel:
        Cylinder(m, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.3f, 0.1f, 16);
        break;
    case demo::MeshShape::Quad:
        Quad(m, {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, 1.0f,
             1.0f);
        break;
    case demo::MeshShape::House: {
        const float z = -318.0f - 14.0f * static_cast<float>(seed % 2);
        Box(m, {52.0f, 1.0f, z}, {3.0f, 1.5f, 4.0f});
        Quad(m, {49.0f, 2.5f, z + 4.0f}, {55.0f, 2.5f, z + 4.0f}, {55.0f, 4.0f, z}, {49.0f, 4.0f, z}, 1.0f,
             1.0f);
        Quad(m, {55.0f, 2.5f, z - 4.0f}, {49.0f, 2.5f, z - 4.0f}, {49.0f, 4.0f, z}, {55.0f, 4.0f, z}, 1.0f,
             1.0f);
        break;
    }
    case demo::MeshShape::Box:
        Box(m,
            {28.0f - static_cast<float>(seed % 7) * 3.0f, 0.3f,
             -300.0f + static_cast<float>(seed % 5) * 6.0f},
            {1.0f, 0.8f, 1.0f});
        break;
    case demo::MeshShape::Post:
        for (int32_t k = 0; k < 10; ++k) {
            Cylinder(m, {33.0f, 2.5f, 10.0f - 30.0f * static_cast<float>(k)}, {0.0f, 1.0f, 0.0f}, 0.08f, 6.0f,
                     8);
        }
        break;
    case demo::MeshShape::Lantern:
        Boulder(m, {0.0f, 0.0f, 0.0f}, 0.25f, seed);
        break;
    case demo::MeshShape::Flag: {
        constexpr int32_t Columns = 12;
        constexpr int32_t Rows = 6;
        HeightField(m, {0.6f, 0.0f, 0.3f}, 1.2f, Columns, Rows, [](float, float) { return 0.0f; });
        break;
    }
    case demo::MeshShape::Tree:
        Cylinder(m, {0.0f, 1.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.15f, 3.0f, 8);
        Boulder(m, {0.0f, 3.8f, 0.0f}, 1.4f, seed);
        break;
    case demo::MeshShape::None:
        break;
    }
    return m;
}

// Pose `frame` of `frames` of an animated shape: the lanterns breathe, the
// flags wave, the trees sway; each loops once over its frames.
Vertex Pose(demo::MeshShape shape, const Vertex& v, int32_t frame, int32_t frames) {
    const float phase = 2.0f * Pi * static_cast<float>(frame) / static_cast<float>(frames);
    Vertex posed = v;
    switch (shape) {
    case demo::MeshShape::Lantern:
        posed.position = v.position * (1.0f + 0.12f * std::sin(phase));
        break;
    case demo::MeshShape::Flag: {
        const float along = v.position.x;
        posed.position.y = v.position.z;
        posed.position.z = 0.15f * along * std::sin(along * 5.0f - phase * 2.0f);
        posed.normal = Normalize({-0.15f * std::sin(along * 5.0f - phase * 2.0f), 0.0f, 1.0f});
        posed.tangent = {1.0f, 0.0f, 0.0f};
        break;
    }
    case demo::MeshShape::Tree: {
        const float bend = 0.04f * v.position.y * v.position.y * std::sin(phase);
        posed.position.x += bend;
        break;
    }
    default:
        break;
    }
    return posed;
}

// Quaternion of the rotation whose columns are tangent, bitangent and normal,
// with w kept positive and away from zero so that its sign survives.
void TangentQuaternion(const Vertex& v, float q[4]) {
    const V3 n = Normalize(v.normal);
    V3 t = Normalize(v.tangent - n * Dot(n, v.tangent));
    if (Dot(t, t) < 0.5f) {
        t = Normalize(Cross(std::fabs(n.y) < 0.9f ? V3{0.0f, 1.0f, 0.0f} : V3{1.0f, 0.0f, 0.0f}, n));
    }
    const V3 b = Cross(n, t);
    const float m00 = t.x, m10 = t.y, m20 = t.z;
    const float m01 = b.x, m11 = b.y, m21 = b.z;
    const float m02 = n.x, m12 = n.y, m22 = n.z;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q[3] = 0.25f / s;
        q[0] = (m21 - m12) * s;
        q[1] = (m02 - m20) * s;
        q[2] = (m10 - m01) * s;
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q[3] = (m21 - m12) / s;
        q[0] = 0.25f * s;
        q[1] = (m01 + m10) / s;
        q[2] = (m02 + m20) / s;
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q[3] = (m02 - m20) / s;
        q[0] = (m01 + m10) / s;
        q[1] = 0.25f * s;
        q[2] = (m12 + m21) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q[3] = (m10 - m01) / s;
        q[0] = (m02 + m20) / s;
        q[1] = (m12 + m21) / s;
        q[2] = 0.25f * s;
    }
    if (q[3] < 0.0f) {
        for (int k = 0; k < 4; ++k) {
            q[k] = -q[k];
        }
    }
    q[3] = std::max(q[3], 1.0f / 32767.0f);
}

uint32_t Quantise(float c) {
    return static_cast<uint32_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 32767.0f + 32767.0f));
}

void PutRecord(Bytes& out, const Vertex& v, bool secondSet) {
    float q[4];
    TangentQuaternion(v, q);
    PutF32(out, v.position.x);
    PutF32(out, v.position.y);
    PutF32(out, v.position.z);
    PutF32(out, secondSet ? v.u2 : v.u);
    PutF32(out, secondSet ? v.v2 : v.v);
    PutU32(out, Quantise(q[0]) | (Quantise(q[1]) << 16));
    PutU32(out, Quantise(q[2]) | (Quantise(q[3]) << 16));
    PutU32(out, 0x81808080u);
}

// Light-map coordinates: the mesh's footprint on the ground, fitted to 0..1.
void LayOutLightMap(Mesh& m) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const Vertex& v : m.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minZ = std::min(minZ, v.position.z);
        maxZ = std::max(maxZ, v.position.z);
    }
    const float spanX = std::max(maxX - minX, 1e-3f);
    const float spanZ = std::max(maxZ - minZ, 1e-3f);
    for (Vertex& v : m.vertices) {
        v.u2 = (v.position.x - minX) / spanX;
        v.v2 = (v.position.z - minZ) / spanZ;
    }
}

} // namespace

MeshData MakeMesh(int32_t vertexBufferId, demo::MeshShape shape, int32_t frames) {
    Mesh m = Shape(shape, static_cast<uint32_t>(vertexBufferId));
    LayOutLightMap(m);
    const int32_t perFrame = static_cast<int32_t>(m.vertices.size());
    // Records of one frame; the terrain's buffer has a fixed size, the
    // records beyond its grid are never indexed.
    int32_t recordsPerFrame = perFrame;
    if (vertexBufferId == 1100) {
        recordsPerFrame = demo::TerrainVertexBytes / 32 / frames;
    }

    MeshData data;
    const bool twoSet = frames == 2;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t i = 0; i < recordsPerFrame; ++i) {
            const Vertex& v = m.vertices[static_cast<size_t>(std::min(i, perFrame - 1))];
            if (twoSet) {
                PutRecord(data.vertices, v, f == 1);
            } else {
                PutRecord(data.vertices, Pose(shape, v, f, frames), false);
            }
        }
    }

    const int32_t count = static_cast<int32_t>(m.indices.size());
    PutI32(data.frames, frames);
    for (int32_t f = 0; f < frames; ++f) {
        PutI32(data.frames, 1 + 2 * frames + f * count);
        PutI32(data.frames, count);
    }
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t index : m.indices) {
            PutI32(data.frames, index + f * recordsPerFrame);
        }
    }
    return data;
}

} // namespace assets
