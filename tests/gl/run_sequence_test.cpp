// The whole run of intro on a fixture content with the demo's table sizes:
// dialog, display, loading, precomputation, playback and every way out.
#include "app/loading_screen.h"
#include "app/run_sequence.h"
#include "audio/playback_clock.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

void PrintTo(const SwapIntervalCall& call, std::ostream* out) {
    *out << "{interval " << call.interval << " after " << call.presentsBefore << " presents, "
         << (call.soundWritten ? "sound written}" : "no sound yet}");
}

namespace {

// The three table sizes fix the length of the loading schedule, so changing any of them means
// changing LoadingFrames and keeping ExpectedLoadingFrames in step: 2 + 116 + 2 + 74 + 2 + 444 + 2
// + 2 + 2 = 646.
constexpr int32_t TargetCount = 116;
constexpr int32_t BufferCount = 74;
constexpr int32_t EffectCount = 111;
// 2 + 116 + 2 + 74 + 2 + 4 x 111 + 2 + 2 + 2
constexpr int LoadingFrames = 646;

// Every draw counts its fragments in the storage block at binding 3.
const std::string Sources =
    std::string(1, '\0') +
    "#version 430\nvoid main(){gl_Position=vec4(float(gl_VertexID&1),"
    "float(gl_VertexID>>1),0.0,1.0);}" +
    std::string(1, '\0') +
    "#version 430\nlayout(location=0) out vec4 o;uniform vec3 tc;"
    "layout(std430,binding=3) buffer WarmUp{uint fragments;};"
    "void main(){atomicAdd(fragments,1u);o=vec4(tc.x,0.0,0.0,1.0);}" +
    std::string(1, '\0') +
    "#version 430\nlayout(local_size_x=4,local_size_y=4) in;"
    "layout(location=7,rgba8) uniform writeonly image2D img;"
    "void main(){imageStore(img,ivec2(gl_GlobalInvocationID.xy),vec4(1.0,0.0,0.0,1.0));}";
// Offset 0 is the leading NUL byte, so every real source starts at a nonzero offset. The compute
// effect sets its vertex and fragment offsets to 0.
constexpr int32_t VertexOffset = 1;
// The search starts at 2, which skips the vertex source's "#version" at offset 1. Each source is
// preceded by a NUL, so it also ends the previous one as a C string.
const int32_t FragmentOffset = static_cast<int32_t>(Sources.find("#version", 2));
// Searching from just past the fragment source's start finds the third "#version", the compute
// source.
const int32_t ComputeOffset = static_cast<int32_t>(Sources.find("#version", FragmentOffset + 1));
// This must equal the layout(location=7) of the compute shader's img uniform.
constexpr GLint ImageLocation = 7;

// A generated-mipmap target that only the precomputation frame's image
// stores write, so only the mipmap refresh carries them to level 1; and the
// compute-only effect that writes it.
constexpr int32_t RefreshedTarget = 5;
// This is an index into Fixture::effects. ExpectedLoadingFrames gives its four loading frames no
// warm-up draw.
constexpr int32_t ComputeEffect = 1;

// A header too short to decode: the soundtrack stays silent.
const uint8_t SilentStream[5] = {0x5D, 0, 0x80, 0, 0};
// Tables hands this size over by pointer, so it needs static storage.
const uint32_t SilentStreamSize = sizeof SilentStream;

// Content points into this object's vectors, so a Fixture must outlive RunIntro and must not be
// copied: a copy's effectTable, clipDataList and clip pointers would still point at the original.
struct Fixture {
    std::vector<RenderTargetDesc> targets{TargetCount};
    std::vector<StorageBufferDesc> buffers{BufferCount};
    std::vector<EffectDesc> effects{EffectCount};
    // This holds pointers to the elements of effects, which are filled in the constructor after
    // effects has its final size.
    std::vector<EffectDesc*> effectTable;
    ClipData screenData{};
    ClipDesc screenClip{};
    // This binds RefreshedTarget at the uniform location the compute shader declares for img.
    ImageBinding image{RefreshedTarget, 0, -1, -1, ImageLocation};
    ClipData computeData{};
    ClipDesc computeClip{};
    std::vector<PassDesc> passes;
    std::vector<const ClipDesc*> runOnce;
    ClipData* clipDataList[2] = {&computeData, &screenData};

    Fixture() {
        // Every target gets one 1 x 1 RGBA8 texture with nearest filtering and clamped edges,
        // which keeps the 116 creations cheap.
        for (RenderTargetDesc& t : targets) {
            t.width = t.height = 1;
            t.textureCount = 1;
            t.imageFormats[0] = t.internalFormats[0] = GL_RGBA8;
            t.pixelFormats[0] = GL_RGBA;
            t.pixelTypes[0] = GL_UNSIGNED_BYTE;
            t.wrapS = t.wrapT = t.wrapR = GL_CLAMP_TO_EDGE;
            t.minFilter = t.magFilter = GL_NEAREST;
        }
        for (StorageBufferDesc& b : buffers) {
            b.size = 16;
        }
        // Every effect shares the fixture's vertex shader and the counting fragment shader, so
        // each one's warm-up draw raises the counter at binding 3.
        for (EffectDesc& e : effects) {
            e.vertexSource = VertexOffset;
            e.fragmentSource = FragmentOffset;
            e.stateFlags = EffectFlags::WriteRed | EffectFlags::WriteGreen | EffectFlags::WriteBlue |
                           EffectFlags::WriteAlpha;
            e.primitiveMode = -1;
            e.iterationCount = 1;
            effectTable.push_back(&e);
        }
        // At 4 x 4, level 1 is 2 x 2, the size the second test reads back.
        RenderTargetDesc& refreshed = targets[RefreshedTarget];
        refreshed.width = refreshed.height = 4;
        refreshed.flags = RenderTargetFlags::Mipmapped;
        EffectDesc& compute = effects[ComputeEffect];
        compute.vertexSource = compute.fragmentSource = 0;
        compute.computeSource = ComputeOffset;
        // A single 4 x 4 work group covers the 4 x 4 level 0 exactly, so every texel of level 0 is
        // stored as opaque red.
        compute.workGroupsX = compute.workGroupsY = compute.workGroupsZ = 1;
        compute.stateFlags |= EffectFlags::PrecomputeOnly;
        compute.imageBindings = &image;
        compute.imageBindingCount = 1;
        computeData.effect = &compute;
        computeClip = ClipDesc{0, 20000, {}, &computeData};
        // The compute clip goes first, into ComputeTarget; the screen clip draws effect 0 to
        // target 0 in the second pass.
        passes.push_back(PassDesc{ComputeTarget, 0, &computeClip, 1, {}});
        screenData.effect = &effects[0];
        screenClip = ClipDesc{0, 20000, {}, &screenData};
        passes.push_back(PassDesc{0, 1, &screenClip, 1, {}});
        // There is one null run-once slot per pass, so this must follow both push_backs.
        runOnce.assign(passes.size(), nullptr);
    }

    // The returned tables hold pointers into this fixture, with empty sampler and storage-block
    // name blobs.
    ContentTables Tables() {
        ContentTables c{};
        c.renderTargets = targets.data();
        c.renderTargetCount = TargetCount;
        c.storageBuffers = buffers.data();
        c.storageBufferCount = BufferCount;
        c.effectTable = effectTable.data();
        c.effectCount = EffectCount;
        c.passes = passes.data();
        c.passCount = static_cast<int32_t>(passes.size());
        c.runOnceMemory = runOnce.data();
        c.clipDataList = clipDataList;
        // This count must match the two entries of clipDataList.
        c.clipDataCount = 2;
        c.shaderSourceBlob = Sources.c_str();
        c.samplerNameBlob = "";
        c.storageBlockNameBlob = "";
        c.soundtrackStream = SilentStream;
        c.soundtrackPackedSize = &SilentStreamSize;
        return c;
    }
};

// This counts presents made before the fake sound device is open with data, that is, the loading
// frames.
int presentsBeforeSound;
uint32_t positionStep;

// Advances the fake device by a fixed step per presented playback frame.
void CountPresent() {
    if (!Fake.waveOutOpened || Fake.waveOutData == nullptr) {
        ++presentsBeforeSound;
        return;
    }
    // The position advances one step per playback present and is clamped at SoundtrackFrames.
    // Since positionStep is SoundtrackFrames / 8 truncated, eight steps can fall short of the end,
    // and the next present clamps to it.
    Fake.waveOutPosition = Fake.waveOutPosition + positionStep > SoundtrackFrames
                               ? SoundtrackFrames
                               : Fake.waveOutPosition + positionStep;
}

// Fragments counted by every draw with the fixture's fragment shader.
GLuint warmUpCounter;

// This reads the warm-up counter back and leaves the shader storage binding at 0.
uint32_t FragmentsCounted() {
    uint32_t fragments = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, warmUpCounter);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof fragments, &fragments);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return fragments;
}

// What a loading frame was presented with.
struct LoadingFrame {
    float progress; // of the bar
    bool warmUp;    // fragments were drawn besides the bar's
};
std::vector<LoadingFrame> loadingFrames;
uint32_t fragmentsBefore;

// Frames are recorded only while no sound data exists. Each one records the loading bar's progress
// uniform and whether the counter moved since the previous present. It then still advances the
// position, so playback ends as usual.
void RecordLoadingFrame() {
    if (Fake.waveOutData == nullptr) {
        float progress = -1.0f;
        glGetUniformfv(LoadingBarProgram.program, LoadingBarProgram.progressLocation, &progress);
        const uint32_t fragments = FragmentsCounted();
        loadingFrames.push_back({progress, fragments != fragmentsBefore});
        fragmentsBefore = fragments;
    }
    CountPresent();
}

std::string Describe(const LoadingFrame& frame) {
    std::ostringstream text;
    // Nine significant digits print any float distinguishably, which matters because the progress
    // values are compared exactly.
    text << std::setprecision(9) << "progress " << frame.progress << (frame.warmUp ? " with" : " without")
         << " a warm-up draw";
    return text.str();
}

// The schedule, with every value computed in single precision as the loading
// sequence computes it.
std::vector<LoadingFrame> ExpectedLoadingFrames() {
    std::vector<LoadingFrame> frames;
    const auto show = [&](float progress, bool warmUp, int count) {
        frames.insert(frames.end(), static_cast<size_t>(count), LoadingFrame{progress, warmUp});
    };
    show(0.0f, false, 2);
    for (int32_t i = 0; i < TargetCount; ++i) {
        // For example, i = 58 gives share 0.5 and progress 0.03125.
        const float share = static_cast<float>(i) / static_cast<float>(TargetCount);
        show(share * 0.0625f, false, 1);
    }
    show(0.0625f, false, 2);
    for (int32_t k = 0; k < BufferCount; ++k) {
        const float share = static_cast<float>(k) / static_cast<float>(BufferCount);
        show(0.0625f + share * 0.0625f, false, 1);
    }
    show(0.125f, false, 2);
    for (int32_t j = 0; j < EffectCount; ++j) {
        const float share = static_cast<float>(j) / static_cast<float>(EffectCount);
        // A compute-only program draws nothing.
        show(0.125f + share * 0.675f, j != ComputeEffect, 4);
    }
    show(0.8f, false, 2);
    show(0.85f, false, 2);
    show(1.0f, false, 2);
    return frames;
}

class RunSequence : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // Item 1 is the Off choice, which the first test expects to leave a swap interval of 0.
        StartRun(1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The 4-byte counter sits at binding 3, the WarmUp block of the fragment shader. It stays
        // bound there through RunIntro until TearDown.
        glGenBuffers(1, &warmUpCounter);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, warmUpCounter);
        glBufferData(GL_SHADER_STORAGE_BUFFER, 4, nullptr, GL_DYNAMIC_COPY);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 3, warmUpCounter);
    }
    void TearDown() override {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 3, 0);
        glDeleteBuffers(1, &warmUpCounter);
    }

    // A fresh fake platform whose dialog picks the 640 x 480 mode and the
    // given synchronisation item.
    static void StartRun(int32_t syncIndex) {
        ResetFakePlatform();
        PlaybackClock = PlaybackClockState{};
        // The dialog picks mode index 1, the headless window size that is also the current mode.
        Fake.modes = {{1280, 720, 60, 32}, {HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
        Fake.current = Fake.modes[1];
        Fake.dialogResult = SetupDialogResult{1, syncIndex, 4, false};
        Fake.onPresent = &CountPresent;
        presentsBeforeSound = 0;
        // This step makes the soundtrack end after about eight playback presents.
        positionStep = SoundtrackFrames / 8;
        loadingFrames.clear();
        fragmentsBefore = 0;
    }
};

TEST_F(RunSequence, LoadsBehind646FramesThenPlaysUntilTheSoundtrackEnds) {
    Fixture fixture;
    Content = fixture.Tables();
    // RunIntro never returns; the fake platform ends every run by throwing ProcessExit.
    EXPECT_THROW(RunIntro(), ProcessExit);
    // All 646 loading presents happen before the sound device is opened.
    EXPECT_EQ(presentsBeforeSound, LoadingFrames);
    EXPECT_TRUE(Fake.waveOutOpened);
    EXPECT_EQ(Fake.waveOutBytes, SoundtrackBytes);
    EXPECT_EQ(Fake.lastSwapInterval, 0) << "the Off choice is applied before playback";
    // Positions 0, s, ..., 8s (7 frames short of the end, so playback goes
    // on), then the last sample frame, whose frame is still presented.
    EXPECT_EQ(Fake.presents, LoadingFrames + 10);
    EXPECT_GE(PlaybackClock.seconds, PlaybackEndSeconds);
    // The ten playback frames are the nine positions 0 to 8s plus the clamped final one.
    EXPECT_EQ(PlaybackClock.frameCounter, 10u);
    // After a full run, every effect has a linked program and every target has a framebuffer.
    for (const EffectDesc& e : fixture.effects) {
        EXPECT_NE(e.program, 0u);
    }
    for (const RenderTargetDesc& t : fixture.targets) {
        EXPECT_NE(t.framebuffers[0], 0u);
    }
}

TEST_F(RunSequence, LoadingShowsItsScheduleWarmsUpRefreshesMipmapsThenSetsTheChosenSwapInterval) {
    const struct {
        int32_t syncIndex;
        int interval;
    } cases[] = {{2, 1}, {0, -1}}; // On, Adaptive
    const std::vector<LoadingFrame> expected = ExpectedLoadingFrames();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "synchronisation item " << c.syncIndex);
        StartRun(c.syncIndex);
        // This replaces the present hook that StartRun installed, so loading frames are recorded
        // while the position still advances.
        Fake.onPresent = &RecordLoadingFrame;
        const uint32_t zero = 0;
        // The counter buffer survives from one case to the next, so it is zeroed to match
        // fragmentsBefore.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, warmUpCounter);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof zero, &zero);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        // A fresh fixture is needed because a run writes program and framebuffer handles into the
        // descriptors.
        Fixture fixture;
        Content = fixture.Tables();
        EXPECT_THROW(RunIntro(), ProcessExit);

        // This stops the case on a length mismatch before the indexed comparison.
        ASSERT_EQ(loadingFrames.size(), expected.size());
        std::vector<std::string> wrong;
        for (size_t n = 0; n < expected.size(); ++n) {
            if (loadingFrames[n].progress != expected[n].progress ||
                loadingFrames[n].warmUp != expected[n].warmUp) {
                wrong.push_back(testing::PrintToString(n) + ": " + Describe(loadingFrames[n]) +
                                ", expected " + Describe(expected[n]));
            }
        }
        // The streamed message, including wrong.front(), is evaluated only when the expectation
        // fails, that is, when wrong is not empty.
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " loading frames differ, the first " << wrong.front();

        // Start-up sets 0; the choice comes after the last loading frame, before the sound.
        const std::vector<SwapIntervalCall> swaps = {{0, 0, false}, {c.interval, LoadingFrames, false}};
        // On a mismatch, gtest prints both logs with PrintTo.
        EXPECT_EQ(Fake.swapIntervalLog, swaps);

        // Level 1 of the 4 x 4 target is 2 x 2 texels of 4 bytes each.
        uint8_t level1[2 * 2 * 4] = {};
        glBindTexture(GL_TEXTURE_2D, fixture.targets[RefreshedTarget].textures[0]);
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Averaging the all-red level 0 gives 255 red and 0 green in each of the four level-1
        // texels.
        for (int texel = 0; texel < 4; ++texel) {
            EXPECT_EQ(level1[4 * texel], 255)
                << "level 1 carries what the precomputation frame stored, texel " << texel;
            EXPECT_EQ(level1[4 * texel + 1], 0);
        }
    }
}

TEST_F(RunSequence, EscapeOrQuitDuringLoadingEndsTheRunBeforeAnySound) {
    // The frames cover the first, the second, one in the middle and the one before the last of the
    // 646 loading frames.
    for (int frame : {1, 2, 200, 645}) {
        for (FakeMessage stop : {FakeMessage::Escape, FakeMessage::Quit}) {
            SCOPED_TRACE(testing::Message() << "stop at loading frame " << frame);
            Fixture fixture;
            Content = fixture.Tables();
            ResetFakePlatform();
            // The dialog picks mode 0, the only mode listed.
            Fake.dialogResult = SetupDialogResult{0, 1, 4, false};
            Fake.modes = {{HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
            // There are frame - 1 harmless messages, then the stop, so the run ends on exactly
            // that loading present.
            Fake.messages.assign(static_cast<size_t>(frame - 1), FakeMessage::Other);
            Fake.messages.push_back(stop);
            EXPECT_THROW(RunIntro(), ProcessExit);
            EXPECT_EQ(Fake.presents, frame);
            // A stop during loading never opens the sound device or fills it with data.
            EXPECT_FALSE(Fake.waveOutOpened);
            EXPECT_EQ(Fake.waveOutData, nullptr);
        }
    }
}

TEST_F(RunSequence, PlaybackEndsOnEscapeOrAFailingPositionQuery) {
    Fixture fixture;
    Content = fixture.Tables();
    // This puts the Escape two messages past the loading frames.
    Fake.messages.assign(LoadingFrames + 2, FakeMessage::Other);
    Fake.messages.push_back(FakeMessage::Escape);
    EXPECT_THROW(RunIntro(), ProcessExit);
    EXPECT_EQ(Fake.presents, LoadingFrames + 2) << "Escape is taken before the third playback frame";

    Fixture again;
    Content = again.Tables();
    ResetFakePlatform();
    Fake.dialogResult = SetupDialogResult{0, 0, 4, false};
    Fake.modes = {{HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
    // With the device refusing to open, playback is left at its first iteration, so only the
    // loading frames are presented.
    Fake.waveOutOpens = false;
    EXPECT_THROW(RunIntro(), ProcessExit);
    EXPECT_EQ(Fake.presents, LoadingFrames) << "a device that did not open ends the first playback iteration";
}

} // namespace
