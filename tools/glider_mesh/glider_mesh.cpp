// glider_mesh VERTICES FRAMES: writes the glider's vertex records and frame
// table (layout in content/starter/glider_mesh.h), each exactly the size of
// the storage buffer it fills.
#include "content/starter/glider_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using starter::GliderFrameCount;

struct Vec3 {
    float x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalize(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// Nose towards -z, up +y.
constexpr std::array<Vec3, 19> Points = {{
    {0.0f, 0.02f, -1.7f},   // 0 nose
    {0.0f, 0.32f, -0.35f},  // 1 cockpit
    {0.0f, 0.26f, 0.9f},    // 2 spine
    {0.0f, -0.24f, -0.1f},  // 3 belly
    {-0.34f, 0.0f, 0.0f},   // 4 flank left
    {0.34f, 0.0f, 0.0f},    // 5 flank right
    {-0.26f, 0.02f, 1.05f}, // 6 tail left
    {0.26f, 0.02f, 1.05f},  // 7 tail right
    {0.0f, -0.14f, 1.05f},  // 8 tail bottom
    {-0.3f, 0.0f, -0.45f},  // 9 wing root front left
    {-0.28f, 0.0f, 0.85f},  // 10 wing root back left
    {-1.9f, 0.22f, 0.95f},  // 11 wing tip left
    {0.3f, 0.0f, -0.45f},   // 12 wing root front right
    {0.28f, 0.0f, 0.85f},   // 13 wing root back right
    {1.9f, 0.22f, 0.95f},   // 14 wing tip right
    {0.0f, 0.26f, 0.35f},   // 15 fin front
    {0.0f, 0.24f, 1.0f},    // 16 fin back
    {0.0f, 0.8f, 1.15f},    // 17 fin top
    {0.0f, 0.04f, 1.12f},   // 18 exhaust
}};

// The values index the rows of Colors, so their order must match: Hull row 0, Wing row 1, Exhaust
// row 2.
enum Paint { Hull, Wing, Exhaust };

// Corners index Points; their order a, b, c sets the normal as (b - a) × (c - a), so swapping two
// corners flips it.
struct Triangle {
    int a, b, c;
    Paint paint;
};

// No corners are shared: each triangle writes its own three vertices, all carrying the face
// normal, so 18 triangles make 54 vertices a frame.
constexpr std::array<Triangle, 18> Triangles = {{
    {0, 4, 1, Hull},
    {0, 1, 5, Hull},
    {1, 4, 6, Hull},
    {1, 6, 2, Hull},
    {1, 2, 7, Hull},
    {1, 7, 5, Hull},
    {0, 3, 4, Hull},
    {0, 5, 3, Hull},
    {3, 6, 4, Hull},
    {3, 8, 6, Hull},
    {3, 7, 8, Hull},
    {3, 5, 7, Hull},
    {6, 2, 18, Exhaust},
    {2, 7, 18, Exhaust},
    {7, 8, 6, Hull},
    {9, 11, 10, Wing},
    {12, 13, 14, Wing},
    {15, 16, 17, Wing},
}};

// RGBA; alpha 1 glows.
constexpr float Colors[][4] = {
    {0.78f, 0.8f, 0.84f, 0.0f}, {0.62f, 0.07f, 0.04f, 0.0f}, {0.3f, 0.8f, 1.0f, 1.0f}};

// Frame 1 lifts the wing tips.
Vec3 FramePoint(int frame, int index) {
    // Frame 0 and any other frame number give the rest shape; frame 1 moves tips 11 and 14 from y
    // 0.22, z 0.95 to y 0.8, z 0.8, keeping x at -1.9 and 1.9.
    Vec3 p = Points[static_cast<size_t>(index)];
    if (frame == 1 && (index == 11 || index == 14)) {
        p.y = 0.8f;
        p.z = 0.8f;
    }
    return p;
}

// Each lane is clamped to [-1, 1], scaled by 127 and rounded: 1.0 gives 0x7F, -1.0 gives -127,
// stored as 0x81. Going through int8_t then uint8_t keeps a negative value to its own 8 bits
// instead of spreading into the lanes above; x is the low byte and the top byte is 0.
uint32_t PackSnorm(Vec3 v) {
    const auto lane = [](float f) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(static_cast<int8_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 127.0f))));
    };
    return lane(v.x) | lane(v.y) << 8 | lane(v.z) << 16;
}

// Red lands in the low byte and alpha in the top; 0.78 * 255 = 198.9 rounds to 199, and the
// exhaust's alpha of 1 becomes 255.
uint32_t PackUnorm(const float (&c)[4]) {
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        packed |= static_cast<uint32_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f)) << (8 * i);
    }
    return packed;
}

bool Write(const char* path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    // The file is closed even when the write falls short, and either failure makes the result
    // false.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glider_mesh VERTICES FRAMES\n");
        // Exit 2 for wrong arguments, 1 for a failed write.
        return 2;
    }
    constexpr int verticesPerFrame = static_cast<int>(Triangles.size()) * 3;
    // One frame's 54 vertices must fit under the vehicle vertex limit, checked at compile time.
    static_assert(verticesPerFrame <= starter::VehicleVertexLimit);
    // Zero-filled at the exact buffer size, so any records past the last written vertex stay zero.
    std::vector<unsigned char> vertices(static_cast<size_t>(starter::GliderVertexBytes), 0);
    std::vector<int32_t> table(static_cast<size_t>(starter::GliderFrameTableBytes / 4), 0);
    // Word 0 holds the frame count, then one pair per frame (first index word, vertex count), then
    // the index list; with 2 frames the pairs fill words 1 to 4 and indices start at word 5.
    const int32_t firstIndex = 1 + 2 * GliderFrameCount;
    table[0] = GliderFrameCount;
    for (int frame = 0; frame < GliderFrameCount; ++frame) {
        table[static_cast<size_t>(1 + 2 * frame)] = firstIndex + frame * verticesPerFrame;
        table[static_cast<size_t>(2 + 2 * frame)] = verticesPerFrame;
        for (size_t t = 0; t < Triangles.size(); ++t) {
            const Triangle& tri = Triangles[t];
            const Vec3 corners[3] = {FramePoint(frame, tri.a), FramePoint(frame, tri.b),
                                     FramePoint(frame, tri.c)};
            // One normal and one colour for the whole triangle, followed by two zero words.
            const uint32_t attributes[4] = {
                PackSnorm(Normalize(Cross(corners[1] - corners[0], corners[2] - corners[0]))),
                PackUnorm(Colors[tri.paint]), 0, 0};
            for (int k = 0; k < 3; ++k) {
                // Vertices are numbered in frame, then triangle, then corner order: triangle 2,
                // corner 1 of frame 1 is 54 + 6 + 1 = 61.
                const int32_t vertex = frame * verticesPerFrame + static_cast<int32_t>(t) * 3 + k;
                // Each record begins with 16 bytes of position with w = 1, followed by the 16
                // bytes of attributes.
                const float position[4] = {corners[k].x, corners[k].y, corners[k].z, 1.0f};
                unsigned char* record =
                    &vertices[static_cast<size_t>(vertex) * starter::GliderVertexRecordBytes];
                std::memcpy(record, position, sizeof position);
                std::memcpy(record + sizeof position, attributes, sizeof attributes);
                // The index list is the identity, vertex n at word firstIndex + n, since corners
                // are never shared.
                table[static_cast<size_t>(firstIndex + vertex)] = vertex;
            }
        }
    }
    std::vector<unsigned char> tableBytes(table.size() * 4);
    // The words are copied in host byte order.
    std::memcpy(tableBytes.data(), table.data(), tableBytes.size());
    // The frames file is only written once the vertex file has been written.
    if (!Write(argv[1], vertices) || !Write(argv[2], tableBytes)) {
        std::fprintf(stderr, "glider_mesh: cannot write output\n");
        return 1;
    }
    return 0;
}
