// Mesh primitives with their light-map charts, and the chart packer.

#include "tools/demo_assets/geometry.h"

#include <algorithm>
#include <numeric>

namespace assets {
namespace {

// Each new chart starts at weight 1, so PackLightMap gives it the same texels per metre as every
// other chart of the mesh. Returns the new chart's index, which the calling primitive stores in
// each of its vertices.
int32_t NewChart(Mesh& m, float width, float height) {
    m.charts.push_back({width, height, 1.0f});
    return static_cast<int32_t>(m.charts.size()) - 1;
}

// Rectangles of all charts at `density` texels per metre, each with a
// border of `Pad` texels for filtering; false when they do not fit.
constexpr int32_t Pad = 2;

// Interior texels for one extent: ceil(metres * density) + 1, so that both ends of the chart land
// on texel centres, and never fewer than 2. Example: 1.25 m at 10 texels per metre gives
// ceil(12.5) + 1 = 14, and a zero-length extent still gets 2.
int32_t InnerTexels(float metres, float density) {
    return std::max(2, static_cast<int32_t>(std::ceil(metres * density)) + 1);
}

struct Rect {
    int32_t x, y, w, h;
};

// Shelf packing. Charts go tallest first, left to right in rows. When the next chart would cross
// the right edge, the row closes and the next starts below it, at the tallest height the closed
// row held. rects stays indexed by chart, not by placement order, so PackLightMap can look it up
// by a vertex's chart.
bool Shelves(const Mesh& m, int32_t size, float density, std::vector<Rect>* rects) {
    const size_t count = m.charts.size();
    rects->assign(count, {0, 0, 0, 0});
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});
    for (size_t c = 0; c < count; ++c) {
        const Chart& chart = m.charts[c];
        (*rects)[c].w = InnerTexels(chart.width * chart.weight, density) + 2 * Pad;
        (*rects)[c].h = InnerTexels(chart.height * chart.weight, density) + 2 * Pad;
    }
    // stable_sort keeps charts of equal height in their creation order, so the same mesh packs the
    // same way on every run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (*rects)[a].h > (*rects)[b].h; });
    int32_t x = 0;
    int32_t y = 0;
    int32_t rowHeight = 0;
    for (size_t c : order) {
        Rect& r = (*rects)[c];
        // A chart wider than the whole map fits in no row, whatever y is.
        if (r.w > size) {
            return false;
        }
        // Example: size 64, x 50 and r.w 20 give 70 > 64, so the chart opens a new row at x 0.
        if (x + r.w > size) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + r.h > size) {
            return false;
        }
        r.x = x;
        r.y = y;
        x += r.w;
        rowHeight = std::max(rowHeight, r.h);
    }
    return true;
}

// With fit, t is divided by the face's extent, so v runs from vOffset to vOffset + vScale; a face
// with no extent in t maps to vOffset rather than dividing by zero. Example: Banded(Band::Stone,
// ...) has vOffset 0.605 and vScale 0.19, so v stays within 0.605 to 0.795.
float TextureV(TexMap tex, float t, float extent) {
    return tex.vOffset + (tex.fit ? (extent > 1e-6f ? t / extent : 0.0f) : t) * tex.vScale;
}

} // namespace

// Newell's method: summed over every edge, these terms give a vector along the face normal for any
// flat polygon, without relying on three particular corners being non-collinear. Counter-clockwise
// corners seen from the front make it point to the front.
void Polygon(Mesh& m, const V3* corners, int32_t count, TexMap tex) {
    V3 normal = {0.0f, 0.0f, 0.0f};
    for (int32_t k = 0; k < count; ++k) {
        const V3 a = corners[k];
        const V3 b = corners[(k + 1) % count];
        normal = normal + V3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    normal = Normalize(normal);
    // u runs along the first edge, corners[0] to corners[1]. The bitangent completes a
    // right-handed frame in the face plane. If those two corners coincide, Normalize falls back to
    // +y.
    const V3 tangent = Normalize(corners[1] - corners[0]);
    const V3 bitangent = Cross(normal, tangent);
    // Bounding box of the corners in face metres (s, t). It becomes the chart's size, and the
    // second pass subtracts the minima so that chart coordinates start at 0.
    float minS = 1e30f, maxS = -1e30f, minT = 1e30f, maxT = -1e30f;
    for (int32_t k = 0; k < count; ++k) {
        const float s = Dot(corners[k] - corners[0], tangent);
        const float t = Dot(corners[k] - corners[0], bitangent);
        minS = std::min(minS, s);
        maxS = std::max(maxS, s);
        minT = std::min(minT, t);
        maxT = std::max(maxT, t);
    }
    const int32_t chart = NewChart(m, maxS - minS, maxT - minT);
    const int32_t base = static_cast<int32_t>(m.vertices.size());
    // u2 and v2 hold chart-local metres until PackLightMap rewrites them. All corners share one
    // normal and tangent, so the face is flat-shaded.
    for (int32_t k = 0; k < count; ++k) {
        const float s = Dot(corners[k] - corners[0], tangent) - minS;
        const float t = Dot(corners[k] - corners[0], bitangent) - minT;
        m.vertices.push_back(
            {corners[k], s * tex.uScale, TextureV(tex, t, maxT - minT), s, t, tangent, normal, chart});
    }
    // Fan from corner 0: a quad gives (0, 1, 2) and (0, 2, 3). The corners' winding is kept, and
    // the fan covers the polygon only when it is convex.
    for (int32_t k = 1; k + 1 < count; ++k) {
        for (int32_t i : {0, k, k + 1}) {
            m.indices.push_back(base + i);
        }
    }
}

void Quad(Mesh& m, V3 a, V3 b, V3 c, V3 d, TexMap tex) {
    const V3 corners[] = {a, b, c, d};
    Polygon(m, corners, 4, tex);
}

// Every face is listed counter-clockwise seen from outside, so Polygon's normals point outwards.
// The faces come in the order +z, -z, +x, -x, +y, and -y when bottom is set. Each face becomes a
// chart of its own.
void Box(Mesh& m, V3 centre, V3 ax, V3 ay, V3 az, V3 half, TexMap tex, bool bottom) {
    auto p = [&](float sx, float sy, float sz) {
        return centre + ax * (sx * half.x) + ay * (sy * half.y) + az * (sz * half.z);
    };
    Quad(m, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), tex);
    Quad(m, p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), tex);
    Quad(m, p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), tex);
    Quad(m, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), tex);
    Quad(m, p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), tex);
    if (bottom) {
        Quad(m, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), tex);
    }
}

void Box(Mesh& m, V3 centre, V3 half, TexMap tex, bool bottom) {
    Box(m, centre, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, half, tex, bottom);
}

void Grid(Mesh& m, int32_t columns, int32_t rows, const GridPoint& point, TexMap tex, bool worldXZ) {
    auto at = [&](int32_t i, int32_t j) { return point(static_cast<float>(i), static_cast<float>(j)); };
    // Chart metres: mean edge lengths summed along each direction.
    std::vector<float> s(static_cast<size_t>(columns) + 1, 0.0f);
    std::vector<float> t(static_cast<size_t>(rows) + 1, 0.0f);
    // s[i + 1] = s[i] + the mean length of column edge i, averaged over all rows + 1 rows of
    // vertices. t is built the same way down the columns.
    for (int32_t i = 0; i < columns; ++i) {
        float sum = 0.0f;
        for (int32_t j = 0; j <= rows; ++j) {
            sum += Length(at(i + 1, j) - at(i, j));
        }
        s[static_cast<size_t>(i) + 1] = s[static_cast<size_t>(i)] + sum / static_cast<float>(rows + 1);
    }
    for (int32_t j = 0; j < rows; ++j) {
        float sum = 0.0f;
        for (int32_t i = 0; i <= columns; ++i) {
            sum += Length(at(i, j + 1) - at(i, j));
        }
        t[static_cast<size_t>(j) + 1] = t[static_cast<size_t>(j)] + sum / static_cast<float>(columns + 1);
    }
    // The bitangent cross(normal, tangent) runs against j on grids whose
    // front is cross(dP/dj, dP/di): t counts from the far row.
    const float width = s.back();
    const float height = t.back();
    const int32_t chart = NewChart(m, width, height);
    const int32_t base = static_cast<int32_t>(m.vertices.size());
    // Vertices are laid out row by row, columns + 1 per row, which the index loop below relies on.
    // Tangents and normals come from central differences, so point is called one step beyond every
    // edge of the grid.
    for (int32_t j = 0; j <= rows; ++j) {
        for (int32_t i = 0; i <= columns; ++i) {
            const V3 p = at(i, j);
            const V3 di = at(i + 1, j) - at(i - 1, j);
            const V3 dj = at(i, j + 1) - at(i, j - 1);
            const V3 normal = Normalize(Cross(dj, di));
            const float ls = s[static_cast<size_t>(i)];
            const float lt = height - t[static_cast<size_t>(j)];
            // With worldXZ, u and v follow world x and -z, so neighbouring terrain grids line up
            // whatever their spacing.
            const float u = worldXZ ? p.x * tex.uScale : ls * tex.uScale;
            const float v = worldXZ ? tex.vOffset - p.z * tex.vScale : TextureV(tex, lt, height);
            m.vertices.push_back({p, u, v, ls, lt, Normalize(di), normal, chart});
        }
    }
    // Each cell is two triangles built from a (i, j), b (i, j + 1) and their neighbours at i + 1.
    // Example: columns 2 and base 0 give cell (0, 0) a = 0 and b = 3, so indices 0, 3, 1 and 1, 3,
    // 4.
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            const int32_t a = base + j * (columns + 1) + i;
            const int32_t b = a + columns + 1;
            for (int32_t index : {a, b, a + 1, a + 1, b, b + 1}) {
                m.indices.push_back(index);
            }
        }
    }
}

void Cylinder(Mesh& m, V3 centre, V3 axis, float radius, float length, int32_t segments, TexMap tex) {
    const V3 a = Normalize(axis);
    // The helper axis is switched when the cylinder axis is nearly vertical, so the cross product
    // never nears zero. side and up then span the ring plane.
    const V3 side =
        Normalize(std::fabs(a.y) < 0.9f ? Cross(a, {0.0f, 1.0f, 0.0f}) : Cross(a, {1.0f, 0.0f, 0.0f}));
    const V3 up = Cross(side, a);
    const V3 bottom = centre - a * (0.5f * length);
    auto ring = [&](float k) {
        const float angle = 2.0f * Pi * k / static_cast<float>(segments);
        return side * (std::cos(angle) * radius) + up * (std::sin(angle) * radius);
    };
    // The wall is a one-row Grid: i runs around, j along the length. Since ring(segments) equals
    // ring(0) the seam closes, and angles outside 0 to segments keep normals smooth across it.
    Grid(
        m, segments, 1, [&](float i, float j) { return bottom + a * (length * j) + ring(i); }, tex, false);
    std::vector<V3> cap(static_cast<size_t>(segments));
    for (int32_t k = 0; k < segments; ++k) {
        cap[static_cast<size_t>(k)] = bottom + ring(static_cast<float>(k));
    }
    Polygon(m, cap.data(), segments, tex);
    // The top cap takes the ring in reverse (segments - k), and the bottom cap in forward order.
    // Both then wind counter-clockwise seen from outside, so their Polygon normals point away from
    // the cylinder.
    for (int32_t k = 0; k < segments; ++k) {
        cap[static_cast<size_t>(k)] = bottom + a * length + ring(static_cast<float>(segments - k));
    }
    Polygon(m, cap.data(), segments, tex);
}

void Boulder(Mesh& m, V3 centre, float radius, uint32_t seed, TexMap tex) {
    constexpr int32_t Rings = 6;
    constexpr int32_t Segments = 10;
    // Latitude-longitude grid, with j = 0 at the bottom pole (theta = Pi) and j = Rings at the
    // top. Grid's fractional and out-of-range requests are rounded, and j is clamped to existing
    // rings.
    auto point = [&](float fi, float fj) {
        const int32_t i = static_cast<int32_t>(std::lround(fi));
        const int32_t j = std::clamp(static_cast<int32_t>(std::lround(fj)), 0, Rings);
        const float theta = Pi - Pi * static_cast<float>(j) / Rings;
        const float phi = 2.0f * Pi * static_cast<float>(i) / Segments;
        // The bump hashes the wrapped column, so i and i ± Segments give the same point and the
        // seam closes. At the poles the column is zeroed, so every vertex of a pole coincides. The
        // bump lies between 0.8 and 1.2 of the radius, and y is flattened to 0.7 of that.
        const uint32_t wrapped = static_cast<uint32_t>(((i % Segments) + Segments) % Segments);
        const uint32_t pole = (j == 0 || j == Rings) ? 0u : wrapped;
        const uint32_t h = (seed * 2654435761u) ^ (pole * 97u + static_cast<uint32_t>(j) * 13u);
        const float bump = 0.8f + 0.4f * static_cast<float>((h * 2246822519u) >> 24) / 255.0f;
        const V3 d = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return centre + V3{d.x * radius * bump, d.y * radius * bump * 0.7f, d.z * radius * bump};
    };
    Grid(m, Segments, Rings, point, tex, false);
}

float PackLightMap(Mesh& m, int32_t size) {
    double area = 0.0;
    for (const Chart& c : m.charts) {
        area += static_cast<double>(c.width) * c.height * c.weight * c.weight;
    }
    // Weighted chart area in square metres sets a density that spreads 80% of the map's texels
    // over the charts, capped at 64 per metre. Failed packs then shrink it 5% per try. Example:
    // size 256 and 50 m² give sqrt(0.8 * 65536 / 50) ≈ 32.4 texels per metre.
    float density = static_cast<float>(std::sqrt(0.8 * size * size / std::max(area, 1e-6)));
    density = std::min(density, 64.0f);
    std::vector<Rect> rects;
    while (!Shelves(m, size, density, &rects)) {
        density *= 0.95f;
    }
    // Each vertex moves from its chart fraction into the interior of its rectangle. The first
    // texel centre sits at r.x + Pad + 0.5 and the last at r.x + r.w - Pad - 0.5, so span is the
    // interior width minus 1, matching the + 1 in InnerTexels. Dividing by size gives 0 to 1. A
    // chart with no extent maps to its first texel.
    for (Vertex& v : m.vertices) {
        const Chart& c = m.charts[static_cast<size_t>(v.chart)];
        const Rect& r = rects[static_cast<size_t>(v.chart)];
        const float fs = c.width > 1e-6f ? v.u2 / c.width : 0.0f;
        const float ft = c.height > 1e-6f ? v.v2 / c.height : 0.0f;
        const float span = static_cast<float>(r.w - 2 * Pad - 1);
        const float spanT = static_cast<float>(r.h - 2 * Pad - 1);
        v.u2 = (static_cast<float>(r.x + Pad) + 0.5f + fs * span) / static_cast<float>(size);
        v.v2 = (static_cast<float>(r.y + Pad) + 0.5f + ft * spanT) / static_cast<float>(size);
    }
    return density;
}

} // namespace assets
