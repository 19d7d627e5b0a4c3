#pragma once
// Meshes as the generator builds them: vertices with a surface texture
// coordinate, a light-map coordinate and a tangent frame, whole triangles,
// and the light-map charts the vertices belong to. Primitives append to a
// mesh; each flat face, grid or strip is one chart of its own.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace assets {

constexpr float Pi = 3.14159265f;

struct V3 {
    float x, y, z;
};

inline V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(V3 a) {
    return std::sqrt(Dot(a, a));
}
inline V3 Normalize(V3 a) {
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : V3{0.0f, 1.0f, 0.0f};
}

struct Vertex {
    V3 position;
    float u, v;   // surface texture coordinates
    float u2, v2; // chart-local metres while building; light-map coordinates once packed
    V3 tangent;   // along +u
    V3 normal;
    int32_t chart;
};

// A chart's extent in metres; its vertices' (u2, v2) lie within it. The
// weight scales its texels per metre against the mesh's other charts.
struct Chart {
    float width, height;
    float weight;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices; // whole triangles, counter-clockwise seen from the front
    std::vector<Chart> charts;
};

// How a face's local metres (s along its tangent, t along its bitangent)
// become texture coordinates: u = s * uScale, and v = vOffset + t * vScale,
// or with `fit` v = vOffset + (t / the face's extent in t) * vScale, which
// keeps v inside one band of a texture whatever the face's size.
struct TexMap {
    float uScale, vScale, vOffset;
    bool fit;
};

// Texture repeating every `metres` in both directions.
constexpr TexMap Tiled(float metres) {
    return {1.0f / metres, 1.0f / metres, 0.0f, false};
}

// The shared texture of the small pieces (1700) holds five bands in v, each
// repeating along u: timber boards, roof tiles, concrete, stone, windows.
enum class Band : int32_t { Timber, Tiles, Concrete, Stone, Window };

// Band `band`, repeating every `metres` along u, stretched over each face
// in v with a small margin against bleeding into the next band.
constexpr TexMap Banded(Band band, float metres) {
    return {1.0f / metres, 0.19f, 0.2f * static_cast<float>(band) + 0.005f, true};
}

// A flat convex polygon, corners counter-clockwise seen from the front.
void Polygon(Mesh& m, const V3* corners, int32_t count, TexMap tex);
void Quad(Mesh& m, V3 a, V3 b, V3 c, V3 d, TexMap tex);

// A box with edges along the unit axes ax, ay, az (right-handed) and the
// half sizes `half`; the bottom face is left out when `bottom` is false.
void Box(Mesh& m, V3 centre, V3 ax, V3 ay, V3 az, V3 half, TexMap tex, bool bottom = true);
void Box(Mesh& m, V3 centre, V3 half, TexMap tex, bool bottom = true);

// A grid of (columns + 1) x (rows + 1) vertices at point(i, j); point is
// also asked just outside the grid, for normals that match a neighbour.
// The front is the side of cross(dP/dj, dP/di). With `worldXZ` the texture
// follows world x and -z (terrain), else the grid's own metres.
using GridPoint = std::function<V3(float i, float j)>;
void Grid(Mesh& m, int32_t columns, int32_t rows, const GridPoint& point, TexMap tex, bool worldXZ);

// A capped cylinder along `axis` through `centre`.
void Cylinder(Mesh& m, V3 centre, V3 axis, float radius, float length, int32_t segments, TexMap tex);

// A lumpy, flattened ball of `radius` resting with its centre at `centre`.
void Boulder(Mesh& m, V3 centre, float radius, uint32_t seed, TexMap tex);

// Gives every chart a padded rectangle of a `size` x `size` light map, at
// the largest even texel density that fits, and turns the chart-local
// coordinates into light-map coordinates. Returns texels per metre.
float PackLightMap(Mesh& m, int32_t size);

} // namespace assets
