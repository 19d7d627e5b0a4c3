/*
 * Checks BuildEffect and EffectLoadingProgress against a real GL context, with a fake platform
 * standing in for window messages and presents. Each fixture resets the fake platform, derives
 * render settings, sets default GL state, builds the loading bar and registers a full-screen
 * vertex shader. A test adds its shader sources and names to the blobs, fills an EffectDesc, calls
 * Install so that the global Content points at them, then calls BuildEffect(0, ShowLoadingFrames).
 * Afterwards it inspects the shaders, locations and binding points written back into the
 * descriptors, and counts presented warm-up frames through Fake.presents.
 */
#include "app/display.h"
#include "app/loading_screen.h"
#include "core/content_tables.h"
#include "core/render_settings.h"
#include "effects/build_effect.h"
#include "effects/effect.h"
#include "tests/support/blob_builder.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

class EffectBuild : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ResetFakePlatform();
        Settings = DeriveRenderSettings({64, 36, 60, false, 0, 4});
        SetDefaultGlState();
        BuildLoadingBar();
        content = ContentTables{};
        // Keeps the value Add returns for the full-screen triangle source, so that tests needing a
        // vertex stage can set it as vertexSource.
        vertex = shaders.Add(FullScreenTriangleVertexSource);
    }

    // Points Content at the blobs and the given effects.
    void Install(std::vector<EffectDesc*> effectList) {
        // The vector is kept as a member so that the effectTable pointer taken from its data()
        // stays valid after Install returns.
        effects = std::move(effectList);
        content.effectTable = effects.data();
        content.effectCount = static_cast<int32_t>(effects.size());
        // These are c_str() pointers into the blobs, so every Add must happen before Install;
        // adding later could reallocate a string and leave Content pointing at freed memory.
        content.shaderSourceBlob = shaders.bytes.c_str();
        content.samplerNameBlob = samplerNames.bytes.c_str();
        content.storageBlockNameBlob = blockNames.bytes.c_str();
        Content = content;
    }

    static GLint LinkStatus(GLuint program) {
        // Starts at 0, so a program that cannot be queried reads as unlinked rather than as an
        // uninitialised value.
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        return status;
    }

    BlobBuilder shaders, samplerNames, blockNames;
    int32_t vertex = 0;
    ContentTables content{};
    std::vector<EffectDesc*> effects;
};

TEST_F(EffectBuild, ResolvesUniformsSamplersAndStandardLocations) {
    const int32_t fragment = shaders.Add(
        "#version 430\nin vec2 T;layout(location=0) out vec4 o;uniform sampler2D fbo23a;uniform sampler2D "
        "fbo7;"
        "uniform float e2;uniform vec3 tc;uniform vec2 resolution;uniform int mipMapLevel;"
        "void main(){o=texture(fbo23a,T)+texture(fbo7,T)+vec4(e2,tc.x,resolution.x,float(mipMapLevel));}");
    // Every location starts at 77 and every expectation below is either a real location or -1, so
    // any entry the build leaves untouched fails. Entry 0 has an undeclared main name and a
    // declared alternate; entry 1 has an undeclared name and no alternate; entry 2 has a declared
    // main name; entry 3 has no name at all.
    SamplerBinding samplers[] = {
        {14, 0, samplerNames.Add("fbo23"), samplerNames.Add("fbo23a"), 77},
        {3, 1, samplerNames.Add("fbo7b"), -1, 77},
        {3, 0, samplerNames.Add("fbo7"), samplerNames.Add("fbo7a"), 77},
        {3, 0, -1, -1, 77},
    };
    // e1 is never declared in the shader, so it is missing both as a name and as e2's alias; the
    // third entry has neither a name nor an alias.
    UniformBinding uniforms[] = {
        {nullptr, 1, 0, "e1", nullptr, 77, 77},
        {nullptr, 2, 0, "e2", "e1", 77, 77},
        {nullptr, 3, 0, nullptr, nullptr, 77, 77},
    };
    EffectDesc effect{};
    effect.vertexSource = vertex;
    effect.fragmentSource = fragment;
    effect.uniformBindings = uniforms;
    effect.uniformBindingCount = 3;
    effect.samplerBindings = samplers;
    effect.samplerBindingCount = 4;
    Install({&effect});

    // False means no stop was requested during the build; the Escape test below expects true.
    EXPECT_FALSE(BuildEffect(0, ShowLoadingFrames));

    EXPECT_EQ(LinkStatus(effect.program), GL_TRUE);
    EXPECT_NE(effect.vertexShader, 0u);
    EXPECT_NE(effect.fragmentShader, 0u);
    EXPECT_EQ(effect.computeShader, 0u);
    EXPECT_EQ(samplers[0].samplerLocation, glGetUniformLocation(effect.program, "fbo23a"))
        << "a sampler declared only with the letter is found through the alternate name";
    EXPECT_GE(samplers[0].samplerLocation, 0);
    EXPECT_EQ(samplers[1].samplerLocation, -1);
    EXPECT_EQ(samplers[2].samplerLocation, glGetUniformLocation(effect.program, "fbo7"));
    EXPECT_EQ(samplers[3].samplerLocation, -1);
    EXPECT_EQ(uniforms[0].uniformLocation, -1) << "an inactive e1 gets no location";
    EXPECT_EQ(uniforms[1].uniformLocation, glGetUniformLocation(effect.program, "e2"));
    EXPECT_EQ(uniforms[1].aliasLocation, -1);
    EXPECT_EQ(uniforms[2].uniformLocation, -1);
    EXPECT_EQ(uniforms[2].aliasLocation, -1);
    EXPECT_EQ(effect.tcLocation, glGetUniformLocation(effect.program, "tc"));
    EXPECT_GE(effect.tcLocation, 0);
    EXPECT_GE(effect.resolutionLocation, 0);
    EXPECT_GE(effect.mipMapLevelLocation, 0);
    EXPECT_EQ(effect.cameraMatrixLocation, -1);
    EXPECT_EQ(effect.deltaTimeLocation, -1);
    EXPECT_EQ(effect.frameNumberLocation, -1);
    EXPECT_EQ(effect.iterationLocation, -1);
    EXPECT_EQ(Fake.presents, 4) << "four warm-up frames";
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "no program stays current after the build";
}

// ssbo1 is not in the program, the third entry has no name, and ssbo20 and ssbo21 are present.
// Binding points are therefore expected to be numbered 0 and 1 over the blocks that were found, in
// table order, while the missing and unnamed entries get storageBuffer -1.
TEST_F(EffectBuild, StorageBlockBindingPointsAreDenseOverTheBlocksTheProgramHas) {
    const int32_t compute =
        shaders.Add("#version 430\nlayout(local_size_x=1) in;layout(std430) buffer ssbo20{int a[];};"
                    "layout(std430) buffer ssbo21{int b[];};void main(){a[0]=b[0];}");
    StorageBlockBinding blocks[] = {
        {5, blockNames.Add("ssbo1"), 0, 9},
        {6, blockNames.Add("ssbo20"), 0, 9},
        {7, -1, 0, 9},
        {8, blockNames.Add("ssbo21"), 0, 9},
    };
    EffectDesc effect{};
    effect.computeSource = compute;
    effect.workGroupsX = effect.workGroupsY = effect.workGroupsZ = 1;
    effect.storageBlockBindings = blocks;
    effect.storageBlockBindingCount = 4;
    Install({&effect});

    EXPECT_FALSE(BuildEffect(0, ShowLoadingFrames));

    EXPECT_EQ(LinkStatus(effect.program), GL_TRUE) << "a compute-only effect builds like any other";
    EXPECT_NE(effect.computeShader, 0u);
    EXPECT_EQ(effect.vertexShader, 0u);
    EXPECT_EQ(Fake.presents, 4) << "and is warmed up";
    EXPECT_EQ(blocks[0].storageBuffer, -1);
    EXPECT_EQ(blocks[0].blockIndex, GL_INVALID_INDEX);
    EXPECT_EQ(blocks[1].storageBuffer, 6);
    EXPECT_EQ(blocks[1].bindingPoint, 0);
    EXPECT_EQ(blocks[2].storageBuffer, -1) << "a block without a name is disabled";
    EXPECT_EQ(blocks[3].storageBuffer, 8);
    EXPECT_EQ(blocks[3].bindingPoint, 1);
    // Reads the binding back from the linked program, so the test confirms that GL itself uses the
    // assigned points and not just the descriptor fields.
    for (const StorageBlockBinding* b : {&blocks[1], &blocks[3]}) {
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        glGetProgramResourceiv(effect.program, GL_SHADER_STORAGE_BLOCK, b->blockIndex, 1, &property, 1,
                               nullptr, &binding);
        EXPECT_EQ(binding, b->bindingPoint);
    }
}

TEST_F(EffectBuild, AnEffectWithoutStagesStaysUnlinkedAndShowsNoFrames) {
    EffectDesc effect{};
    // A preset value that the build must leave alone if it skips location lookup after a failed
    // link.
    effect.tcLocation = 5;
    Install({&effect});
    EXPECT_FALSE(BuildEffect(0, ShowLoadingFrames));
    EXPECT_NE(effect.program, 0u);
    EXPECT_EQ(LinkStatus(effect.program), GL_FALSE);
    EXPECT_EQ(effect.tcLocation, 5) << "nothing is resolved";
    EXPECT_EQ(Fake.presents, 0);
}

TEST_F(EffectBuild, AStopRequestDuringTheWarmUpIsPassedBack) {
    EffectDesc effect{};
    effect.vertexSource = vertex;
    Install({&effect});
    // Messages are consumed one per warm-up frame; Escape is the second, so the build stops after
    // two presents and the third message is never read.
    Fake.messages = {FakeMessage::Other, FakeMessage::Escape, FakeMessage::Other};
    EXPECT_TRUE(BuildEffect(0, ShowLoadingFrames));
    EXPECT_EQ(Fake.presents, 2) << "the frame that saw Escape is presented, no later one";
}

TEST(EffectLoadingProgress, EveryValueIsTheSinglePrecisionResultBitForBit) {
    int roundedFromDouble = 0;
    for (int32_t j = 0; j < 111; ++j) {
        // Each step rounded to float, in the order written: j / 111 * 0.675 + 0.125.
        const float share = static_cast<float>(j) / 111.0f;
        const float scaled = share * 0.675f;
        const float expected = 0.125f + scaled;
        const float actual = EffectLoadingProgress(j, 111);
        uint32_t expectedBits = 0;
        uint32_t actualBits = 0;
        std::memcpy(&expectedBits, &expected, sizeof expectedBits);
        std::memcpy(&actualBits, &actual, sizeof actualBits);
        EXPECT_EQ(actualBits, expectedBits) << "effect " << j << ": " << actual << " instead of " << expected;
        // Computes the same expression in double precision and rounds once, so the count below
        // proves the bitwise check can tell the two orders of rounding apart.
        const float viaDouble = static_cast<float>(0.125 + static_cast<double>(j) / 111.0 * 0.675);
        roundedFromDouble += viaDouble != expected ? 1 : 0;
    }
    // The same sum in double precision, rounded once, lands elsewhere for 25
    // indices: the check above tells the two apart.
    EXPECT_EQ(roundedFromDouble, 25);
}

TEST(EffectLoadingProgress, RisesFromTheEffectPhaseStartToJustBelowItsEnd) {
    // At index 0 the share is 0, so the sum is exactly 0.125. At index 110 it is 110 / 111 * 0.675
    // + 0.125, about 0.7939, which falls between 0.79 and 0.8.
    EXPECT_EQ(EffectLoadingProgress(0, 111), 0.125f);
    const float last = EffectLoadingProgress(110, 111);
    EXPECT_LT(last, 0.8f);
    EXPECT_GT(last, 0.79f);
}

} // namespace
