// The world's generated buffers as the vertex stages read them: frame
// tables, tangent quaternions, light-map charts, the path, the lamps and
// the lanterns; animated meshes that loop; output that repeats byte for byte.

#include "content/demo/buffer_data.h"
#include "tools/demo_assets/records.h"
#include "tools/demo_assets/world.h"
#include "tools/demo_assets/world_bake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace assets;

// Built once: the bake takes a few seconds.
const BuiltWorld& World() {
    // The world is built on the first call and kept in a function-local static, so every test in
    // this file shares one bake. The argument here is 2; GeneratorsRepeatByteForByte bakes again
    // with 1 and compares the results.
    static const std::unique_ptr<BuiltWorld> world = std::make_unique<BuiltWorld>(BuildWorld(2));
    return *world;
}

// Copies the bytes into 32-bit words with memcpy rather than casting the pointer. Trailing bytes
// that do not fill a whole word are dropped, so 10 bytes give 2 words.
std::vector<int32_t> Words(const Bytes& bytes) {
    std::vector<int32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Reads the float stored as the given 4-byte word, so word 5 reads bytes 20..23. The caller must
// keep the word inside the buffer, since nothing checks it.
float FloatAt(const Bytes& bytes, size_t word) {
    float value;
    std::memcpy(&value, bytes.data() + word * 4, 4);
    return value;
}

// Maps a 16-bit field back to about -1..1: 0 gives -1, 32767 gives 0 and 65534 gives 1. 65535
// lands slightly above 1.
double Decode(uint32_t c) {
    return (static_cast<double>(c) - 32767.0) / 32767.0;
}

// Builds every vertex buffer listed in demo::DataBuffers and checks its frame table word by word.
// Word 0 holds the frame count, then each frame has an (offset, count) pair, then come frames ×
// count vertex indices. Every record that an index reaches must carry a unit tangent quaternion
// with positive w.
TEST(WorldAssets, EveryMeshHasAValidFrameTableAndUnitTangentFrames) {
    for (const demo::DataBuffer& buffer : demo::DataBuffers) {
        if (buffer.art != demo::BufferArt::Vertices) {
            continue;
        }
        SCOPED_TRACE("mesh " + std::to_string(buffer.id));
        const MeshData mesh = MakeMesh(buffer.id, buffer.frames, World());
        // Records are 32 bytes: the position in bytes 0..11, the packed quaternion in words 5 and
        // 6, and word 7 checked against a fixed pattern below.
        ASSERT_EQ(mesh.vertices.size() % 32, 0u);
        const size_t records = mesh.vertices.size() / 32;
        const std::vector<int32_t> table = Words(mesh.frames);
        ASSERT_GE(table.size(), 3u);
        const int32_t frames = table[0];
        ASSERT_EQ(frames, buffer.frames);
        // table[2] is frame 0's index count; the loop below requires every frame to have this same
        // count.
        const int32_t count = table[2];
        ASSERT_GT(count, 0);
        ASSERT_EQ(count % 3, 0) << "whole triangles";
        // One count word, two words per frame, then the index lists. For example, 2 frames of 6
        // indices give 1 + 4 + 12 = 17 words.
        ASSERT_EQ(table.size(), static_cast<size_t>(1 + 2 * frames + frames * count));
        std::vector<uint8_t> used(records, 0);
        for (int32_t f = 0; f < frames; ++f) {
            // Frame f's offset points past the header and the f earlier lists. With 2 frames of 6
            // indices, frame 0 starts at word 5 and frame 1 at word 11.
            ASSERT_EQ(table[static_cast<size_t>(1 + 2 * f)], 1 + 2 * frames + f * count);
            ASSERT_EQ(table[static_cast<size_t>(2 + 2 * f)], count);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t index = table[static_cast<size_t>(1 + 2 * frames + f * count + i)];
                ASSERT_GE(index, 0);
                ASSERT_LT(static_cast<size_t>(index), records);
                used[static_cast<size_t>(index)] = 1;
                // In two-frame meshes, the second frame's i-th vertex must repeat the first
                // frame's position (the first 12 bytes), so the frames can differ only in the rest
                // of the record.
                if (frames == 2 && f == 1) {
                    const int32_t first = table[static_cast<size_t>(1 + 2 * frames + i)];
                    ASSERT_EQ(std::memcmp(&mesh.vertices[static_cast<size_t>(index) * 32],
                                          &mesh.vertices[static_cast<size_t>(first) * 32], 12),
                              0)
                        << "the two frames list the same position at vertex " << i;
                }
            }
        }
        // Only records that some frame references are checked; records no index reaches are left
        // alone.
        for (size_t r = 0; r < records; ++r) {
            if (used[r] == 0) {
                continue;
            }
            uint32_t words[8];
            std::memcpy(words, &mesh.vertices[r * 32], 32);
            // Each of words 5 and 6 packs two 16-bit components, low half first, giving x, y, z
            // and w in that order.
            const double q[4] = {Decode(words[5] & 0xFFFF), Decode(words[5] >> 16), Decode(words[6] & 0xFFFF),
                                 Decode(words[6] >> 16)};
            const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            // The 1e-4 tolerance allows for each component being quantised to steps of 1/32767.
            ASSERT_NEAR(length, 1.0, 1e-4) << "record " << r;
            // w must stay at least one quantisation step above zero so it cannot round to zero.
            // The next check requires it positive, which the message ties to frames that are not
            // mirrored.
            ASSERT_GE(std::fabs(q[3]), 1.0 / 32767.0) << "record " << r;
            ASSERT_GT(q[3], 0.0) << "no mirrored frames: record " << r;
            ASSERT_EQ(words[7], 0x81808080u);
        }
    }
}

// Terrain 1100 (2 frames) and quad 1610 (1 frame) must match the fixed byte sizes declared in the
// demo namespace.
TEST(WorldAssets, BuffersWithFixedSizesHaveThem) {
    EXPECT_EQ(MakeMesh(1100, 2, World()).vertices.size(), static_cast<size_t>(demo::TerrainVertexBytes));
    const MeshData quad = MakeMesh(1610, 1, World());
    EXPECT_EQ(quad.vertices.size(), static_cast<size_t>(demo::QuadVertexBytes));
    EXPECT_EQ(quad.frames.size(), static_cast<size_t>(demo::QuadFrameBytes));
}

// A quaternion whose w would round to zero keeps the smallest positive w
// and stays of unit length; ordinary frames decode to their tangent and normal.
TEST(WorldAssets, TangentQuaternionsKeepTheirHandednessAndAxes) {
    // Each case gives a unit tangent and normal at right angles. In the two half-turn cases the
    // exact quaternion has w = 0.
    struct Case {
        const char* name;
        V3 tangent, normal;
    };
    const Case cases[] = {
        {"up, tangent +x", {1, 0, 0}, {0, 1, 0}},
        {"half turn about y: w is zero", {-1, 0, 0}, {0, 0, -1}},
        {"half turn about z: w is zero", {-1, 0, 0}, {0, -1, 0}},
        {"a slope", {0.8f, 0.6f, 0.0f}, {-0.6f, 0.8f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float q[4];
        // TangentQuaternion writes x, y, z, w into q.
        TangentQuaternion(c.tangent, c.normal, q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
        EXPECT_GE(q[3], 1.0f / 32767.0f);
        const float x = q[0], y = q[1], z = q[2], w = q[3];
        // column0 and column1 are the first two columns of q's rotation matrix. column0 must
        // reproduce the tangent, and their normalised cross product must reproduce the normal,
        // even after w has been forced up to 1/32767.
        const V3 column0 = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
        const V3 column1 = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
        const V3 normal = Normalize(Cross(column0, column1));
        EXPECT_NEAR(Dot(column0, c.tangent), 1.0f, 1e-3f);
        EXPECT_NEAR(Dot(normal, c.normal), 1.0f, 1e-3f);
    }
}

// Light-map coordinates stay in the map and no texel centre lies in two
// triangles of different charts.
TEST(WorldAssets, LightMapChartsDoNotOverlap) {
    // For each world piece, rasterises its triangles in light-map texel space and notes the chart
    // owning each texel centre. A centre inside triangles of two different charts counts as a
    // clash.
    const BuiltWorld& world = World();
    for (int32_t k = 0; k < WorldPieceCount; ++k) {
        SCOPED_TRACE("mesh " + std::to_string(WorldPieces[k].id));
        const Mesh& m = world.meshes[static_cast<size_t>(k)];
        const int32_t size = LightMapSize(WorldPieces[k].id);
        // One chart id per texel, -1 until a triangle covers its centre.
        std::vector<int32_t> owner(static_cast<size_t>(size) * size, -1);
        int32_t clashes = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex* v[3];
            for (int j = 0; j < 3; ++j) {
                v[j] = &m.vertices[static_cast<size_t>(m.indices[t + static_cast<size_t>(j)])];
                // The bounds are strict: a coordinate of exactly 0 or 1 fails, so every vertex
                // lies inside the open square of the map.
                ASSERT_GT(v[j]->u2, 0.0f);
                ASSERT_LT(v[j]->u2, 1.0f);
                ASSERT_GT(v[j]->v2, 0.0f);
                ASSERT_LT(v[j]->v2, 1.0f);
            }
            const float s = static_cast<float>(size);
            const float ax = v[0]->u2 * s, ay = v[0]->v2 * s;
            const float bx = v[1]->u2 * s, by = v[1]->v2 * s;
            const float cx = v[2]->u2 * s, cy = v[2]->v2 * s;
            const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
            // Triangles that are degenerate in texel space cover no centre and would divide by
            // zero below.
            if (std::fabs(area) < 1e-9f) {
                continue;
            }
            // Every texel is tested against every triangle, so the cost grows with triangles times
            // texels.
            for (int32_t y = 0; y < size; ++y) {
                for (int32_t x = 0; x < size; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    const float py = static_cast<float>(y) + 0.5f;
                    // b1 and b2 are the barycentric weights of the second and third vertices,
                    // computed as signed areas divided by the full signed area. This works for
                    // either winding.
                    const float b1 = ((px - ax) * (cy - ay) - (cx - ax) * (py - ay)) / area;
                    const float b2 = ((bx - ax) * (py - ay) - (px - ax) * (by - ay)) / area;
                    // Each weight must be at least 1e-4, which excludes centres on or near an
                    // edge. Charts that merely touch along an edge therefore do not clash.
                    if (b1 < 1e-4f || b2 < 1e-4f || 1.0f - b1 - b2 < 1e-4f) {
                        continue;
                    }
                    int32_t& o = owner[static_cast<size_t>(y) * size + x];
                    // Vertex 0's chart stands for the whole triangle. Only a change of chart id
                    // counts, so overlapping triangles of the same chart pass.
                    if (o >= 0 && o != v[0]->chart) {
                        ++clashes;
                    }
                    o = v[0]->chart;
                }
            }
        }
        // EXPECT rather than ASSERT, so every piece reports its own clash count.
        EXPECT_EQ(clashes, 0);
    }
}

// Leaving the lamps aside: around the parked motorbike the forecourt lies
// in the sun (about 0.65 on a level surface), while in the fuel canopy's
// shadow (its roof 4.45 m up, the sun at 35 degrees from the south-east)
// only sky and bounce reach it.
TEST(WorldAssets, TheForecourtLiesInTheSunAndTheCanopyShadesIt) {
    // Looks only at covered texels of piece 2004 at forecourt height. Daylight is the total minus
    // the lamps' irradiance in the x channel. sunlit keeps the darkest texel within 3 m of the
    // bike, and shaded keeps the brightest in a box under the canopy.
    const LightMapBake& paving = *FindLightMap(World(), 2004);
    float sunlit = 1e9f;
    float shaded = 0.0f;
    int32_t near = 0;
    int32_t under = 0;
    for (size_t i = 0; i < paving.covered.size(); ++i) {
        const V3 p = paving.position[i];
        // Texels more than 1 cm off the forecourt level are skipped, so only level paving is
        // compared.
        if (paving.covered[i] == 0 || std::fabs(p.y - world::ForecourtY) > 0.01f) {
            continue;
        }
        const float daylight = paving.irradiance[i].x - paving.lampIrradiance[i].x;
        if (Length(p - world::ParkedBike) < 3.0f) {
            sunlit = std::min(sunlit, daylight);
            ++near;
        }
        // The box spans x 40.5..44.5 and z -322..-319.
        if (std::fabs(p.x - 42.5f) < 2.0f && std::fabs(p.z + 320.5f) < 1.5f) {
            shaded = std::max(shaded, daylight);
            ++under;
        }
    }
    // The starting values of 1e9 and 0 would pass the brightness checks with no samples at all, so
    // each region must first contain a few texels.
    ASSERT_GT(near, 4);
    ASSERT_GT(under, 2);
    EXPECT_GT(sunlit, 0.5f);
    EXPECT_LT(shaded, 0.35f);
}

TEST(WorldAssets, ThePathHas302PointsOnTheRoadTwoMetresApart) {
    // The path is PathPointCount records of four words, x, y and z first. Word 11, the fourth word
    // of the third record, must equal the 302 in the test's name.
    const Bytes path = MakePath();
    const std::vector<int32_t> words = Words(path);
    ASSERT_EQ(words.size(), static_cast<size_t>(demo::PathPointCount) * 4);
    EXPECT_EQ(words[2 * 4 + 3], 302);
    for (int32_t k = 0; k < demo::PathPointCount; ++k) {
        const V3 p = {FloatAt(path, 4u * k), FloatAt(path, 4u * k + 1), FloatAt(path, 4u * k + 2)};
        // Each point lies one lane offset to either side of the road centre (within 10 cm) and at
        // the road's height (within 1 cm).
        EXPECT_NEAR(std::fabs(p.x - world::RoadX(p.z)), world::LaneOffset, 0.1f) << "point " << k;
        EXPECT_NEAR(p.y, world::RoadY(p.z), 0.01f) << "point " << k;
        // Neighbouring points are 1.95 to 2.3 m apart.
        if (k > 0) {
            const V3 q = {FloatAt(path, 4u * k - 4), FloatAt(path, 4u * k - 3), FloatAt(path, 4u * k - 2)};
            EXPECT_GT(Length(p - q), 1.95f);
            EXPECT_LT(Length(p - q), 2.3f);
        }
    }
}

// Every static light sits at the head of a lamp post, between 4 and 8 m
// above the ground under it.
TEST(WorldAssets, StaticLightsSitAtTheLampHeads) {
    // An 8-word header whose word 3 is the light count, then four words per light with the
    // position first.
    const Bytes lights = MakeStaticLights();
    const std::vector<int32_t> words = Words(lights);
    ASSERT_EQ(words[3], demo::StaticLightCount);
    ASSERT_EQ(words.size(), static_cast<size_t>(8 + 4 * demo::StaticLightCount));
    std::vector<V3> heads;
    // The lamp heads are taken as every vertex of piece 3300. FindWorldPiece's pointer minus
    // WorldPieces gives that piece's index into world.meshes.
    const Mesh& posts = World().meshes[static_cast<size_t>(FindWorldPiece(3300) - WorldPieces)];
    for (const Vertex& v : posts.vertices) {
        heads.push_back(v.position);
    }
    for (int32_t k = 0; k < demo::StaticLightCount; ++k) {
        const V3 light = {FloatAt(lights, 8u + 4u * k), FloatAt(lights, 9u + 4u * k),
                          FloatAt(lights, 10u + 4u * k)};
        float nearest = 1e9f;
        for (const V3& p : heads) {
            nearest = std::min(nearest, Length(p - light));
        }
        // Each light must lie within 0.5 m of some post vertex and 4 to 8 m above the ground
        // height at its x and z.
        EXPECT_LT(nearest, 0.5f) << "light " << k;
        const float above = light.y - world::GroundHeight(light.x, light.z);
        EXPECT_GT(above, 4.0f) << "light " << k;
        EXPECT_LT(above, 8.0f) << "light " << k;
    }
}

TEST(WorldAssets, SevenLanternsRingTheParkedBikeEachWithItsLight) {
    // An 8-word header whose word 3 is three times the lantern count, then 12 words per lantern:
    // the position at 0..2, an aim point at 4..6 and a light position at 8..10.
    const Bytes list = MakePlacements();
    const std::vector<int32_t> words = Words(list);
    ASSERT_EQ(words[3], 3 * demo::LanternCount);
    ASSERT_EQ(words.size(), static_cast<size_t>(8 + 12 * demo::LanternCount));
    for (int32_t k = 0; k < demo::LanternCount; ++k) {
        const size_t at = 8u + 12u * k;
        const V3 position = {FloatAt(list, at), FloatAt(list, at + 1), FloatAt(list, at + 2)};
        const V3 aim = {FloatAt(list, at + 4), FloatAt(list, at + 5), FloatAt(list, at + 6)};
        const V3 light = {FloatAt(list, at + 8), FloatAt(list, at + 9), FloatAt(list, at + 10)};
        EXPECT_LT(Length(position - world::ParkedBike), 3.5f);
        EXPECT_LT(Length(aim - world::ParkedBike), 1.0f);
        EXPECT_LT(Length(light - position), 0.3f);
    }
}

// The step from the last pose back to the first is no bigger than the
// largest step between neighbouring poses: the loop has no jump.
TEST(WorldAssets, AnimatedMeshesLoopWithoutAJump) {
    // Lantern mesh 3500 is built with 32 frames and the others with 128. The vertex bytes split
    // evenly into frames of perFrame records, each record 8 words with the position first.
    for (int32_t id : {3500, 3700, 3702, 3800, 3802}) {
        SCOPED_TRACE("mesh " + std::to_string(id));
        const int32_t frames = id == 3500 ? 32 : 128;
        const MeshData mesh = MakeMesh(id, frames, World());
        const size_t perFrame = mesh.vertices.size() / 32 / static_cast<size_t>(frames);
        // step(a, b) is the farthest any vertex moves between poses a and b. Record i of each
        // frame is compared with record i of the other.
        auto step = [&](int32_t a, int32_t b) {
            float largest = 0.0f;
            for (size_t i = 0; i < perFrame; ++i) {
                const size_t ra = (static_cast<size_t>(a) * perFrame + i) * 8;
                const size_t rb = (static_cast<size_t>(b) * perFrame + i) * 8;
                const V3 pa = {FloatAt(mesh.vertices, ra), FloatAt(mesh.vertices, ra + 1),
                               FloatAt(mesh.vertices, ra + 2)};
                const V3 pb = {FloatAt(mesh.vertices, rb), FloatAt(mesh.vertices, rb + 1),
                               FloatAt(mesh.vertices, rb + 2)};
                largest = std::max(largest, Length(pa - pb));
            }
            return largest;
        };
        float largest = 0.0f;
        for (int32_t f = 0; f + 1 < frames; ++f) {
            largest = std::max(largest, step(f, f + 1));
        }
        EXPECT_GT(largest, 0.0f) << "the mesh moves";
        // The wrap-around may exceed the largest step by at most 5%. For example, with a largest
        // step of 0.2 m, the move from the last pose to the first must be at most 0.21 m.
        EXPECT_LE(step(frames - 1, 0), 1.05f * largest);
    }
}

// Two runs of the generator's parts give the same bytes.
TEST(WorldAssets, GeneratorsRepeatByteForByte) {
    // Each generator is called twice with the same inputs, and the whole byte vectors are
    // compared.
    EXPECT_EQ(MakeMesh(3702, 128, World()).vertices, MakeMesh(3702, 128, World()).vertices);
    EXPECT_EQ(MakePath(), MakePath());
    for (int32_t id : {1200, 1201, 1700}) {
        const demo::LoadedTexture& t = demo::FindLoadedTexture(id);
        EXPECT_EQ(MakeTexture(t), MakeTexture(t)) << "texture " << id;
    }
    // A second bake with argument 1 is compared with the shared bake made with 2. The encoded
    // light maps of pieces 1104, 1704 and 2004 must be identical byte for byte.
    const BuiltWorld again = BuildWorld(1);
    for (int32_t id : {1104, 1704, 2004}) {
        EXPECT_EQ(EncodeLightMap(*FindLightMap(again, id)), EncodeLightMap(*FindLightMap(World(), id)))
            << "light map " << id << " baked on one thread and on two";
    }
}

} // namespace
