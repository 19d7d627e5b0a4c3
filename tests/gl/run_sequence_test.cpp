// The whole run of intro on a fixture content with the demo's table sizes:
// dialog, display, loading, precomputation, playback and every way out.
#include "app/run_sequence.h"
#include "audio/playback_clock.h"
#include "core/content_tables.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "timeline/timeline.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t TargetCount = 116;
constexpr int32_t BufferCount = 74;
constexpr int32_t EffectCount = 111;
// 2 + 116 + 2 + 74 + 2 + 4 x 111 + 2 + 2 + 2
constexpr int LoadingFrames = 646;

const std::string Sources = std::string(1, '\0') +
                            "#version 430\nvoid main(){gl_Position=vec4(float(gl_VertexID&1),"
                            "float(gl_VertexID>>1),0.0,1.0);}" +
                            std::string(1, '\0') +
                            "#version 430\nlayout(location=0) out vec4 o;uniform vec3 tc;"
                            "void main(){o=vec4(tc.x,0.0,0.0,1.0);}";
constexpr int32_t VertexOffset = 1;
const int32_t FragmentOffset = static_cast<int32_t>(Sources.find("#version", 2));

// A header too short to decode: the soundtrack stays silent.
const uint8_t SilentStream[5] = {0x5D, 0, 0x80, 0, 0};
const uint32_t SilentStreamSize = sizeof SilentStream;

struct Fixture {
    std::vector<RenderTargetDesc> targets{TargetCount};
    std::vector<StorageBufferDesc> buffers{BufferCount};
    std::vector<EffectDesc> effects{EffectCount};
    std::vector<EffectDesc*> effectTable;
    ClipData screenData{};
    ClipDesc screenClip{};
    std::vector<PassDesc> passes;
    std::vector<const ClipDesc*> runOnce;
    ClipData* clipDataList[1] = {&screenData};

    Fixture() {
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
        for (EffectDesc& e : effects) {
            e.vertexSource = VertexOffset;
            e.fragmentSource = FragmentOffset;
            e.stateFlags = EffectFlags::WriteRed | EffectFlags::WriteGreen | EffectFlags::WriteBlue |
                           EffectFlags::WriteAlpha;
            e.primitiveMode = -1;
            e.iterationCount = 1;
            effectTable.push_back(&e);
        }
        screenData.effect = &effects[0];
        screenClip = ClipDesc{0, 20000, {}, &screenData};
        passes.push_back(PassDesc{0, 1, &screenClip, 1, {}});
        runOnce.assign(passes.size(), nullptr);
    }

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
        c.clipDataCount = 1;
        c.shaderSourceBlob = Sources.c_str();
        c.samplerNameBlob = "";
        c.storageBlockNameBlob = "";
        c.soundtrackStream = SilentStream;
        c.soundtrackPackedSize = &SilentStreamSize;
        return c;
    }
};

int presentsBeforeSound;
uint32_t positionStep;

// Advances the fake device by a fixed step per presented playback frame.
void CountPresent() {
    if (!Fake.waveOutOpened || Fake.waveOutData == nullptr) {
        ++presentsBeforeSound;
        return;
    }
    Fake.waveOutPosition = Fake.waveOutPosition + positionStep > SoundtrackFrames
                               ? SoundtrackFrames
                               : Fake.waveOutPosition + positionStep;
}

class RunSequence : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ResetFakePlatform();
        PlaybackClock = PlaybackClockState{};
        Fake.modes = {{1280, 720, 60, 32}, {HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
        Fake.current = Fake.modes[1];
        Fake.dialogResult = SetupDialogResult{1, 1, 4, false};
        Fake.onPresent = &CountPresent;
        presentsBeforeSound = 0;
        positionStep = SoundtrackFrames / 8;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

TEST_F(RunSequence, LoadsBehind646FramesThenPlaysUntilTheSoundtrackEnds) {
    Fixture fixture;
    Content = fixture.Tables();
    EXPECT_THROW(RunIntro(), ProcessExit);
    EXPECT_EQ(presentsBeforeSound, LoadingFrames);
    EXPECT_TRUE(Fake.waveOutOpened);
    EXPECT_EQ(Fake.waveOutBytes, SoundtrackBytes);
    EXPECT_EQ(Fake.lastSwapInterval, 0) << "the Off choice is applied before playback";
    // Positions 0, s, ..., 8s (7 frames short of the end, so playback goes
    // on), then the last sample frame, whose frame is still presented.
    EXPECT_EQ(Fake.presents, LoadingFrames + 10);
    EXPECT_GE(PlaybackClock.seconds, PlaybackEndSeconds);
    EXPECT_EQ(PlaybackClock.frameCounter, 10u);
    for (const EffectDesc& e : fixture.effects) {
        EXPECT_NE(e.program, 0u);
    }
    for (const RenderTargetDesc& t : fixture.targets) {
        EXPECT_NE(t.framebuffers[0], 0u);
    }
}

TEST_F(RunSequence, EscapeOrQuitDuringLoadingEndsTheRunBeforeAnySound) {
    for (int frame : {1, 2, 200, 645}) {
        for (FakeMessage stop : {FakeMessage::Escape, FakeMessage::Quit}) {
            SCOPED_TRACE(testing::Message() << "stop at loading frame " << frame);
            Fixture fixture;
            Content = fixture.Tables();
            ResetFakePlatform();
            Fake.dialogResult = SetupDialogResult{0, 1, 4, false};
            Fake.modes = {{HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
            Fake.messages.assign(static_cast<size_t>(frame - 1), FakeMessage::Other);
            Fake.messages.push_back(stop);
            EXPECT_THROW(RunIntro(), ProcessExit);
            EXPECT_EQ(Fake.presents, frame);
            EXPECT_FALSE(Fake.waveOutOpened);
            EXPECT_EQ(Fake.waveOutData, nullptr);
        }
    }
}

TEST_F(RunSequence, PlaybackEndsOnEscapeOrAFailingPositionQuery) {
    Fixture fixture;
    Content = fixture.Tables();
    Fake.messages.assign(LoadingFrames + 2, FakeMessage::Other);
    Fake.messages.push_back(FakeMessage::Escape);
    EXPECT_THROW(RunIntro(), ProcessExit);
    EXPECT_EQ(Fake.presents, LoadingFrames + 2) << "Escape is taken before the third playback frame";

    Fixture again;
    Content = again.Tables();
    ResetFakePlatform();
    Fake.dialogResult = SetupDialogResult{0, 0, 4, false};
    Fake.modes = {{HeadlessWindowWidth, HeadlessWindowHeight, 60, 32}};
    Fake.waveOutOpens = false;
    EXPECT_THROW(RunIntro(), ProcessExit);
    EXPECT_EQ(Fake.presents, LoadingFrames) << "a device that did not open ends the first playback iteration";
}

} // namespace
