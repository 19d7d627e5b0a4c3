// The frame renderer on fixture contents: targets, levels, clears, uniforms,
// bindings, run-once, mipmaps and the precomputation frame, all read back
// from what the GPU wrote.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "animation/camera.h"
#include "animation/uniform_track.h"
#include "app/display.h"
#include "app/loading_screen.h"
#include "audio/playback_clock.h"
#include "content/common/effect_rows.h"
#include "core/content_tables.h"
#include "core/gl_entry_points.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "effects/build_effect.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/blob_builder.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "timeline/render_frame.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Writes what the engine sent: (resolution, mipMapLevel, tc.z).
const char* const ProbeFragment = "#version 430\nlayout(location=0) out vec4 o;uniform vec2 "
                                  "resolution;uniform int mipMapLevel;uniform vec3 tc;"
                                  "void main(){o=vec4(resolution,float(mipMapLevel),tc.z);}";

// Appends (tc, frameNumber) and (resolution, e1, deltaTime) to ssbo5 per dispatch.
const char* const ProbeCompute =
    "#version 430\nlayout(local_size_x=1) in;layout(std430) buffer ssbo5{uint n;uint p0;uint p1;uint p2;"
    "vec4 r[];};uniform vec3 tc;uniform vec2 resolution;uniform float frameNumber;uniform float e1;"
    "uniform float deltaTime;void main(){uint i=atomicAdd(n,1u);r[2u*i]=vec4(tc,frameNumber);"
    "r[2u*i+1u]=vec4(resolution,e1,deltaTime);}";

// Adds 1 to the red channel of every pixel it covers (with additive blending).
const char* const CountFragment =
    "#version 430\nlayout(location=0) out vec4 o;void main(){o=vec4(1.0,0.0,0.0,1.0);}";

// Reads texture 0 of a target through the lettered name only.
const char* const SampleFragment =
    "#version 430\nin vec2 T;layout(location=0) out vec4 o;uniform sampler2D fbo23a;uniform sampler2D fbo9;"
    "void main(){o=texture(fbo23a,T)+vec4(0.0,0.5*texture(fbo9,T).r,0.0,0.0);}";

// At pixel (0, 0) only: how many draws took the probe's counter before this one.
const char* const OrderFragment =
    "#version 430\nlayout(location=0) out vec4 o;layout(std430) buffer ssbo5{uint n;uint p0;uint p1;uint p2;"
    "vec4 r[];};void main(){float order=-1.0;if(all(lessThan(gl_FragCoord.xy,vec2(1.0))))"
    "order=float(atomicAdd(n,1u));o=vec4(order);}";

// Keeps (resolution, mipMapLevel, tc.z) in the probe's first record.
const char* const ScreenProbeFragment =
    "#version 430\nlayout(location=0) out vec4 o;layout(std430) buffer ssbo5{uint n;uint p0;uint p1;uint p2;"
    "vec4 r[];};uniform vec2 resolution;uniform int mipMapLevel;uniform vec3 tc;"
    "void main(){r[0]=vec4(resolution,float(mipMapLevel),tc.z);o=vec4(1.0);}";

// Writes the animated uniform e1.
const char* const E1Fragment =
    "#version 430\nlayout(location=0) out vec4 o;uniform float e1;void main(){o=vec4(e1);}";

// Red from a sampler no binding names, green from the named one.
const char* const LooseSamplerFragment =
    "#version 430\nlayout(location=0) out vec4 o;uniform sampler2D loose;uniform sampler2D fbo9;"
    "void main(){o=vec4(texture(loose,vec2(0.5)).r,texture(fbo9,vec2(0.5)).g,0.0,1.0);}";

// The depth texture of a volume target, read as plain depth.
const char* const DepthSampleFragment = "#version 430\nlayout(location=0) out vec4 o;uniform sampler2D fbo7d;"
                                        "void main(){o=vec4(texture(fbo7d,vec2(0.5)).r);}";

// One RGBA32F colour texture: bitsPerPixel 128 is four 32-bit floats, and nearest filtering makes
// sampled values equal to the stored texels, which the tests compare exactly.
RenderTargetDesc FloatTarget(int32_t width, int32_t height, uint32_t flags) {
    RenderTargetDesc t{};
    t.width = width;
    t.height = height;
    t.flags = flags;
    t.textureCount = 1;
    t.imageFormats[0] = GL_RGBA32F;
    t.internalFormats[0] = GL_RGBA32F;
    t.pixelFormats[0] = GL_RGBA;
    t.pixelTypes[0] = GL_FLOAT;
    t.bitsPerPixel = 128;
    t.wrapS = t.wrapT = t.wrapR = GL_CLAMP_TO_EDGE;
    // Flag bit 0x02 selects a mipmap minification filter, so levels above 0 can be sampled;
    // without it only level 0 is read.
    t.minFilter = (flags & 0x02) != 0 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    t.magFilter = GL_NEAREST;
    return t;
}

// A full-screen draw that adds what it writes when it blends.
EffectDesc DrawEffect(int32_t vertex, int32_t fragment, uint32_t flags) {
    // WriteColour is always added. Whether the ONE, ONE factors actually sum into the target
    // depends on Blend being in flags, which the counting tests pass.
    EffectDesc e = Draw(vertex, fragment, flags | WriteColour, -1, 1, GL_LESS);
    e.blendSrcFactor = GL_ONE;
    e.blendDstFactor = GL_ONE;
    return e;
}

// One fixture content: tables kept alive in deques so pointers stay valid.
class RenderFrameTest : public GlTest {
  protected:
    // Each test starts from reset global state: the fake platform, settings for the headless
    // window, GL state, the loading bar, the camera and the playback clock.
    void SetUp() override {
        GlTest::SetUp();
        ResetFakePlatform();
        Settings = DeriveRenderSettings({HeadlessWindowWidth, HeadlessWindowHeight, 60, false, 0, 4});
        SetDefaultGlState();
        BuildLoadingBar();
        Camera = InitialCameraState;
        PlaybackClock = PlaybackClockState{};
        // vertex is the blob offset of the full-screen triangle shader that every DrawEffect in
        // this fixture uses.
        vertex = shaders.Add(FullScreenTriangleVertexSource);
    }

    int32_t AddEffect(const EffectDesc& e) {
        // A deque keeps earlier elements at their addresses on push_back, so pointers taken into
        // effects stay valid while tests add more; the return value is the new effect's index.
        effects.push_back(e);
        return static_cast<int32_t>(effects.size()) - 1;
    }

    // A pass with the given clips (start, duration, effect index or -1 for none).
    void AddPass(int32_t target, int32_t clear,
                 std::vector<std::pair<std::pair<int32_t, int32_t>, int32_t>> spec) {
        // Each pass owns a clip vector inside the clipLists deque, so the pointer its PassDesc
        // keeps is not moved by later passes.
        std::vector<ClipDesc>& list = clipLists.emplace_back();
        for (const auto& [range, effect] : spec) {
            ClipData& data = clipData.emplace_back();
            data = ClipData{};
            // A negative index leaves the clip without an effect.
            data.effect = effect >= 0 ? &effects[static_cast<size_t>(effect)] : nullptr;
            // Clips of effects with uniform bindings all share the fixture's e1Track and remap, so
            // the keys a test writes into e1Keys animate every such clip.
            if (effect >= 0 && effects[static_cast<size_t>(effect)].uniformBindingCount > 0) {
                data.uniformTracks = &e1Track;
                data.uniformTrackCount = 1;
                data.trackRemap = remap;
                data.trackRemapCount = 2;
            }
            ClipDesc clip{};
            clip.startTick = range.first;
            clip.durationTicks = range.second;
            clip.clipData = &data;
            list.push_back(clip);
        }
        // An empty clip list gives a null pointer and a count of 0, the form used by the
        // clear-only passes.
        passes.push_back(PassDesc{
            target, clear, list.empty() ? nullptr : list.data(), static_cast<int32_t>(list.size()), {}});
    }

    // A pass with clips made by the test, e.g. around a shared ClipData.
    void AddClipPass(int32_t target, int32_t clear, std::vector<ClipDesc> clips) {
        // The test's clips are moved into the deque, and the ClipData pointers they carry must
        // outlive Build and every frame.
        std::vector<ClipDesc>& list = clipLists.emplace_back(std::move(clips));
        passes.push_back(PassDesc{
            target, clear, list.empty() ? nullptr : list.data(), static_cast<int32_t>(list.size()), {}});
    }

    // Installs the tables as Content and builds every resource and effect.
    void Build() {
        // The pointer tables are rebuilt from the deques on each call, so they list every effect
        // and clip data added so far.
        effectPointers.clear();
        for (EffectDesc& e : effects) {
            effectPointers.push_back(&e);
        }
        clipDataPointers.clear();
        for (ClipData& d : clipData) {
            clipDataPointers.push_back(&d);
        }
        // One run-once slot per pass, all null before the first frame.
        runOnce.assign(passes.size(), nullptr);
        ContentTables c{};
        c.renderTargets = targets.data();
        c.renderTargetCount = static_cast<int32_t>(targets.size());
        c.storageBuffers = buffers.data();
        c.storageBufferCount = static_cast<int32_t>(buffers.size());
        c.effectTable = effectPointers.data();
        c.effectCount = static_cast<int32_t>(effectPointers.size());
        c.passes = passes.data();
        c.passCount = static_cast<int32_t>(passes.size());
        c.runOnceMemory = runOnce.data();
        c.clipDataList = clipDataPointers.data();
        c.clipDataCount = static_cast<int32_t>(clipDataPointers.size());
        c.shaderSourceBlob = shaders.bytes.c_str();
        c.samplerNameBlob = samplerNames.bytes.c_str();
        c.storageBlockNameBlob = blockNames.bytes.c_str();
        // Content is the global read by the build and frame functions, so it is set before any of
        // them runs.
        Content = c;
        for (int32_t i = 0; i < c.renderTargetCount; ++i) {
            BuildRenderTarget(i);
        }
        for (int32_t k = 0; k < c.storageBufferCount; ++k) {
            BuildStorageBuffer(k);
        }
        for (int32_t j = 0; j < c.effectCount; ++j) {
            // A true result from BuildEffect fails the test; as a fatal assertion inside a helper,
            // it only returns from Build.
            ASSERT_FALSE(BuildEffect(j, ShowLoadingFrames));
        }
    }

    void Frame(double ticks, double seconds = 0.0) {
        // Only ticks and seconds change; deltaSeconds and frameCounter keep whatever the test or
        // earlier frames left.
        PlaybackClock.ticks = ticks;
        PlaybackClock.seconds = seconds;
        RenderFrame();
    }

    // RGBA32F texels of a level of a 2D target.
    static std::vector<float> Level(const RenderTargetDesc& t, int32_t level) {
        // A level's size halves per level down to a floor of 1, e.g. 256 x 128 at level 8 is 1 x
        // 1; each texel is read as four floats.
        const int32_t w = std::max(1, t.width >> level);
        const int32_t h = std::max(1, t.height >> level);
        std::vector<float> texels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // Leaves the target's texture bound on the active unit.
        glBindTexture(GL_TEXTURE_2D, t.textures[0]);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, texels.data());
        return texels;
    }

    std::vector<float> ProbeRecords() {
        // 4 header floats (n and three pads) plus 16 records of 8 floats, two vec4 per dispatch,
        // so record i starts at 4 + 8 * i; buffers[0] must be the probe buffer.
        std::vector<float> data(4 + 8 * 16);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffers[0].buffer);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                           data.data());
        return data;
    }

    void AddProbeBuffer() {
        StorageBufferDesc b{};
        b.id = 5;
        // 16 header bytes plus 32 vec4 of 16 bytes is 528 bytes, exactly the 132 floats
        // ProbeRecords reads; id 5 and the name ssbo5 match the probe shaders' block.
        b.size = 16 + 32 * 16;
        buffers.push_back(b);
        probeBlock = blockNames.Add("ssbo5");
    }

    // A draw effect that also binds the probe buffer.
    EffectDesc WithProbeBlock(EffectDesc e) {
        // probeBlocks is a deque, so the address taken from back() survives later bindings.
        probeBlocks.push_back(StorageBlockBinding{0, probeBlock, 0, 0});
        e.storageBlockBindings = &probeBlocks.back();
        e.storageBlockBindingCount = 1;
        return e;
    }

    EffectDesc ProbeComputeEffect() {
        EffectDesc e = Compute(shaders.Add(ProbeCompute), 0, 1);
        probeBlocks.push_back(StorageBlockBinding{0, probeBlock, 0, 0});
        e.storageBlockBindings = &probeBlocks.back();
        e.storageBlockBindingCount = 1;
        // Every probe compute effect points at this one fixture binding; its count of 1 makes
        // AddPass attach e1Track to the effect's clips.
        e1Binding = UniformBinding{nullptr, 1, 0, "e1", nullptr, -1, -1};
        e.uniformBindings = &e1Binding;
        e.uniformBindingCount = 1;
        return e;
    }

    BlobBuilder shaders, samplerNames, blockNames;
    int32_t vertex = 0;
    // Stays -1 until AddProbeBuffer adds the block name.
    int32_t probeBlock = -1;
    std::vector<RenderTargetDesc> targets;
    std::vector<StorageBufferDesc> buffers;
    // Effects, clip data, clip lists and probe bindings live in deques because the content tables
    // hold their addresses.
    std::deque<EffectDesc> effects;
    std::vector<EffectDesc*> effectPointers;
    std::deque<ClipData> clipData;
    std::vector<ClipData*> clipDataPointers;
    std::deque<std::vector<ClipDesc>> clipLists;
    std::vector<PassDesc> passes;
    // Run-once memory: one clip pointer per pass, reset to null by Build.
    std::vector<const ClipDesc*> runOnce;
    std::deque<StorageBlockBinding> probeBlocks;
    UniformBinding e1Binding{};
    // Keys for e1Track, empty until a test fills them, as the compute clock test does.
    ScalarKey e1Keys[2] = {};
    UniformTrack e1Track{};
    int32_t remap[2] = {-1, 0};
};

TEST_F(RenderFrameTest, VisitsEveryLevelUpwardsOrDownwardsWithItsSizeAndLevel) {
    targets.push_back(FloatTarget(256, 256, 0x0A));        // level by level, maxLevel 8
    targets.push_back(FloatTarget(256, 128, 0x0A | 0x10)); // reversed, maxLevel 7
    targets.push_back(FloatTarget(1, 1, 0));
    // Pass targets count from 1 into targets, so passes 1 to 3 draw into targets[0] to targets[2];
    // 0 is the screen.
    const int32_t probe = AddEffect(DrawEffect(vertex, shaders.Add(ProbeFragment), 0));
    AddPass(1, 0, {{{0, 100}, probe}});
    AddPass(2, 0, {{{0, 100}, probe}});
    AddPass(3, 0, {{{10, 100}, probe}});
    Build();
    // maxLevel follows the smaller side: log2(256) = 8 for the square target and log2(128) = 7 for
    // 256 x 128.
    EXPECT_EQ(targets[0].maxLevel, 8);
    EXPECT_EQ(targets[1].maxLevel, 7);

    // At tick 30 the first two clips, which start at 0, have 30 local ticks; the third, which
    // starts at 10, has 20.
    Frame(30.0);
    for (int target = 0; target < 2; ++target) {
        const RenderTargetDesc& t = targets[static_cast<size_t>(target)];
        for (int32_t level = 0; level <= t.maxLevel; ++level) {
            SCOPED_TRACE(testing::Message() << "target " << target << " level " << level);
            const std::vector<float> texels = Level(t, level);
            // Each level reports its own size as resolution, e.g. 256 x 128 at level 3 gives 32 x
            // 16.
            EXPECT_EQ(texels[0], static_cast<float>(std::max(1, t.width >> level)));
            EXPECT_EQ(texels[1], static_cast<float>(std::max(1, t.height >> level)));
            EXPECT_EQ(texels[2], static_cast<float>(level));
            EXPECT_EQ(texels[3], 30.0f) << "tc.z is the clip-local ticks";
        }
    }
    const std::vector<float> single = Level(targets[2], 0);
    EXPECT_EQ(single[0], 1.0f);
    EXPECT_EQ(single[1], 1.0f);
    EXPECT_EQ(single[3], 20.0f);
    // The frame ends with the default framebuffer bound again.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(RenderFrameTest, ComputePassesSeeAZeroViewportTheViewportSizeAndTheClock) {
    AddProbeBuffer();
    const int32_t compute = AddEffect(ProbeComputeEffect());
    const int32_t drawOnly = AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), 0));
    // A pass with target -2 and clear 1 holds the compute clip and a draw clip; only the compute
    // effect appends records.
    AddPass(-2, 1, {{{0, 1000}, compute}, {{0, 1000}, drawOnly}});
    // e1 runs from key value 0 at tick 0 to 255 at tick 100, read back as 0 to 1, so it is 0.5 at
    // tick 50.
    e1Keys[0] = ScalarKey{0, 0, 1, {}};
    e1Keys[1] = ScalarKey{100, 255, 1, {}};
    e1Track.keys = e1Keys;
    e1Track.keyCount = 2;
    Build();

    // One precomputation frame, then three playback frames at ticks 0, 50 and 100 with a fixed
    // 0.25 s delta.
    SetPrecomputationClock();
    RenderFrame();
    ResetClockForPlayback();
    PlaybackClock.deltaSeconds = 0.25;
    Frame(0.0);
    Frame(50.0, 0.5);
    Frame(100.0, 1.0);

    // After the frame the viewport is 0 x 0, yet the records below show 640 x 360 as resolution.
    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    EXPECT_EQ(viewport[3], 0);
    const std::vector<float> r = ProbeRecords();
    uint32_t count = 0;
    std::memcpy(&count, r.data(), sizeof count);
    // The precomputation frame draws no clip that lacks PrecomputeOnly.
    ASSERT_EQ(count, 3u);
    // Each record is (tc.xyz, frameNumber, resolution, e1, deltaTime). tc holds seconds, ticks and
    // clip-local ticks, e.g. (0.5, 50, 50) at tick 50, and frameNumber counts 0, 1, 2 over the
    // playback frames.
    const float expected[3][8] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 640.0f, 360.0f, 0.0f, 0.25f},
        {0.5f, 50.0f, 50.0f, 1.0f, 640.0f, 360.0f, 0.5f, 0.25f},
        {1.0f, 100.0f, 100.0f, 2.0f, 640.0f, 360.0f, 1.0f, 0.25f},
    };
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 8; ++k) {
            // A small tolerance absorbs float rounding of e1 between the key values.
            EXPECT_NEAR(r[4 + 8 * i + k], expected[i][k], 1e-5f) << "record " << i << " component " << k;
        }
    }
    // Three playback frames leave frameCounter at 3, because ResetClockForPlayback runs after the
    // precomputation frame.
    EXPECT_EQ(PlaybackClock.frameCounter, 3u);
}

TEST_F(RenderFrameTest, PrecomputationFrameDrawsOnlyPrecomputeOnlyClipsWithTcZeroMinusOneZero) {
    AddProbeBuffer();
    EffectDesc pre = ProbeComputeEffect();
    // PrecomputeOnly with RunOnce: the clip is drawn in the precomputation frame even though it
    // only starts at tick 5000.
    pre.stateFlags = EffectFlags::PrecomputeOnly | EffectFlags::RunOnce;
    const int32_t precompute = AddEffect(pre);
    const int32_t regular = AddEffect(ProbeComputeEffect());
    AddPass(-2, 0, {{{5000, 96}, precompute}, {{0, 96}, regular}});
    Build();

    SetPrecomputationClock();
    RenderFrame();
    EXPECT_EQ(PlaybackClock.frameCounter, 1u);
    ResetClockForPlayback();
    // Tick 0 falls in the regular clip only. At 5010 the precompute-only clip is in range but is
    // not drawn in playback, so it adds no record.
    Frame(0.0);
    Frame(5010.0);

    const std::vector<float> r = ProbeRecords();
    uint32_t count = 0;
    std::memcpy(&count, r.data(), sizeof count);
    ASSERT_EQ(count, 2u) << "precompute-only in the precomputation frame, the other clip at tick 0 only";
    // Record 0, from the precomputation frame, has tc = (0, -1, 0).
    EXPECT_EQ(r[4], 0.0f);
    EXPECT_EQ(r[5], -1.0f);
    EXPECT_EQ(r[6], 0.0f);
    EXPECT_EQ(r[7], 0.0f) << "frameNumber 0 in the precomputation frame";
    // Record 1 starts at float 12: tc.y 0 is tick 0, and frameNumber is 0 again.
    EXPECT_EQ(r[12 + 1], 0.0f);
    EXPECT_EQ(r[12 + 3], 0.0f) << "and again in the first playback frame";
}

TEST_F(RenderFrameTest, RunOnceClipDrawsIntoEveryLevelOnceThenIsSkipped) {
    targets.push_back(FloatTarget(64, 64, 0x0A));
    // Blend with CountFragment adds 1 per draw, so each level's red counts how many times it was
    // drawn.
    const int32_t once =
        AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), EffectFlags::Blend | EffectFlags::RunOnce));
    AddPass(1, 0, {{{0, 1000}, once}});
    Build();
    for (int32_t level = 0; level <= targets[0].maxLevel; ++level) {
        // A null clear value clears each level to zero.
        glClearTexImage(targets[0].textures[0], level, GL_RGBA, GL_FLOAT, nullptr);
    }
    for (double t : {1.0, 2.0, 3.0}) {
        Frame(t);
    }
    for (int32_t level = 0; level <= targets[0].maxLevel; ++level) {
        // Exactly 1 after three frames means every level was drawn in the first frame and the clip
        // was skipped in the next two.
        EXPECT_EQ(Level(targets[0], level)[0], 1.0f) << "level " << level;
    }
}

TEST_F(RenderFrameTest, AClearedOnlyGeneratedMipmapTargetGetsItsMipmapsAndAnEmptyPassStillBinds) {
    // Bit 0x02 without level-by-level drawing: levels above 0 come only from mipmap generation.
    targets.push_back(FloatTarget(32, 32, 0x02));
    const int32_t fill = AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), 0));
    AddPass(1, 0, {{{0, 1}, fill}}); // fills all of level 0 with red at tick 0
    AddPass(1, 1, {});               // clears, draws nothing
    Build();
    const float garbage[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    // Level 1 starts at 7, so a 0 read back afterwards can only come from generation out of the
    // cleared level 0.
    glClearTexImage(targets[0].textures[0], 1, GL_RGBA, GL_FLOAT, garbage);
    Frame(0.0);
    // At tick 0 the fill is drawn and then cleared by the second pass, whose
    // clear alone marks the target written: level 1 follows level 0.
    EXPECT_EQ(Level(targets[0], 0)[0], 0.0f);
    EXPECT_EQ(Level(targets[0], 1)[0], 0.0f);
    // Level 5 is the 1 x 1 level of a 32 x 32 target.
    EXPECT_EQ(Level(targets[0], 5)[0], 0.0f);

    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(RenderFrameTest, SamplerUnitsAreDenseOverValidBindingsAndAScreenPassClearsWithoutClips) {
    targets.push_back(FloatTarget(4, 4, 0));
    targets.push_back(FloatTarget(4, 4, 0));
    const int32_t fill = AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), 0));
    EffectDesc sample = DrawEffect(vertex, shaders.Add(SampleFragment), 0);
    const int32_t fbo9 = samplerNames.Add("fbo9");
    // 200 names no target, and texture 3 is past the single texture of targets[0], so neither
    // binding takes a unit; the two after them get units 0 and 1.
    static SamplerBinding bindings[4];
    bindings[0] = SamplerBinding{200, 0, fbo9, -1, -1};
    bindings[1] = SamplerBinding{0, 3, samplerNames.Add("fbo23"), samplerNames.Add("fbo23a"), -1};
    bindings[2] = SamplerBinding{0, 0, bindings[1].nameOffset, bindings[1].alternateNameOffset, -1};
    bindings[3] = SamplerBinding{1, 0, fbo9, -1, -1};
    sample.samplerBindings = bindings;
    sample.samplerBindingCount = 4;
    const int32_t sampler = AddEffect(sample);
    AddPass(1, 0, {{{0, 100}, fill}});
    // A screen pass that clears and has no clips, run before the screen pass that samples.
    AddPass(0, 1, {});
    AddPass(0, 0, {{{0, 100}, sampler}});
    Build();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Blue on the screen before the frame shows wherever the frame's clear does not reach.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame(1.0);

    GLint unit = -1;
    // bindings[2] reaches the shader's fbo23a sampler through its alternate name and gets unit 0,
    // the first unit given to a valid binding.
    glGetUniformiv(effects[1].program, bindings[2].samplerLocation, &unit);
    EXPECT_EQ(unit, 0) << "bindings out of range take no unit";
    glGetUniformiv(effects[1].program, bindings[3].samplerLocation, &unit);
    EXPECT_EQ(unit, 1);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Unit 1 is left holding targets[1]'s texture after the frame.
    EXPECT_EQ(static_cast<GLuint>(bound), targets[1].textures[0]);
    glActiveTexture(GL_TEXTURE0);
    std::vector<unsigned char> pixels(static_cast<size_t>(HeadlessWindowWidth) * HeadlessWindowHeight * 4);
    glReadPixels(0, 0, HeadlessWindowWidth, HeadlessWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Kept as an image for inspection.
    SaveRgbaPng("render_frame_screen.png", HeadlessWindowWidth, HeadlessWindowHeight, pixels.data());
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * HeadlessWindowWidth + x) * 4]; };
    // The fill drew red 1.0 into targets[0], which reaches the screen as 255 through fbo23a.
    EXPECT_EQ(at(320, 240)[0], 255) << "the screen pass shows the sampled red target";
    EXPECT_EQ(at(320, 240)[2], 0);
    EXPECT_EQ(at(320, 10)[2], 0) << "the clear covered the letterbox band too";
    EXPECT_EQ(at(320, 10)[0], 0);
}

TEST_F(RenderFrameTest, LevelsAreDrawnInTheirVisitingOrder) {
    targets.push_back(FloatTarget(64, 64, RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel));
    targets.push_back(FloatTarget(64, 32,
                                  RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel |
                                      RenderTargetFlags::ReverseLevels));
    AddProbeBuffer();
    // OrderFragment takes the shared counter at pixel (0, 0) only, so each drawn level stores how
    // many levels were drawn before it.
    const int32_t order = AddEffect(WithProbeBlock(DrawEffect(vertex, shaders.Add(OrderFragment), 0)));
    AddPass(1, 0, {{{0, 100}, order}});
    AddPass(2, 0, {{{0, 100}, order}});
    Build();
    ASSERT_EQ(targets[0].maxLevel, 6);
    ASSERT_EQ(targets[1].maxLevel, 5);

    Frame(1.0);
    for (int32_t level = 0; level <= 6; ++level) {
        EXPECT_EQ(Level(targets[0], level)[0], static_cast<float>(level)) << "upwards, level " << level;
    }
    // The second pass draws after the first one's seven levels, from level 5 down.
    for (int32_t level = 0; level <= 5; ++level) {
        // Target 2's levels are drawn from 5 down to 0 after target 1's seven levels, taking
        // counts 7 to 12: level 5 gets 7, and level 0 gets 7 + 5 - 0 = 12.
        EXPECT_EQ(Level(targets[1], level)[0], static_cast<float>(7 + 5 - level))
            << "downwards, level " << level;
    }
}

// A level-by-level pass that samples its own target sees only the levels it
// drew before the one it draws, the nearest of them at lod 0, and at its first
// level the levels after it; after the pass every level is sampled again.
TEST_F(RenderFrameTest, ALevelByLevelPassSamplesOnlyTheLevelsItDrewBefore) {
    // Writes the number of levels the sampler sees, the blue channel at lod 0 (which holds the
    // mipMapLevel of the level it came from), and the level being drawn.
    const char* const SelfFragment =
        "#version 430\nlayout(location=0) out vec4 o;uniform sampler2D self;uniform int mipMapLevel;"
        "void main(){o=vec4(float(textureQueryLevels(self)),textureLod(self,vec2(0.5),0.0).b,"
        "float(mipMapLevel),1.0);}";
    const int32_t self = samplerNames.Add("self");
    const int32_t fragment = shaders.Add(SelfFragment);
    // Each effect samples its own target: bindings[t] names target t under the sampler self.
    SamplerBinding bindings[2] = {SamplerBinding{0, 0, self, -1, -1}, SamplerBinding{1, 0, self, -1, -1}};
    for (int32_t t = 0; t < 2; ++t) {
        targets.push_back(FloatTarget(16, 16,
                                      RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel |
                                          (t == 1 ? RenderTargetFlags::ReverseLevels : 0u)));
        EffectDesc e = DrawEffect(vertex, fragment, 0);
        e.samplerBindings = &bindings[t];
        e.samplerBindingCount = 1;
        AddPass(t + 1, 0, {{{0, 100}, AddEffect(e)}});
    }
    Build();
    // 16 x 16 has levels 0 to 4.
    ASSERT_EQ(targets[0].maxLevel, 4);

    Frame(1.0);
    for (int32_t level = 0; level <= 4; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const std::vector<float> up = Level(targets[0], level);
        const std::vector<float> down = Level(targets[1], level);
        // Going up, level L > 0 sees levels 0 to L - 1, and its lod 0 is level 0. Going down,
        // level L < 4 sees levels L + 1 to 4, and its lod 0 is level L + 1, whose stored level
        // value is L + 1.
        if (level == 0) {
            EXPECT_EQ(up[0], 4.0f) << "going up, first: the four levels after it";
        } else {
            EXPECT_EQ(up[0], static_cast<float>(level)) << "going up: the finer levels";
            EXPECT_EQ(up[1], 0.0f) << "going up: lod 0 is level 0";
        }
        if (level == 4) {
            EXPECT_EQ(down[0], 4.0f) << "going down, first: the four levels after it";
        } else {
            EXPECT_EQ(down[0], static_cast<float>(4 - level)) << "going down: the coarser levels";
            EXPECT_EQ(down[1], static_cast<float>(level + 1))
                << "going down: lod 0 is the level drawn just before";
        }
    }
    // After each pass, its target's base and max levels are back to 0 and 4.
    for (const RenderTargetDesc& t : targets) {
        GLint base = -1;
        GLint top = -1;
        glBindTexture(GL_TEXTURE_2D, t.textures[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &base);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &top);
        EXPECT_EQ(base, 0);
        EXPECT_EQ(top, 4);
    }
}

TEST_F(RenderFrameTest, ADrawnGeneratedMipmapTargetGetsItsMipmaps) {
    targets.push_back(FloatTarget(32, 32, RenderTargetFlags::Mipmapped));
    const int32_t fill = AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), 0));
    AddPass(1, 0, {{{0, 100}, fill}}); // draws, never clears
    Build();
    const float garbage[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    // Levels 1 to 5 start at 7; after one frame all read 1, so the drawn level 0 reached them
    // through mipmap generation.
    for (int32_t level = 1; level <= 5; ++level) {
        glClearTexImage(targets[0].textures[0], level, GL_RGBA, GL_FLOAT, garbage);
    }
    Frame(1.0);
    for (int32_t level = 0; level <= 5; ++level) {
        EXPECT_EQ(Level(targets[0], level)[0], 1.0f) << "level " << level;
    }
}

TEST_F(RenderFrameTest, AClearingPassClearsEveryLevel) {
    for (const uint32_t reverse : {0u, RenderTargetFlags::ReverseLevels}) {
        targets.push_back(
            FloatTarget(16, 16, RenderTargetFlags::Mipmapped | RenderTargetFlags::LevelByLevel | reverse));
        // Clear-only passes on level-by-level targets, one going upwards and one with
        // ReverseLevels.
        AddPass(static_cast<int32_t>(targets.size()), 1, {});
    }
    Build();
    const float garbage[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    for (const RenderTargetDesc& t : targets) {
        for (int32_t level = 0; level <= t.maxLevel; ++level) {
            // Every level starts at 7, so each 0 read later was written by the pass's clear.
            glClearTexImage(t.textures[0], level, GL_RGBA, GL_FLOAT, garbage);
        }
    }
    Frame(1.0);
    for (size_t target = 0; target < targets.size(); ++target) {
        for (int32_t level = 0; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << "target " << target << " level " << level);
            const std::vector<float> texels = Level(targets[target], level);
            EXPECT_EQ(texels[0], 0.0f);
            EXPECT_EQ(texels[3], 0.0f);
        }
    }
}

// The dispatch and barrier calls of the entry-point table, in order.
std::vector<std::string> ComputeCalls;
// The real entry points, saved so that the recording wrappers can forward each call and TearDown
// can restore them.
PFNGLDISPATCHCOMPUTEPROC RealDispatchCompute;
PFNGLMEMORYBARRIERPROC RealMemoryBarrier;

void APIENTRY RecordingDispatchCompute(GLuint x, GLuint y, GLuint z) {
    ComputeCalls.push_back("dispatch");
    RealDispatchCompute(x, y, z);
}

void APIENTRY RecordingMemoryBarrier(GLbitfield barriers) {
    // Any mask other than GL_ALL_BARRIER_BITS is recorded as barrier some.
    ComputeCalls.push_back(barriers == GL_ALL_BARRIER_BITS ? "barrier all" : "barrier some");
    RealMemoryBarrier(barriers);
}

class RenderFrameCallTest : public RenderFrameTest {
  protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        ComputeCalls.clear();
        // Saved after the base set-up, before any test swaps the table entries.
        RealDispatchCompute = Gl.glDispatchCompute;
        RealMemoryBarrier = Gl.glMemoryBarrier;
    }
    void TearDown() override {
        Gl.glDispatchCompute = RealDispatchCompute;
        Gl.glMemoryBarrier = RealMemoryBarrier;
    }
    // Called after Build, so only the frame's dispatch and barrier calls are recorded.
    static void RecordComputeCalls() {
        Gl.glDispatchCompute = RecordingDispatchCompute;
        Gl.glMemoryBarrier = RecordingMemoryBarrier;
    }
};

TEST_F(RenderFrameCallTest, EveryDispatchIsFollowedByAFullMemoryBarrier) {
    AddProbeBuffer();
    EffectDesc thrice = ProbeComputeEffect();
    // Three iterations give three dispatches for this clip and one for the next, each with its own
    // full barrier: eight calls in all.
    thrice.iterationCount = 3;
    const int32_t repeated = AddEffect(thrice);
    const int32_t once = AddEffect(ProbeComputeEffect());
    AddPass(-2, 0, {{{0, 100}, repeated}, {{0, 100}, once}});
    Build();
    RecordComputeCalls();
    Frame(1.0);
    const std::vector<std::string> expected = {
        "dispatch", "barrier all", "dispatch", "barrier all",
        "dispatch", "barrier all", "dispatch", "barrier all",
    };
    EXPECT_EQ(ComputeCalls, expected);
}

TEST_F(RenderFrameTest, AScreenPassSeesTheViewportSizeAsResolution) {
    AddProbeBuffer();
    const int32_t probe = AddEffect(WithProbeBlock(DrawEffect(vertex, shaders.Add(ScreenProbeFragment), 0)));
    // A screen pass whose clip starts at 20, so at tick 50 tc.z is 30.
    AddPass(0, 1, {{{20, 100}, probe}});
    Build();
    Frame(50.0);
    const std::vector<float> r = ProbeRecords();
    // Resolution is the 640 x 360 viewport size.
    EXPECT_EQ(r[4], 640.0f);
    EXPECT_EQ(r[5], 360.0f);
    EXPECT_EQ(r[6], 0.0f) << "mipMapLevel";
    EXPECT_EQ(r[7], 30.0f) << "tc.z";
}

TEST_F(RenderFrameTest, ASwitchedOffPassDrawsNothingAndTheOthersDrawAsBefore) {
    // Each draw adds 1 to the red channel of a 1 x 1 target.
    const int32_t count = AddEffect(DrawEffect(vertex, shaders.Add(CountFragment), EffectFlags::Blend));
    for (int32_t target = 1; target <= 3; ++target) {
        targets.push_back(FloatTarget(1, 1, 0));
        AddPass(target, 0, {{{0, 100}, count}});
    }
    Build();
    const float zero[4] = {};
    for (const RenderTargetDesc& t : targets) {
        glClearTexImage(t.textures[0], 0, GL_RGBA, GL_FLOAT, zero);
    }
    // PassEnabled is indexed by pass, and it is false for the middle pass.
    const bool enabled[3] = {true, false, true};
    PassEnabled = enabled;
    Frame(10.0);
    // Reset to null so that later frames draw every pass.
    PassEnabled = nullptr;
    EXPECT_EQ(Level(targets[0], 0)[0], 1.0f);
    EXPECT_EQ(Level(targets[1], 0)[0], 0.0f) << "switched off";
    EXPECT_EQ(Level(targets[2], 0)[0], 1.0f) << "the pass after it still draws";
    Frame(20.0);
    // The second pass's target reaches 1 only now, while the other two are at 2.
    EXPECT_EQ(Level(targets[1], 0)[0], 1.0f) << "without switches every pass draws";
}

TEST_F(RenderFrameTest, ASamplerNoBindingNamesReadsWhatTheClipPutOnUnitZero) {
    targets.push_back(FloatTarget(4, 4, 0)); // left on unit 0, named by a sampler the shader lacks
    targets.push_back(FloatTarget(4, 4, 0)); // named by the binding whose sampler the shader has
    targets.push_back(FloatTarget(1, 1, 0)); // what the clip saw
    EffectDesc e = DrawEffect(vertex, shaders.Add(LooseSamplerFragment), 0);
    // fbo12 names targets[0], but the shader has no such sampler, so that binding takes no unit;
    // fbo9, naming targets[1], is the first usable binding and gets unit 0.
    SamplerBinding bindings[2] = {
        SamplerBinding{0, 0, samplerNames.Add("fbo12"), -1, -1},
        SamplerBinding{1, 0, samplerNames.Add("fbo9"), -1, -1},
    };
    e.samplerBindings = bindings;
    e.samplerBindingCount = 2;
    const int32_t loose = AddEffect(e);
    AddPass(3, 0, {{{0, 100}, loose}});
    Build();
    const float stale[4] = {0.25f, 0.25f, 0.0f, 1.0f};
    const float named[4] = {0.75f, 0.5f, 0.0f, 1.0f};
    glClearTexImage(targets[0].textures[0], 0, GL_RGBA, GL_FLOAT, stale);
    glClearTexImage(targets[1].textures[0], 0, GL_RGBA, GL_FLOAT, named);
    glActiveTexture(GL_TEXTURE0);
    // targets[0] is bound on unit 0 before the frame; the results show the binding's texture
    // replaced it.
    glBindTexture(GL_TEXTURE_2D, targets[0].textures[0]);
    Frame(1.0);
    const std::vector<float> seen = Level(targets[2], 0);
    EXPECT_EQ(seen[0], 0.75f)
        << "the unnamed sampler reads unit 0, where the first usable binding put its texture";
    EXPECT_EQ(seen[1], 0.5f);
}

TEST_F(RenderFrameTest, AVolumeTargetsDepthTextureIsSampledAndRegeneratedAsTwoDimensional) {
    RenderTargetDesc volume = FloatTarget(
        4, 4, RenderTargetFlags::Mipmapped | RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture);
    volume.depth = 2;
    targets.push_back(volume);
    targets.push_back(FloatTarget(1, 1, 0));
    EffectDesc e = DrawEffect(vertex, shaders.Add(DepthSampleFragment), 0);
    // Samples texture 1 of targets[0], the depth texture, under the name fbo7d.
    SamplerBinding bindings[1] = {SamplerBinding{0, 1, samplerNames.Add("fbo7d"), -1, -1}};
    e.samplerBindings = bindings;
    e.samplerBindingCount = 1;
    const int32_t sample = AddEffect(e);
    AddPass(2, 0, {{{0, 100}, sample}});
    Build();
    ASSERT_EQ(targets[0].textureCount, 2);
    const GLuint depth = targets[0].textures[1];
    const float level0 = 0.75f;
    const float level1 = 0.25f;
    // Distinct values per level show which level was read: 0.75 from level 0 and 0.25 from level
    // 1.
    glClearTexImage(depth, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &level0);
    glClearTexImage(depth, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &level1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Drains earlier GL errors so that the checks after the frame see only the frame's own.
    while (glGetError() != GL_NO_ERROR) {
    }

    Frame(1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A 1 x 1 draw at a fixed coordinate has zero derivatives and reads level 0, which holds 0.75.
    EXPECT_EQ(Level(targets[1], 0)[0], 0.75f);

    // Level 1, cleared to 0.25, is regenerated from level 0 with the texture treated as 2D.
    RefreshGeneratedMipmaps();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    float regenerated[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    glBindTexture(GL_TEXTURE_2D, depth);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT, GL_FLOAT, regenerated);
    EXPECT_EQ(regenerated[0], 0.75f) << "level 1 follows level 0";
}

TEST_F(RenderFrameTest, SharedClipDataIsEvaluatedPerPassAtItsLocalTimeAndResetOncePerFrame) {
    // e1 = 0.2 + 0.8 * localTicks / 100 on every track.
    const ScalarKey keys[2] = {ScalarKey{0, 51, 1, {}}, ScalarKey{100, 255, 1, {}}};
    // Three tracks share the same keys: 51 / 255 = 0.2 at local tick 0, rising to 1.0 at 100.
    UniformTrack tracks[3] = {};
    for (UniformTrack& track : tracks) {
        track.keys = keys;
        track.keyCount = 2;
    }
    UniformBinding precomputeBinding[1] = {UniformBinding{nullptr, 1, 0, "e1", nullptr, -1, -1}};
    UniformBinding playBinding[1] = {precomputeBinding[0]};
    EffectDesc pre = DrawEffect(vertex, shaders.Add(E1Fragment), EffectFlags::PrecomputeOnly);
    pre.uniformBindings = precomputeBinding;
    pre.uniformBindingCount = 1;
    EffectDesc play = DrawEffect(vertex, shaders.Add(E1Fragment), 0);
    play.uniformBindings = playBinding;
    play.uniformBindingCount = 1;
    // effects is a deque, so these addresses stay valid through the second AddEffect.
    EffectDesc* precomputeEffect = &effects[static_cast<size_t>(AddEffect(pre))];
    EffectDesc* playEffect = &effects[static_cast<size_t>(AddEffect(play))];
    ClipData* data[3] = {};
    for (int i = 0; i < 3; ++i) {
        ClipData& d = clipData.emplace_back();
        // earlier and later use the PrecomputeOnly effect, and shared uses the playback one.
        d.effect = i < 2 ? precomputeEffect : playEffect;
        d.uniformTracks = &tracks[i];
        d.uniformTrackCount = 1;
        d.trackRemap = remap;
        d.trackRemapCount = 2;
        data[i] = &d;
    }
    ClipData& earlier = *data[0]; // evaluated before the pass that draws it
    ClipData& later = *data[1];   // evaluated after the pass that draws it
    ClipData& shared = *data[2];  // drawn by two passes, evaluated by four
    for (int i = 0; i < 4; ++i) {
        targets.push_back(FloatTarget(1, 1, 0));
    }
    // Drawn without their own evaluation before playback (starts after tick -1).
    AddClipPass(-1, 0, {ClipDesc{0, 1000, {}, &earlier}, ClipDesc{40, 1000, {}, &shared}});
    // Passes 1 and 2 draw the precompute-only clips into targets[0] and targets[1]. Pass 0
    // evaluates earlier before pass 1 draws it; pass 4 evaluates later after pass 2 has drawn it.
    AddClipPass(1, 0, {ClipDesc{5000, 96, {}, &earlier}});
    AddClipPass(2, 0, {ClipDesc{5000, 96, {}, &later}});
    // shared is drawn by passes 3 and 5, from starts 10 and 30, and is also evaluated by passes 0
    // and 4.
    AddClipPass(3, 0, {ClipDesc{10, 1000, {}, &shared}});
    AddClipPass(-1, 0, {ClipDesc{0, 1000, {}, &shared}, ClipDesc{0, 1000, {}, &later}});
    AddClipPass(4, 0, {ClipDesc{30, 1000, {}, &shared}});
    Build();

    // Two precomputation frames: in the second, later would still hold the value pass 4 gave it in
    // the first frame if the reset at the frame's start were skipped.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "precomputation frame " << frame);
        SetPrecomputationClock();
        RenderFrame();
        EXPECT_FLOAT_EQ(Level(targets[0], 0)[0], 0.2f) << "evaluated by an earlier pass of the frame";
        EXPECT_EQ(Level(targets[1], 0)[0], 0.0f) << "reset at the frame's start, evaluated only after";
    }

    // At tick 70, pass 4 evaluates shared at 70 between its two draws, yet each drawing pass gets
    // its own local time.
    Frame(70.0);
    EXPECT_FLOAT_EQ(Level(targets[2], 0)[0], 0.2f + 0.8f * 0.6f) << "evaluated again at 70 - 10";
    EXPECT_FLOAT_EQ(Level(targets[3], 0)[0], 0.2f + 0.8f * 0.4f) << "evaluated again at 70 - 30";
    // The track keeps its last evaluation, pass 5's at 40 local ticks: 0.2 + 0.32 = 0.52.
    EXPECT_FLOAT_EQ(tracks[2].value, 0.2f + 0.8f * 0.4f);
}

} // namespace
