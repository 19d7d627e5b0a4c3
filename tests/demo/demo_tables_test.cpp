// The demo's tables against the inventory the show was laid out for: the
// render targets, storage buffers and passes with their ids, kinds, sizes and
// formats; the naming scheme that ties the shaders to the tables; the census
// of the whole content; and the header of every packed stream.
#include "animation/transform_track.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "core/gl_api.h"
#include "tools/census/census.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Expected render target ids in exact table order: 116 entries. That count is also what the census
// test expects for render targets.
const int32_t TargetIds[] = {
    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   20,   21,   22,   23,   24,   25,   26,
    27,   40,   41,   42,   43,   50,   51,   52,   60,   61,   62,   70,   71,   90,   200,  201,  202,
    203,  400,  405,  500,  501,  502,  503,  504,  505,  900,  1100, 1101, 1102, 1103, 1104, 1200, 1201,
    1202, 1203, 1204, 1300, 1301, 1302, 1303, 1304, 1400, 1401, 1402, 1403, 1404, 1500, 1501, 1502, 1503,
    1504, 1510, 1700, 1701, 1702, 1703, 1704, 1754, 1804, 1904, 2004, 2104, 2204, 2304, 2404, 2504, 2604,
    2704, 2804, 2904, 3004, 3104, 3200, 3201, 3202, 3203, 3204, 3304, 3404, 3500, 3600, 3700, 3800, 3850,
    3999, 5000, 5001, 5100, 5101, 5102, 5103, 5104, 5105, 5106, 5200, 5201, 6000, 8000,
};

// Expected storage buffer ids in table order: 74 entries. This list holds the no-data buffers
// checked below as well as the ones packed with data.
const int32_t BufferIds[] = {
    1,    10,   20,   21,   900,  901,  1100, 1101, 1200, 1201, 1300, 1301, 1400, 1401, 1500,
    1501, 1600, 1601, 1602, 1604, 1610, 1611, 1700, 1701, 1750, 1751, 1800, 1801, 1900, 1901,
    2000, 2001, 2100, 2101, 2200, 2201, 2300, 2301, 2400, 2401, 2500, 2501, 2600, 2601, 2700,
    2701, 2800, 2801, 2900, 2901, 3000, 3001, 3100, 3101, 3200, 3201, 3300, 3301, 3400, 3401,
    3500, 3501, 3510, 3511, 3600, 3601, 3700, 3701, 3702, 3703, 3800, 3801, 3802, 3803,
};

// Finds a render target by its id with a linear scan of the demo table. If nothing matches, it
// records a non-fatal failure and returns the first entry, so the caller keeps running and reports
// mismatches instead of dereferencing nothing.
const RenderTargetDesc& TargetById(int32_t id) {
    for (const RenderTargetDesc& t : demo::RenderTargetTable) {
        if (t.id == id) {
            return t;
        }
    }
    ADD_FAILURE() << "no render target " << id;
    return demo::RenderTargetTable[0];
}

// Finds a storage buffer by id in the same way as TargetById: a linear scan, a non-fatal failure
// on a miss, and the first table entry as the fallback.
const StorageBufferDesc& BufferById(int32_t id) {
    for (const StorageBufferDesc& b : demo::StorageBufferTable) {
        if (b.id == id) {
            return b;
        }
    }
    ADD_FAILURE() << "no storage buffer " << id;
    return demo::StorageBufferTable[0];
}

// A pass target of 1 or more is a one-based index into the render target table. For example,
// target 1 maps to RenderTargetTable[0], whose id is 2. Values below 1 are the special markers
// (animation-only, compute, screen) and are returned unchanged.
int32_t TargetIdOfPass(const PassDesc& pass) {
    return pass.target >= 1 ? demo::RenderTargetTable[pass.target - 1].id : pass.target;
}

TEST(DemoTables, RenderTargetsAndBuffersHaveTheirIdsInTableOrder) {
    // The sizes are asserted first, so the loop below never reads past the end of the expected-id
    // array.
    ASSERT_EQ(std::size(TargetIds), static_cast<size_t>(demo::RenderTargetCount));
    for (int32_t i = 0; i < demo::RenderTargetCount; ++i) {
        EXPECT_EQ(demo::RenderTargetTable[i].id, TargetIds[i]) << "render target index " << i;
    }
    ASSERT_EQ(std::size(BufferIds), static_cast<size_t>(demo::StorageBufferCount));
    for (int32_t i = 0; i < demo::StorageBufferCount; ++i) {
        EXPECT_EQ(demo::StorageBufferTable[i].id, BufferIds[i]) << "storage buffer index " << i;
    }
}

TEST(DemoTables, RenderRelativeTargetsHaveTheirDivisorsLevelsAndDepth) {
    // One render-relative target as expected: the size divisor, the number of colour textures, and
    // the level and depth bits of its flags.
    struct Case {
        int32_t id;
        int32_t divisor;
        int32_t colourTextures;
        uint32_t flags; // the level and depth flags
    };
    // A target that is drawn one mip level at a time needs both bits; Mipmapped alone only gives
    // it levels.
    constexpr uint32_t Levels = RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel;
    // A depth texture also implies that the target has depth, so both bits are expected together.
    constexpr uint32_t DepthTexture = RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture;
    const Case cases[] = {
        {2, 1, 1, 0},
        {3, 1, 1, 0},
        {4, 1, 1, 0},
        {5, 1, 1, 0},
        {6, 1, 1, Levels},
        {7, 1, 1, Levels | RenderTargetFlags::ReverseLevels},
        {8, 1, 1, Levels},
        {9, 1, 1, Levels | RenderTargetFlags::ReverseLevels},
        {10, 4, 2, 0},
        {11, 4, 1, 0},
        {20, 1, 1, DepthTexture},
        {21, 2, 2, 0},
        {22, 2, 2, 0},
        {23, 1, 4, DepthTexture},
        {24, 2, 4, DepthTexture},
        {25, 1, 1, 0},
        {26, 1, 1, 0},
        {27, 1, 1, 0},
        {43, 1, 1, 0},
        {60, 2, 1, 0},
        {61, 2, 1, 0},
        {62, 1, 1, 0},
        {70, 1, 1, 0},
        {71, 2, 1, 0},
        {200, 1, 1, 0},
        {201, 1, 2, 0},
        {202, 1, 1, 0},
        {203, 1, 1, 0},
        {503, 1, 1, 0},
        {8000, 1, 1, 0},
    };
    // Only these bits are compared. Any other flag a relative target carries is left to the other
    // tests.
    constexpr uint32_t Checked = Levels | RenderTargetFlags::ReverseLevels | DepthTexture;
    for (const Case& c : cases) {
        SCOPED_TRACE("render target " + std::to_string(c.id));
        const RenderTargetDesc& t = TargetById(c.id);
        // A zero width and height is what marks a target as sized from the render size, with
        // sizeDivisor applied, rather than fixed.
        EXPECT_EQ(t.width, 0);
        EXPECT_EQ(t.height, 0);
        EXPECT_EQ(t.sizeDivisor, c.divisor);
        EXPECT_EQ(t.textureCount, c.colourTextures);
        EXPECT_EQ(t.flags & Checked, c.flags);
    }
}

TEST(DemoTables, TargetsHaveTheFormatsTheirTechniquesNeed) {
    struct Case {
        int32_t id;
        std::vector<uint32_t> formats;
    };
    const Case cases[] = {
        {2, {GL_RGBA8}},
        {3, {GL_RGBA16F}},
        {4, {GL_RGBA16F}},
        {5, {GL_RGBA16F}},
        {21, {GL_RGBA16F, GL_RGBA8}},
        {22, {GL_RGBA16F, GL_RGBA8}},
        {23, {GL_RGBA16F, GL_RGBA16F, GL_RGBA8, GL_RGBA8}},
        {27, {GL_RGBA16F}},
        {40, {GL_RGBA16F}},
        {50, {GL_RGBA32F}},
        {51, {GL_RGBA32F}},
        {52, {GL_RGBA32F}},
        {70, {GL_R32F}},
        {71, {GL_R32F}},
        {90, {GL_R32F}},
        {200, {GL_RGBA16F}},
        {201, {GL_RGBA16F, GL_RGBA16F}},
        {202, {GL_RGBA16F}},
        {203, {GL_RGBA16F}},
        {400, {GL_R32F}},
        {405, {GL_RGBA32F}},
        {501, {GL_R11F_G11F_B10F, GL_R11F_G11F_B10F}},
        {502, {GL_R8}},
        {504, {GL_R32F}},
        {505, {GL_RGBA8, GL_RGBA8, GL_RGBA8}},
        {900, {GL_RGBA32F, GL_RGBA32F}},
        {6000, {GL_RGB565}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("render target " + std::to_string(c.id));
        const RenderTargetDesc& t = TargetById(c.id);
        // The count is asserted before imageFormats is indexed, so a target with fewer textures
        // stops this case instead of being read past its formats.
        ASSERT_EQ(t.textureCount, static_cast<int32_t>(c.formats.size()));
        for (size_t k = 0; k < c.formats.size(); ++k) {
            EXPECT_EQ(t.imageFormats[k], c.formats[k]) << "texture " << k;
        }
    }
    // Besides the formats, two targets must sample with nearest minification rather than the
    // table's usual filter.
    EXPECT_EQ(TargetById(23).minFilter, static_cast<uint32_t>(GL_NEAREST));
    EXPECT_EQ(TargetById(5001).minFilter, static_cast<uint32_t>(GL_NEAREST));
}

TEST(DemoTables, FixedSizeTargetsHaveTheirSizesAndFlags) {
    struct Case {
        int32_t id;
        int32_t width, height, depth;
        uint32_t flags;
    };
    constexpr uint32_t Mirrored = RenderTargetFlags::MirroredLayered;
    constexpr uint32_t Mipmapped = RenderTargetFlags::Mipmapped;
    const Case cases[] = {
        {40, 128, 128, 0, 0},
        {41, 256, 256, 0, RenderTargetFlags::HasDepth},
        {42, 256, 256, 0, Mipmapped | RenderTargetFlags::LevelByLevel | Mirrored},
        {50, 2048, 2048, 0, Mipmapped | RenderTargetFlags::HasDepth},
        {51, 2048, 2048, 0, Mipmapped},
        {52, 2048, 2048, 0, Mipmapped},
        {90, 1024, 1024, 6, Mirrored},
        {400, 512, 512, 0, Mirrored},
        {405, 512, 512, 0, Mirrored},
        {500, 256, 1, 0, 0},
        {501, 2048, 2048, 0, 0},
        {502, 2048, 2048, 0, Mipmapped},
        {504, 1, 8192, 0, 0},
        {505, 2048, 2048, 0, Mipmapped},
        {900, 1, 1, 0, 0},
    };
    // Fixed targets are compared on every flag bit, not through a mask, and none of them may carry
    // an image stream.
    for (const Case& c : cases) {
        SCOPED_TRACE("render target " + std::to_string(c.id));
        const RenderTargetDesc& t = TargetById(c.id);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
        EXPECT_EQ(t.depth, c.depth);
        EXPECT_EQ(t.flags, c.flags);
        // A null image stream is what separates a fixed-size target, which is rendered into, from
        // a loaded one.
        EXPECT_EQ(t.imageStream, nullptr);
    }
}

TEST(DemoTables, LoadedTexturesKeepTheirKindsAndFlags) {
    constexpr uint32_t Mipmapped = RenderTargetFlags::Mipmapped;
    constexpr uint32_t Layers = RenderTargetFlags::LayerArray;
    int32_t plain = 0;
    int32_t single = 0;
    for (const RenderTargetDesc& t : demo::RenderTargetTable) {
        // Ids from 1100 to 6000 inclusive are the loaded textures. Skipping the rest leaves 71 of
        // the 116 entries, which is 116 minus the 30 relative and 15 fixed targets.
        if (t.id < 1100 || t.id > 6000) {
            continue;
        }
        SCOPED_TRACE("render target " + std::to_string(t.id));
        ASSERT_NE(t.imageStream, nullptr);
        // The packed size must be the exact pixel byte count, with a depth of 0 counted as one
        // layer. For example, 256 x 256 at 32 bits with depth 0 gives 256*256*1*32/8 = 262144.
        EXPECT_EQ(t.imageSize, t.width * t.height * std::max(t.depth, 1) * t.bitsPerPixel / 8);
        // A texture counts as plain only when its flags are exactly Mipmapped, both wraps repeat
        // and it has no depth. Of those, the 1x1 ones are counted separately as single.
        if (t.flags == Mipmapped && t.wrapS == GL_REPEAT && t.wrapT == GL_REPEAT && t.depth == 0) {
            ++plain;
            single += t.width == 1 && t.height == 1 ? 1 : 0;
        }
    }
    EXPECT_EQ(plain, 53);
    EXPECT_EQ(single, 13);

    // Loaded textures whose layer count or flags differ from the plain kind.
    struct Case {
        int32_t id;
        int32_t depth;
        uint32_t flags;
    };
    const Case cases[] = {
        {1510, 0, Mipmapped | RenderTargetFlags::MirroredLayered},
        {3600, 4, Layers},
        {3700, 0, Mipmapped},
        {3800, 0, Mipmapped},
        {3850, 73, 0},
        {5000, 3, Layers | Mipmapped},
        {5001, 24, Layers},
        {5102, 6, Layers},
        {5200, 2, Layers | Mipmapped},
        {6000, 244, Mipmapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("render target " + std::to_string(c.id));
        const RenderTargetDesc& t = TargetById(c.id);
        EXPECT_EQ(t.depth, c.depth);
        EXPECT_EQ(t.flags, c.flags);
    }
    // The small array keeps its size exactly.
    EXPECT_EQ(TargetById(3600).width, 178);
    EXPECT_EQ(TargetById(3600).height, 92);
}

TEST(DemoTables, StorageBuffersHaveTheirFixedSizes) {
    struct Case {
        int32_t id;
        int32_t size;
        bool data;
    };
    // The eight buffers without data are exactly the 74 minus 66 with data that the census counts.
    // The last three entries carry packed data.
    const Case cases[] = {
        {1, 1088, false},      {10, 64, false},   {20, 67108864, false}, {21, 536870912, false},
        {900, 4, false},       {1602, 4, false},  {3510, 4, false},      {3600, 4, false},
        {1100, 4993664, true}, {1610, 128, true}, {1611, 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("storage buffer " + std::to_string(c.id));
        const StorageBufferDesc& b = BufferById(c.id);
        EXPECT_EQ(b.size, c.size);
        EXPECT_EQ(b.dataStream != nullptr, c.data);
        // A buffer with data starts full, so its initial size equals its size. A buffer without
        // data has an initial size of 0.
        EXPECT_EQ(b.initialSize, c.data ? c.size : 0);
    }
    // 1100 is the largest buffer with data, 1611 the smallest.
    for (const StorageBufferDesc& b : demo::StorageBufferTable) {
        // Every buffer with data must fall between the two extremes pinned above.
        if (b.dataStream != nullptr) {
            EXPECT_LE(b.size, 4993664) << "buffer " << b.id;
            EXPECT_GE(b.size, 36) << "buffer " << b.id;
        }
    }
}

TEST(DemoTables, PassesAreLaidOutAsTheShowNeeds) {
    const PassDesc* passes = demo::PassTable;
    // Passes 0 and 62 only run animation. Together with the five compute and five screen passes
    // below, they leave 72 of the 84 passes drawing into render targets.
    EXPECT_EQ(passes[0].target, AnimationOnlyTarget);
    EXPECT_EQ(passes[62].target, AnimationOnlyTarget);
    for (int32_t p : {1, 2, 18, 59, 60}) {
        EXPECT_EQ(passes[p].target, ComputeTarget) << "pass " << p;
    }
    // Passes 3 to 7 fill the precomputed targets in this order. For example, pass 5 maps to
    // precomputeTargets[2], which is 502.
    const int32_t precomputeTargets[] = {500, 501, 502, 504, 505};
    for (int32_t p = 3; p <= 7; ++p) {
        EXPECT_EQ(TargetIdOfPass(passes[p]), precomputeTargets[p - 3]) << "pass " << p;
    }
    EXPECT_EQ(TargetIdOfPass(passes[8]), 90);
    // The pass into the six-layer target 90 plays no clips.
    EXPECT_EQ(passes[8].clipCount, 0);
    EXPECT_EQ(TargetIdOfPass(passes[9]), 40);
    EXPECT_EQ(TargetIdOfPass(passes[10]), 27);
    for (int32_t p = 11; p <= 15; ++p) {
        EXPECT_EQ(TargetIdOfPass(passes[p]), 50) << "pass " << p;
    }
    EXPECT_EQ(TargetIdOfPass(passes[16]), 51);
    EXPECT_EQ(TargetIdOfPass(passes[17]), 52);
    // Passes 19 to 47 all draw into target 23, which has four colour textures and a depth texture.
    // Only the first of them is required to clear it.
    for (int32_t p = 19; p <= 47; ++p) {
        EXPECT_EQ(TargetIdOfPass(passes[p]), 23) << "pass " << p;
    }
    EXPECT_NE(passes[19].clearTarget, 0);
    EXPECT_EQ(TargetIdOfPass(passes[61]), 20);
    for (int32_t p = 79; p <= 83; ++p) {
        EXPECT_EQ(passes[p].target, ScreenTarget) << "pass " << p;
    }
    // The first screen pass clears the screen before the four that follow draw over it.
    EXPECT_NE(passes[79].clearTarget, 0);
    // Render-target passes in 63..78 draw one clip each at most until the
    // whole chain is in place; none of them is compute or screen.
    for (int32_t p = 63; p <= 78; ++p) {
        // A target of at least 1 rules out every special marker, because all of them are below 1.
        EXPECT_GE(passes[p].target, 1) << "pass " << p;
        EXPECT_LE(passes[p].clipCount, 1) << "pass " << p;
    }
}

TEST(DemoTables, TheCameraFollowsItsSchedule) {
    struct Case {
        // Expected start tick, length in ticks and key count of each camera clip.
        int32_t start, duration, keys;
    };
    // The clips do not tile the timeline. For example, clip 1 ends at 1536+1920 = 3456, but clip 2
    // starts at 5376.
    const Case schedule[] = {
        {0, 1536, 6},    {1536, 1920, 49}, {5376, 288, 64},  {5664, 384, 13},
        {6048, 1633, 3}, {7675, 5380, 9},  {13056, 3072, 1},
    };
    const PassDesc& camera = demo::PassTable[0];
    // The count is asserted so the loop never indexes camera.clips beyond the clips the pass has.
    ASSERT_EQ(camera.clipCount, 7);
    for (int32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE("camera clip " + std::to_string(k));
        const ClipDesc& clip = camera.clips[k];
        EXPECT_EQ(clip.startTick, schedule[k].start);
        EXPECT_EQ(clip.durationTicks, schedule[k].duration);
        ASSERT_NE(clip.clipData, nullptr);
        // The camera pass moves a transform only, so its clips carry no effect, and each must have
        // a track.
        EXPECT_EQ(clip.clipData->effect, nullptr);
        ASSERT_NE(clip.clipData->transformTrack, nullptr);
        EXPECT_EQ(clip.clipData->transformTrack->keyCount, schedule[k].keys);
    }
    // Keys every 6 ticks through the impact, two keys at tick 0 on the climb.
    const TransformTrack& impact = *camera.clips[2].clipData->transformTrack;
    for (int32_t i = 1; i < impact.keyCount; ++i) {
        // Each interval between consecutive keys must be exactly 6 ticks. For example, with 64
        // keys the last key lands at tick 63*6 = 378 after the first.
        EXPECT_EQ(impact.keys[i].tick - impact.keys[i - 1].tick, 6);
    }
    const TransformTrack& climb = *camera.clips[3].clipData->transformTrack;
    EXPECT_EQ(climb.keys[0].tick, 0);
    EXPECT_EQ(climb.keys[1].tick, 0);
    // The echo of the ride in pass 46 starts where the ride starts.
    const PassDesc& echo = demo::PassTable[46];
    ASSERT_EQ(echo.clipCount, 1);
    EXPECT_EQ(echo.clips[0].startTick, 7680);
    EXPECT_EQ(echo.clips[0].durationTicks, 5376);
    const TransformTrack& echoPath = *echo.clips[0].clipData->transformTrack;
    const TransformTrack& ride = *camera.clips[5].clipData->transformTrack;
    // The echo path has only 5 keys, against the ride's 9.
    EXPECT_EQ(echoPath.keyCount, 5);
    // The first positions are compared byte for byte rather than as floats, so they must be
    // bit-identical.
    EXPECT_EQ(std::memcmp(&echoPath.keys[0].position, &ride.keys[0].position, sizeof(Float4)), 0);
}

// The text of a name blob entry, or "" for an absent one.
std::string Name(const char* blob, int32_t offset) {
    // A negative offset means the entry is absent; for example, -1 is used below for a missing
    // alternate name. Otherwise the name is read as a NUL-terminated string starting at the
    // offset.
    return offset >= 0 ? std::string(blob + offset) : std::string();
}

TEST(DemoTables, EveryBindingNamesItsTargetOrBufferByTheNamingScheme) {
    const ContentTables content = DemoContent();
    for (int32_t i = 0; i < content.effectCount; ++i) {
        const EffectDesc& e = *content.effectTable[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        for (int32_t s = 0; s < e.samplerBindingCount; ++s) {
            const SamplerBinding& b = e.samplerBindings[s];
            ASSERT_GE(b.renderTarget, 0);
            ASSERT_LT(b.renderTarget, content.renderTargetCount);
            // A binding names its target as "fbo" followed by the target id. The id is read
            // through the binding's index into the target table.
            const std::string plain = "fbo" + std::to_string(content.renderTargets[b.renderTarget].id);
            // Texture 0 is reachable under both "fbo<id>" and "fbo<id>a". Texture k above 0 is
            // named with the letter 'a'+k, so for target 23, texture 2 is "fbo23c" and has no
            // alternate.
            if (b.textureIndex == 0) {
                EXPECT_EQ(Name(content.samplerNameBlob, b.nameOffset), plain);
                EXPECT_EQ(Name(content.samplerNameBlob, b.alternateNameOffset), plain + "a");
            } else {
                EXPECT_EQ(Name(content.samplerNameBlob, b.nameOffset),
                          plain + static_cast<char>('a' + b.textureIndex));
                EXPECT_EQ(b.alternateNameOffset, -1);
            }
        }
        // Storage blocks follow the same scheme with "ssbo" and the buffer id, and have no
        // alternate names.
        for (int32_t k = 0; k < e.storageBlockBindingCount; ++k) {
            const StorageBlockBinding& b = e.storageBlockBindings[k];
            ASSERT_GE(b.storageBuffer, 0);
            ASSERT_LT(b.storageBuffer, content.storageBufferCount);
            EXPECT_EQ(Name(content.storageBlockNameBlob, b.nameOffset),
                      "ssbo" + std::to_string(content.storageBuffers[b.storageBuffer].id));
        }
    }
}

// GL leaves a draw undefined while the texture it renders into is bound for
// sampling. Only a level-by-level pass samples its own target, and the frame
// renderer hides the level being drawn from it.
TEST(DemoTables, NoPassSamplesTheTargetItDrawsIntoButALevelByLevelOne) {
    const ContentTables content = DemoContent();
    int32_t levelByLevel = 0;
    for (int32_t p = 0; p < content.passCount; ++p) {
        const PassDesc& pass = content.passes[p];
        // Compute, screen and animation-only passes have no table target that could be sampled, so
        // they are skipped.
        if (pass.target < 1) {
            continue;
        }
        const RenderTargetDesc& target = content.renderTargets[pass.target - 1];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipData* data = pass.clips[c].clipData;
            // Clips without data or without an effect bind no samplers and cannot sample anything.
            if (data == nullptr || data->effect == nullptr) {
                continue;
            }
            const EffectDesc& e = *data->effect;
            for (int32_t s = 0; s < e.samplerBindingCount; ++s) {
                // A binding holds a zero-based table index while the pass holds a one-based one,
                // hence the minus 1.
                if (e.samplerBindings[s].renderTarget != pass.target - 1) {
                    continue;
                }
                EXPECT_TRUE(IsLevelByLevel(target)) << "pass " << p << " clip " << c << " samples target "
                                                    << target.id << ", which it draws into";
                levelByLevel += IsLevelByLevel(target) ? 1 : 0;
            }
        }
    }
    // Exactly two self-sampling bindings are expected, both on level-by-level targets.
    EXPECT_EQ(levelByLevel, 2) << "the glow pyramid going down and coming up";
}

TEST(DemoTables, TheSamplerBlobHoldsPlainAndANamesThenLetteredOnes) {
    const ContentTables content = DemoContent();
    std::vector<std::string> names;
    // The blob is a run of NUL-terminated names, walked from byte 1. Each step moves past the name
    // and its terminator, and the walk stops at the first empty entry.
    for (const char* p = content.samplerNameBlob + 1; *p != '\0'; p += std::strlen(p) + 1) {
        names.emplace_back(p);
    }
    ASSERT_FALSE(names.empty());
    std::set<int32_t> ids;
    // The index moves by groups: a plain name, its "a" twin, then any lettered names that share
    // the plain name as their prefix.
    for (size_t i = 0; i < names.size();) {
        const std::string& plain = names[i];
        ASSERT_EQ(plain.rfind("fbo", 0), 0u) << plain;
        // A plain name ends in a digit of the id, which tells it apart from the lettered names
        // that end in a letter.
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(plain.back())))
            << plain << " should be a plain name";
        ASSERT_LT(i + 1, names.size());
        EXPECT_EQ(names[i + 1], plain + "a");
        // Skipping the three characters of "fbo" leaves the target id. Each id must head only one
        // group and must name a target that has textures.
        const int32_t id = std::stoi(plain.substr(3));
        EXPECT_TRUE(ids.insert(id).second) << "fbo" << id << " twice";
        EXPECT_NE(TargetById(id).textureCount, 0);
        i += 2;
        // Then the other textures a source reads, in letter order.
        char previous = 'a';
        // A lettered name for this target is exactly one character longer than the plain name and
        // starts with it. The first name that fails this starts the next group.
        while (i < names.size() && names[i].size() == plain.size() + 1 && names[i].rfind(plain, 0) == 0) {
            const char letter = names[i].back();
            // Letters must rise strictly after 'a' and never go past 'e'. The letter index is also
            // bounded by the target's texture count.
            EXPECT_GT(letter, previous) << names[i];
            EXPECT_LE(letter, 'e') << names[i];
            EXPECT_LT(letter - 'a', TargetById(id).textureCount + 1) << names[i];
            previous = letter;
            ++i;
        }
    }
    // The storage blocks are named after buffers, each once.
    std::set<std::string> blocks;
    // The storage block blob is walked the same way as the sampler blob. Skipping the four
    // characters of "ssbo" gives the buffer id, which must be found in the table.
    for (const char* p = content.storageBlockNameBlob + 1; *p != '\0'; p += std::strlen(p) + 1) {
        EXPECT_TRUE(blocks.insert(p).second) << p;
        EXPECT_EQ(BufferById(std::stoi(std::string(p).substr(4))).id, std::stoi(std::string(p).substr(4)));
    }
}

// Each stream's header states exactly the size its table entry gives.
TEST(DemoTables, EveryStreamHeaderStatesItsEntrysSize) {
    // Every stream carries its unpacked size as 8 bytes starting at byte 5. They are copied out
    // with memcpy rather than read through a cast pointer, so the unaligned offset is never
    // dereferenced as a uint64_t.
    auto headerSize = [](const uint8_t* stream) {
        uint64_t size = 0;
        std::memcpy(&size, stream + 5, sizeof size);
        return size;
    };
    for (const RenderTargetDesc& t : demo::RenderTargetTable) {
        if (t.imageStream != nullptr) {
            EXPECT_EQ(headerSize(t.imageStream), static_cast<uint64_t>(t.imageSize)) << "target " << t.id;
            // Each stream must also open with the same first byte.
            EXPECT_EQ(t.imageStream[0], 0x5D) << "target " << t.id;
        }
    }
    for (const StorageBufferDesc& b : demo::StorageBufferTable) {
        if (b.dataStream != nullptr) {
            EXPECT_EQ(headerSize(b.dataStream), static_cast<uint64_t>(b.initialSize)) << "buffer " << b.id;
            EXPECT_EQ(b.dataStream[0], 0x5D) << "buffer " << b.id;
        }
    }
    // The soundtrack stream is checked against a fixed unpacked size, because it has no table
    // entry to compare with.
    ASSERT_NE(Content.soundtrackStream, nullptr);
    EXPECT_EQ(headerSize(Content.soundtrackStream), 39393212u);
}

TEST(DemoTables, TheCensusMatchesTheInventory) {
    const ContentCensus c = TakeCensus(Content);
    // 30 relative plus 15 fixed plus 71 loaded targets give the 116 entries.
    EXPECT_EQ(c.renderTargets, 116);
    EXPECT_EQ(c.relativeTargets, 30);
    EXPECT_EQ(c.fixedTargets, 15);
    EXPECT_EQ(c.loadedTargets, 71);
    EXPECT_EQ(c.storageBuffers, 74);
    // There are 138 streams: 71 loaded images, 66 buffers with data and the soundtrack.
    EXPECT_EQ(c.buffersWithData, 66);
    // 2 animation-only, 5 compute, 5 screen and 72 render-target passes add up to 84.
    EXPECT_EQ(c.passes, 84);
    EXPECT_EQ(c.animationOnlyPasses, 2);
    EXPECT_EQ(c.computePasses, 5);
    EXPECT_EQ(c.screenPasses, 5);
    EXPECT_EQ(c.renderTargetPasses, 72);
    EXPECT_EQ(c.distinctPassTargets, 37);
    EXPECT_EQ(c.clearingPasses, 17);
    EXPECT_EQ(c.streams, 138);
    EXPECT_EQ(c.effects, 111);
    EXPECT_EQ(c.drawEffects, 105);
    EXPECT_EQ(c.computeEffects, 6);
    EXPECT_EQ(c.clips, 165);
    // The clips' data, and the variants no pass plays.
    EXPECT_EQ(c.clipData, 138);
    // Of the 138 clip data, only 128 are reached from a pass; the remaining 10 are variants that
    // no pass plays.
    EXPECT_EQ(c.referencedClipData, 128);
    EXPECT_EQ(c.imageBindings, 0);
    // These two checks hold for any content, not just this one: effect kinds must add up to the
    // total, and shader sources must add up to the distinct sources of the three stages.
    EXPECT_EQ(c.effects, c.drawEffects + c.computeEffects);
    EXPECT_EQ(c.shaderSources,
              c.distinctVertexSources + c.distinctFragmentSources + c.distinctComputeSources);
    // Budgets: packed content without the soundtrack within 64 MiB, decoded
    // textures within 256 MiB.
    EXPECT_LE(c.packedBytes - *Content.soundtrackPackedSize, 64ll << 20);
    EXPECT_LE(c.decodedTextureBytes, 256ll << 20);
    // The formatted census is printed to standard output so the test log shows the figures,
    // whether the checks above pass or fail.
    std::puts(FormatCensus(c).c_str());
}

} // namespace
