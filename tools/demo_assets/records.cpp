// Vertex records and frame tables of the meshes.

#include "tools/demo_assets/records.h"

#include <algorithm>

namespace assets {
namespace {

// Maps a component in [-1, 1] to 0 .. 65534, so -1 gives 0, 0 gives 32767 and 1 gives 65534; for
// example 0.5 gives lround(49150.5) = 49151. The clamp keeps slightly out-of-range float results
// inside 16 bits.
uint32_t Quantise(float c) {
    return static_cast<uint32_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * 32767.0f + 32767.0f));
}

// Each record is eight 32-bit words: position, one UV pair chosen by `lightMap`, the tangent frame
// as four 16-bit values packed two to a word, and a fixed final word.
void PutRecord(Bytes& out, const Vertex& v, bool lightMap) {
    float q[4];
    TangentQuaternion(v.tangent, v.normal, q);
    PutF32(out, v.position.x);
    PutF32(out, v.position.y);
    PutF32(out, v.position.z);
    PutF32(out, lightMap ? v.u2 : v.u);
    PutF32(out, lightMap ? v.v2 : v.v);
    // x goes in the low half and y in the high half; the next word holds z and w the same way.
    PutU32(out, Quantise(q[0]) | (Quantise(q[1]) << 16));
    PutU32(out, Quantise(q[2]) | (Quantise(q[3]) << 16));
    PutU32(out, 0x81808080u);
}

// Frame table: N, then start and count per frame, then the index lists;
// frame f's records start at f * recordsPerFrame.
Bytes FrameTable(const std::vector<int32_t>& indices, int32_t frames, int32_t recordsPerFrame) {
    // Offsets count 32-bit words from the table's start, and the header is 1 + 2 * frames words
    // long. With 2 frames of 6 indices each, frame 0's list starts at word 5 and frame 1's at word
    // 11.
    Bytes out;
    const int32_t count = static_cast<int32_t>(indices.size());
    PutI32(out, frames);
    for (int32_t f = 0; f < frames; ++f) {
        PutI32(out, 1 + 2 * frames + f * count);
        PutI32(out, count);
    }
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t index : indices) {
            // Each frame's copy of the index list is shifted to address that frame's own block of
            // records.
            PutI32(out, index + f * recordsPerFrame);
        }
    }
    return out;
}

} // namespace

void TangentQuaternion(V3 tangent, V3 normal, float q[4]) {
    const V3 n = Normalize(normal);
    // Removes the tangent's component along the normal. If almost nothing remains (the tangent is
    // zero or parallel to the normal), a tangent is built from an axis that is not nearly parallel
    // to n.
    V3 t = tangent - n * Dot(n, tangent);
    if (Dot(t, t) < 1e-8f) {
        t = Cross(std::fabs(n.y) < 0.9f ? V3{0.0f, 1.0f, 0.0f} : V3{1.0f, 0.0f, 0.0f}, n);
    }
    t = Normalize(t);
    const V3 b = Cross(n, t);
    const float m00 = t.x, m10 = t.y, m20 = t.z;
    const float m01 = b.x, m11 = b.y, m21 = b.z;
    const float m02 = n.x, m12 = n.y, m22 = n.z;
    // Picks the largest of the trace and the diagonal entries, so `s` stays well away from zero in
    // whichever branch runs.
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
    // q and -q give the same rotation, so negating makes w non-negative without changing the
    // frame.
    if (q[3] < 0.0f) {
        for (int k = 0; k < 4; ++k) {
            q[k] = -q[k];
        }
    }
    // A w too small to survive quantisation is raised and the rest shortened
    // so that the quaternion stays of unit length.
    constexpr float MinW = 1.0f / 32767.0f;
    if (q[3] < MinW) {
        const float rest = std::sqrt(1.0f - MinW * MinW) /
                           std::max(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 1e-12f);
        for (int k = 0; k < 3; ++k) {
            q[k] *= rest;
        }
        q[3] = MinW;
    }
}

// Records past the mesh's own vertices repeat the last vertex. For example, 3 vertices with
// minRecords 4 write vertices 0, 1, 2, 2 twice: first with surface UVs, then with light-map UVs.
// Frame 1's indices are offset by 4. The reserve covers two 32-byte records per slot.
MeshData EncodeTwoSet(const Mesh& m, int32_t minRecords) {
    const int32_t count = static_cast<int32_t>(m.vertices.size());
    const int32_t perFrame = std::max(count, minRecords);
    MeshData data;
    data.vertices.reserve(static_cast<size_t>(perFrame) * 64);
    for (bool lightMap : {false, true}) {
        for (int32_t i = 0; i < perFrame; ++i) {
            PutRecord(data.vertices, m.vertices[static_cast<size_t>(std::min(i, count - 1))], lightMap);
        }
    }
    data.frames = FrameTable(m.indices, 2, perFrame);
    return data;
}

MeshData EncodePoses(const std::vector<Mesh>& poses) {
    // Frame f's records start at f * perFrame, so every pose must have as many vertices as the
    // first; front() also needs at least one pose.
    const int32_t perFrame = static_cast<int32_t>(poses.front().vertices.size());
    MeshData data;
    for (const Mesh& pose : poses) {
        for (const Vertex& v : pose.vertices) {
            PutRecord(data.vertices, v, false);
        }
    }
    data.frames = FrameTable(poses.front().indices, static_cast<int32_t>(poses.size()), perFrame);
    return data;
}

} // namespace assets
