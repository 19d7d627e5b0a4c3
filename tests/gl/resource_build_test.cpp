// Render targets and storage buffers built from the fixture content on a real
// headless context, checked by asking GL what it holds.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "core/content_tables.h"
#include "core/gl_entry_points.h"
#include "core/render_settings.h"
#include "resources/packed_stream.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/content/fixture_content.h"
#include "tests/content/fixture_pattern.h"
#include "tests/support/egl_context.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

using namespace Fixture;

// Drains every pending GL error flag, because GL can hold several at once and a single glGetError
// call would clear only one; later checks then see only errors raised by the step under test.
void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Shared fixture for the render-target tests: each test starts with the fixture content reset, a
// known render size and no pending GL errors, and ends with framebuffer 0 bound and default
// pixel-store alignments.
class ResourceBuildTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ResetFixtureContent();
        // Render-relative targets divide this size, so every expected width and height in the
        // tests below is derived from 1280 x 720 unless a case overrides it.
        Settings.renderWidth = 1280;
        Settings.renderHeight = 720;
        // Clears errors raised while setting up, so a test that reads glGetError after a build
        // sees only what the build produced.
        ClearGlErrors();
    }
    // Some tests set the unpack or pack alignment and the helpers leave framebuffers bound;
    // restoring GL's default alignment of 4 and framebuffer 0 keeps those changes from leaking
    // into later tests' uploads and readbacks.
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        ClearGlErrors();
    }
};

// Builds the target at this index and hands back its FixtureTargets entry, which the tests treat
// as the record the build filled in (sizes, level count, texture and framebuffer names).
RenderTargetDesc& Built(Target index) {
    BuildRenderTarget(index);
    return FixtureTargets[index];
}

// Leaves the texture bound to kind, which callers such as the cube-face loop rely on.
GLint LevelParameter(GLenum kind, GLuint texture, GLint level, GLenum name) {
    glBindTexture(kind, texture);
    // A cube map has no level images of its own, only per-face ones, so its level parameters are
    // read from the positive X face.
    const GLenum query = kind == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : kind;
    // Starts at -1 so a query GL rejects shows up as -1 rather than as a plausible 0.
    GLint value = -1;
    glGetTexLevelParameteriv(query, level, name, &value);
    return value;
}

// Same -1 sentinel as LevelParameter; the texture stays bound to kind afterwards.
GLint TextureParameter(GLenum kind, GLuint texture, GLenum name) {
    glBindTexture(kind, texture);
    GLint value = -1;
    glGetTexParameteriv(kind, name, &value);
    return value;
}

// Binds the framebuffer and leaves it bound; TearDown rebinds 0.
GLint AttachmentParameter(GLuint framebuffer, GLenum attachment, GLenum name) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
    return value;
}

// Leaves the queried framebuffer bound, like AttachmentParameter.
GLenum FramebufferStatus(GLuint framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// The level-0 image of a texture in its record's own format and type.
std::vector<uint8_t> ReadTexture(GLenum kind, GLenum face, GLuint texture, GLenum format, GLenum type,
                                 size_t bytes) {
    // Allocates 64 bytes of slack filled with 0xEE, so a readback larger than expected (for
    // example rows padded by the pack alignment) lands in the slack instead of overrunning, while
    // any byte GL never writes stays 0xEE and fails the comparison.
    std::vector<uint8_t> out(bytes + 64, 0xEE);
    glBindTexture(kind, texture);
    // face is the texture kind itself, except for cube maps, where it names one face target.
    glGetTexImage(face, 0, format, type, out.data());
    // Drops the slack so the result can be compared directly with the record's image bytes.
    out.resize(bytes);
    return out;
}

// Copies imageSize bytes from the record's decoded image pointer, so it is only meaningful for
// records that still hold an image after the build.
std::vector<uint8_t> Image(const RenderTargetDesc& r) {
    const uint8_t* image = static_cast<const uint8_t*>(r.image);
    return std::vector<uint8_t>(image, image + r.imageSize);
}

// Expected pattern: with no kind bits, a depth of 0 or less gives 2D and a positive depth gives
// 3D; LayerArray gives a 2D array and CubeMap a cube map whatever the depth, and both together
// give a cube-map array. Mipmapped, MirroredLayered and the depth bits never change the kind.
TEST(RenderTargetKind, FollowsTheKindBitsThenDepth) {
    const struct {
        uint32_t flags;
        int32_t depth;
        GLenum colour;
        GLenum depthTexture;
    } cases[] = {
        {0, 0, GL_TEXTURE_2D, GL_TEXTURE_2D},
        {RenderTargetFlags::Mipmapped | RenderTargetFlags::MirroredLayered, -2, GL_TEXTURE_2D, GL_TEXTURE_2D},
        {0, 1, GL_TEXTURE_3D, GL_TEXTURE_2D},
        {RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 244, GL_TEXTURE_3D, GL_TEXTURE_2D},
        {RenderTargetFlags::LayerArray, 0, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_ARRAY},
        {RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped, 3, GL_TEXTURE_2D_ARRAY,
         GL_TEXTURE_2D_ARRAY},
        {RenderTargetFlags::CubeMap, 0, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP},
        {RenderTargetFlags::CubeMap, 6, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP},
        {RenderTargetFlags::CubeMap | RenderTargetFlags::LayerArray, 0, GL_TEXTURE_CUBE_MAP_ARRAY,
         GL_TEXTURE_CUBE_MAP_ARRAY},
        {RenderTargetFlags::CubeMap | RenderTargetFlags::LayerArray | RenderTargetFlags::MirroredLayered, 2,
         GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " depth " << c.depth);
        RenderTargetDesc r{};
        r.flags = c.flags;
        r.depth = c.depth;
        // The colour kind depends only on the kind bits and depth, as the table shows.
        EXPECT_EQ(RenderTargetTextureKind(r), c.colour);
        // The depth texture kind equals the colour kind except for volumes, whose depth texture is
        // 2D.
        EXPECT_EQ(RenderTargetDepthTextureKind(r), c.depthTexture);
    }
}

// The first case has a bit count of 8192 * 8192 * 3 * 32 = 6442450944, beyond the 32-bit range, so
// a product taken in 32 bits before dividing by 8 would give a wrong byte count. A depth of 0
// counts as one layer: 8192 * 8192 * 4 = 268435456.
TEST(FixtureImageBytes, CountsInSixtyFourBits) {
    const struct {
        int32_t width, height, depth, bitsPerPixel;
        int64_t bytes;
    } cases[] = {
        {8192, 8192, 3, 32, 805306368}, // the content's largest image
        {8192, 8192, 0, 32, 268435456}, {320, 240, 244, 16, 37478400}, {5, 4, 3, 16, 120}, {1, 1, 0, 32, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << " x " << c.depth << " x " << c.bitsPerPixel);
        // Worked case: 320 * 240 * 244 layers * 2 bytes = 37478400.
        EXPECT_EQ(FixtureImageBytes(c.width, c.height, c.depth, c.bitsPerPixel), c.bytes);
    }
}

// The relative sizes are render size divided by the record's divisor, with a divisor of 0 or less
// taken as 1, and each dimension raised to at least 16; for example 40 / 4 = 10 becomes 16 while
// 100 / 4 = 25 stays.
TEST_F(ResourceBuildTest, RenderRelativeSizesFollowTheDivisorAndFloor) {
    const struct {
        Target target;
        int32_t renderWidth, renderHeight;
        int32_t width, height;
    } cases[] = {
        {RelativePlain, 1280, 720, 1280, 720},         // divisor 0 counts as 1
        {RelativeHalfDepthTex, 1280, 720, 640, 360},   // divisor 2
        {RelativeQuarterDepthRb, 1280, 720, 320, 180}, // divisor 4
        {NegativeDivisorMip, 1280, 720, 1280, 720},    // divisor -3 counts as 1
        {HeightOnlyZero, 1280, 720, 640, 360},         // width 256 is overwritten too
        {RelativeQuarterDepthRb, 40, 100, 16, 25},     // 10 is raised to 16
        {RelativeHalfDepthTex, 100, 20, 50, 16},       // 10 is raised to 16
        {RelativeQuarterDepthRb, 1, 1, 16, 16},        // both floored
        {Levels256, 10, 10, 256, 256},                 // fixed size ignores the render size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "target " << c.target << " at " << c.renderWidth << "x" << c.renderHeight);
        // Each case resets the content because the build writes the computed size into the record,
        // and a later case must start from the record's own values.
        ResetFixtureContent();
        Settings.renderWidth = c.renderWidth;
        Settings.renderHeight = c.renderHeight;
        // Renamed-target builds reuse the same fixture record, so the render size must be set
        // before this call.
        const RenderTargetDesc& r = Built(c.target);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        const GLenum kind = RenderTargetTextureKind(r);
        EXPECT_EQ(LevelParameter(kind, r.textures[0], 0, GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(LevelParameter(kind, r.textures[0], 0, GL_TEXTURE_HEIGHT), c.height);
        // Only HasDepth without DepthTexture gives a depth renderbuffer; its size must match the
        // colour texture or the framebuffer would be incomplete.
        if ((r.flags & (RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture)) ==
            RenderTargetFlags::HasDepth) {
            GLint width = 0, height = 0;
            glBindRenderbuffer(GL_RENDERBUFFER, r.depthRenderbuffer);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

// maxLevel stops where the smallest of width, height and (for arrays) layer count reaches 1: 256
// gives 8, 1280 x 720 gives 9 since 720 >> 9 = 1 (leaving 2 x 1), 64 x 32 gives 5, and 64 x 64 x 3
// gives 1 because the three layers take part.
TEST_F(ResourceBuildTest, LevelByLevelTargetsGetEveryLevelAndAFramebufferEach) {
    const struct {
        Target target;
        int32_t maxLevel;
        int32_t lastWidth, lastHeight;
    } cases[] = {
        {Levels256, 8, 1, 1},          {LevelsRelative, 9, 2, 1}, // 1280 x 720
        {LevelsMirrored, 5, 2, 1},                                // 64 x 32
        {LevelsArray, 1, 32, 32},                                 // 64 x 64 x 3: the layer count takes part
        {LevelsDepthTex, 5, 1, 1},     {GeneratedMip, 0, 8, 8},   // generated mipmaps: one framebuffer
        {RelativePlain, 0, 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target);
        const RenderTargetDesc& r = Built(c.target);
        // A wrong level count would make the per-level loop index past the built framebuffers,
        // hence ASSERT rather than EXPECT.
        ASSERT_EQ(r.maxLevel, c.maxLevel);
        const GLenum kind = RenderTargetTextureKind(r);
        std::set<GLuint> framebuffers;
        // Every level from 0 to maxLevel must have its own framebuffer with colour attachment 0
        // bound to that level of texture 0.
        for (int32_t level = 0; level <= r.maxLevel; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const GLuint framebuffer = r.framebuffers[level];
            EXPECT_NE(framebuffer, 0u);
            framebuffers.insert(framebuffer);
            // Each level's size is exactly the base size shifted right by the level, even for
            // non-square targets.
            EXPECT_EQ(LevelParameter(kind, r.textures[0], level, GL_TEXTURE_WIDTH), r.width >> level);
            EXPECT_EQ(LevelParameter(kind, r.textures[0], level, GL_TEXTURE_HEIGHT), r.height >> level);
            if (kind == GL_TEXTURE_2D_ARRAY) {
                // Array layers do not shrink with the level, so every level keeps the record's
                // layer count.
                EXPECT_EQ(LevelParameter(kind, r.textures[0], level, GL_TEXTURE_DEPTH), r.depth);
            }
            EXPECT_EQ(
                AttachmentParameter(framebuffer, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                static_cast<GLint>(r.textures[0]));
            EXPECT_EQ(AttachmentParameter(framebuffer, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL),
                      level);
            EXPECT_EQ(FramebufferStatus(framebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        // Distinct names prove each level got its own framebuffer rather than one shared name.
        EXPECT_EQ(framebuffers.size(), static_cast<size_t>(r.maxLevel + 1));
        // The slot after the last level stays 0, so code walking the framebuffer list can stop at
        // the first empty entry.
        EXPECT_EQ(r.framebuffers[r.maxLevel + 1], 0u);
        EXPECT_EQ(LevelParameter(kind, r.textures[0], r.maxLevel, GL_TEXTURE_WIDTH), c.lastWidth);
        EXPECT_EQ(LevelParameter(kind, r.textures[0], r.maxLevel, GL_TEXTURE_HEIGHT), c.lastHeight);
        // Level-by-level targets clamp base and max level to the built range, so sampling never
        // reaches levels that were not allocated.
        if (IsLevelByLevel(r)) {
            EXPECT_EQ(TextureParameter(kind, r.textures[0], GL_TEXTURE_BASE_LEVEL), 0);
            EXPECT_EQ(TextureParameter(kind, r.textures[0], GL_TEXTURE_MAX_LEVEL), r.maxLevel);
        }
    }
}

// A depth texture comes after the colour textures and replaces the renderbuffer; each level's
// framebuffer attaches the matching level of it as depth, alongside both colour textures.
TEST_F(ResourceBuildTest, DepthTextureFollowsTheColourTexturesAndIsAttached) {
    for (const Target target : {RelativeHalfDepthTex, LevelsDepthTex}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        const RenderTargetDesc& r = Built(target);
        // Index 2 is the depth texture only if the count is exactly three, so the rest of the
        // checks depend on this.
        ASSERT_EQ(r.textureCount, 3); // two colour textures, then the depth texture
        const GLuint depth = r.textures[2];
        EXPECT_NE(depth, 0u);
        EXPECT_EQ(r.depthRenderbuffer, 0u);
        EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, depth, 0, GL_TEXTURE_WIDTH), r.width);
        // A non-zero depth size shows the texture was allocated with a depth format.
        EXPECT_GT(LevelParameter(GL_TEXTURE_2D, depth, 0, GL_TEXTURE_DEPTH_SIZE), 0);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, depth, GL_TEXTURE_COMPARE_MODE), GL_NONE);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, depth, GL_TEXTURE_COMPARE_FUNC), GL_ALWAYS);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, depth, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        // The depth attachment follows the colour attachment's level in every framebuffer, so
        // levels stay matched for rendering.
        for (int32_t level = 0; level <= r.maxLevel; ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            const GLuint framebuffer = r.framebuffers[level];
            EXPECT_EQ(
                AttachmentParameter(framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                GL_TEXTURE);
            EXPECT_EQ(
                AttachmentParameter(framebuffer, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                static_cast<GLint>(depth));
            EXPECT_EQ(AttachmentParameter(framebuffer, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL),
                      level);
            EXPECT_EQ(
                AttachmentParameter(framebuffer, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                static_cast<GLint>(r.textures[1]));
            EXPECT_EQ(
                AttachmentParameter(framebuffer, GL_COLOR_ATTACHMENT2, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                GL_NONE);
            EXPECT_EQ(FramebufferStatus(framebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        // The depth texture gets the same level range as the colour textures, down to a
        // 1-texel-wide last level.
        if (IsLevelByLevel(r)) {
            EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, depth, GL_TEXTURE_MAX_LEVEL), r.maxLevel);
            EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, depth, r.maxLevel, GL_TEXTURE_WIDTH), 1);
        }
    }
}

// The table count asks for colour textures and a depth texture is extra, but all share eight
// slots: 8 colours plus depth is nine, so one colour is dropped to keep the depth texture last; a
// negative count builds nothing.
TEST_F(ResourceBuildTest, TextureCountStaysWithinTheEightSlotsDepthTextureLast) {
    const struct {
        int32_t tableCount;
        uint32_t flags;
        int32_t colours; // colour textures built
        bool depthTexture;
    } cases[] = {
        {8, RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 7, true}, // nine asked for
        {12, 0, 8, false},
        {12, RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 7, true},
        {8, RenderTargetFlags::HasDepth, 8, false}, // a renderbuffer takes no slot
        {3, RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 3, true},
        {-2, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "table count " << c.tableCount << " flags " << c.flags);
        // Works on a local copy of the Mirrored2D record so the edits below never touch the shared
        // fixture table.
        RenderTargetDesc records[1] = {FixtureTargets[Mirrored2D]};
        RenderTargetDesc& r = records[0];
        r.flags = c.flags;
        // With no stream and no image, the build skips the upload and only allocates.
        r.imageStream = nullptr;
        r.packedSizeRef = nullptr;
        r.imageSize = 0;
        r.textureCount = c.tableCount;
        // Fills every slot's format tables with RGBA8 so each slot the build uses has a
        // colour-renderable format.
        for (int32_t k = 0; k < MaxColorTextures; ++k) {
            r.imageFormats[k] = GL_RGBA8;
            r.internalFormats[k] = GL_RGBA8;
            r.pixelFormats[k] = GL_RGBA;
            r.pixelTypes[k] = GL_UNSIGNED_BYTE;
        }
        // Points the content table at the single local record, so index 0 below builds it.
        Content.renderTargets = records;
        Content.renderTargetCount = 1;
        // Builds the record at index 0 of the content table just set.
        BuildRenderTarget(0);

        const int32_t count = c.colours + (c.depthTexture ? 1 : 0);
        ASSERT_EQ(r.textureCount, count);
        // Checks the first 16 texture entries: exactly the first count are created and all the
        // rest stay 0.
        for (int32_t k = 0; k < 16; ++k) {
            EXPECT_EQ(r.textures[k] != 0, k < count) << "texture " << k;
        }
        // Colour attachments beyond the built colour count stay empty, including the slot the
        // depth texture takes.
        for (int32_t k = 0; k < MaxColorTextures; ++k) {
            EXPECT_EQ(AttachmentParameter(r.framebuffers[0], GL_COLOR_ATTACHMENT0 + k,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      k < c.colours ? static_cast<GLint>(r.textures[k]) : 0)
                << "colour attachment " << k;
        }
        // The depth texture is always the last slot and is 2D for this 2D record.
        if (c.depthTexture) {
            EXPECT_EQ(RenderTargetTextureKindAt(r, count - 1), static_cast<uint32_t>(GL_TEXTURE_2D));
            EXPECT_EQ(AttachmentParameter(r.framebuffers[0], GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      static_cast<GLint>(r.textures[count - 1]));
            EXPECT_GT(LevelParameter(GL_TEXTURE_2D, r.textures[count - 1], 0, GL_TEXTURE_DEPTH_SIZE), 0);
        }
        // With no textures at all the framebuffer has no attachments and cannot be complete, so
        // that case skips the status check.
        if (count > 0) {
            EXPECT_EQ(FramebufferStatus(r.framebuffers[0]), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        // Restores the content table to the fixture for the next case and later tests.
        ResetFixtureContent();
    }
}

// With depth 4 the colour textures are 3D; only the last slot (index textureCount - 1 = 2) becomes
// 2D, and only when both HasDepth and DepthTexture are set.
TEST(RenderTargetKindAt, OnlyTheDepthTextureOfAVolumeIsTwoDimensional) {
    RenderTargetDesc r{};
    r.depth = 4;
    r.textureCount = 3;
    const struct {
        uint32_t flags;
        int32_t k;
        GLenum kind;
    } cases[] = {
        {RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 0, GL_TEXTURE_3D},
        {RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 1, GL_TEXTURE_3D},
        {RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture, 2, GL_TEXTURE_2D},
        {RenderTargetFlags::HasDepth, 2, GL_TEXTURE_3D},     // a renderbuffer: every texture is colour
        {RenderTargetFlags::DepthTexture, 2, GL_TEXTURE_3D}, // without HasDepth there is no depth
        {RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture | RenderTargetFlags::LayerArray, 2,
         GL_TEXTURE_2D_ARRAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " texture " << c.k);
        // The same record is reused, with only the flags changed per case.
        r.flags = c.flags;
        // With LayerArray the depth texture keeps the array kind rather than turning 2D.
        EXPECT_EQ(RenderTargetTextureKindAt(r, c.k), c.kind);
    }
}

// A depth renderbuffer leaves the single colour texture as the only texture, and one renderbuffer
// is attached as depth to every level's framebuffer.
TEST_F(ResourceBuildTest, DepthRenderbufferIsSharedByEveryLevel) {
    for (const Target target : {RelativeQuarterDepthRb, NegativeDivisorMip}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        const RenderTargetDesc& r = Built(target);
        EXPECT_EQ(r.textureCount, 1);
        ASSERT_NE(r.depthRenderbuffer, 0u);
        GLint format = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, r.depthRenderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        // The renderbuffer is allocated as 32-bit depth.
        EXPECT_EQ(format, GL_DEPTH_COMPONENT32);
        // The same renderbuffer name must appear in each framebuffer, since only one is created
        // per record.
        for (int32_t level = 0; level <= r.maxLevel; ++level) {
            EXPECT_EQ(AttachmentParameter(r.framebuffers[level], GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                      GL_RENDERBUFFER);
            EXPECT_EQ(AttachmentParameter(r.framebuffers[level], GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      static_cast<GLint>(r.depthRenderbuffer));
            EXPECT_EQ(FramebufferStatus(r.framebuffers[level]), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
    }
    // Generated mipmaps of the render-size target: a full chain behind one framebuffer.
    const RenderTargetDesc& mip = FixtureTargets[NegativeDivisorMip];
    // 1280 >> 1 = 640 and 1280 >> 10 = 1: GL generated all eleven levels from the 1280 x 720 base.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, mip.textures[0], 1, GL_TEXTURE_WIDTH), 640);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, mip.textures[0], 10, GL_TEXTURE_WIDTH), 1);
}

// Expected wrap and filter values per fixture record; the mirror bit shows up as
// GL_MIRRORED_REPEAT on S and T.
TEST_F(ResourceBuildTest, SamplingParametersFollowTheKindAndTheMirrorBit) {
    const struct {
        Target target;
        bool depthTexture; // check the depth texture rather than colour texture 0
        GLint wrapS, wrapT, wrapR;
        GLint minFilter, magFilter;
    } cases[] = {
        // GL's default wrap is GL_REPEAT: a wrap the build does not set stays so.
        {Mirrored2D, false, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT, GL_REPEAT, GL_NEAREST, GL_NEAREST},
        {LevelsMirrored, false, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR},
        {Pixel, false, GL_REPEAT, GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {GeneratedMip, false, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR,
         GL_LINEAR},
        {Levels256, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST,
         GL_LINEAR},
        {Volume565, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR},
        {ArrayMip, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR,
         GL_LINEAR},
        {Array2D, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR, GL_LINEAR},
        {CubeColor, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR, GL_LINEAR},
        {CubeArray, false, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR},
        {CubeDepth, false, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT, GL_REPEAT, GL_LINEAR, GL_LINEAR},
        // Depth textures set WRAP_R for every kind but 2D, cube maps included.
        {CubeDepth, true, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT, GL_MIRRORED_REPEAT, GL_LINEAR, GL_LINEAR},
        {RelativeHalfDepthTex, true, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_LINEAR, GL_LINEAR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << (c.depthTexture ? " depth" : " colour"));
        // Reset per case so a target built by an earlier case is built fresh.
        ResetFixtureContent();
        const RenderTargetDesc& r = Built(c.target);
        // The depth texture may have a different kind from the colour textures, as with volumes.
        const GLenum kind = c.depthTexture ? RenderTargetDepthTextureKind(r) : RenderTargetTextureKind(r);
        // The depth texture is the last slot.
        const GLuint texture = c.depthTexture ? r.textures[r.textureCount - 1] : r.textures[0];
        EXPECT_EQ(TextureParameter(kind, texture, GL_TEXTURE_WRAP_S), c.wrapS);
        EXPECT_EQ(TextureParameter(kind, texture, GL_TEXTURE_WRAP_T), c.wrapT);
        EXPECT_EQ(TextureParameter(kind, texture, GL_TEXTURE_WRAP_R), c.wrapR);
        EXPECT_EQ(TextureParameter(kind, texture, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TextureParameter(kind, texture, GL_TEXTURE_MAG_FILTER), c.magFilter);
    }
}

// Each kind is allocated with its own shape; for cube-map arrays GL reports depth as layer-faces,
// so two cubes read back as 12.
TEST_F(ResourceBuildTest, EveryKindIsAllocatedWithItsShape) {
    const struct {
        Target target;
        GLenum kind;
        GLint width, height, depth;
        GLint internalFormat;
    } cases[] = {
        {Pixel, GL_TEXTURE_2D, 1, 1, 1, GL_RGBA},
        {Volume565, GL_TEXTURE_3D, 5, 4, 3, GL_RGB},
        {Array2D, GL_TEXTURE_2D_ARRAY, 4, 4, 2, GL_RGBA},
        {CubeColor, GL_TEXTURE_CUBE_MAP, 4, 4, 1, GL_RGBA},
        {CubeArray, GL_TEXTURE_CUBE_MAP_ARRAY, 4, 4, 12, GL_RGBA}, // two cubes of six layer-faces
        {RelativeQuarterDepthRb, GL_TEXTURE_2D, 320, 180, 1, GL_R11F_G11F_B10F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target);
        // Clears errors before the build so the check below sees only the build's own errors.
        ClearGlErrors();
        const RenderTargetDesc& r = Built(c.target);
        // GL accepts every allocation; only the cube map's 2D-path attachment is refused.
        EXPECT_EQ(glGetError(), c.kind == GL_TEXTURE_CUBE_MAP ? GL_INVALID_OPERATION : GL_NO_ERROR);
        // The shape checks below query with this kind, so a different kind would make them
        // meaningless.
        ASSERT_EQ(RenderTargetTextureKind(r), c.kind);
        EXPECT_EQ(LevelParameter(c.kind, r.textures[0], 0, GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(LevelParameter(c.kind, r.textures[0], 0, GL_TEXTURE_HEIGHT), c.height);
        EXPECT_EQ(LevelParameter(c.kind, r.textures[0], 0, GL_TEXTURE_DEPTH), c.depth);
        const GLint format = LevelParameter(c.kind, r.textures[0], 0, GL_TEXTURE_INTERNAL_FORMAT);
        // Unsized formats come back as GL's chosen sized format.
        if (c.internalFormat == GL_RGBA) {
            EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << format;
        } else if (c.internalFormat == GL_RGB) {
            EXPECT_TRUE(format == GL_RGB || format == GL_RGB565 || format == GL_RGB8) << format;
        } else {
            EXPECT_EQ(format, c.internalFormat);
        }
        // Every one of the six faces must be allocated, not only the positive X face
        // LevelParameter reads.
        if (c.kind == GL_TEXTURE_CUBE_MAP) {
            // Relies on LevelParameter having left the texture bound to GL_TEXTURE_CUBE_MAP.
            for (const uint32_t face : FaceOrder) {
                GLint width = 0;
                glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &width);
                EXPECT_EQ(width, c.width);
            }
        }
    }
}

// The build uploads the decoded bytes as they are, with no format conversion, so each readback in
// the record's own format must equal the record's image.
TEST_F(ResourceBuildTest, InitialImagesReachTheirTexturesUnconverted) {
    // Pixel data as decoded from the stream, then as GL holds it.
    const RenderTargetDesc& pixel = Built(Pixel);
    // A 1 x 1 RGBA target holds exactly 4 bytes of fixture pattern 1.
    EXPECT_EQ(Image(pixel), FixturePattern(1, 4));
    EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, pixel.textures[0], GL_RGBA, GL_UNSIGNED_BYTE, 4),
              Image(pixel));

    // 4 x 4 texels * 2 layers * 4 bytes = 128.
    const RenderTargetDesc& array = Built(Array2D);
    EXPECT_EQ(ReadTexture(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_ARRAY, array.textures[0], GL_RGBA,
                          GL_UNSIGNED_BYTE, 128),
              Image(array));

    // The cube image holds its six faces back to back, 4 * 4 * 4 = 64 bytes each, in FaceOrder.
    const RenderTargetDesc& cube = Built(CubeColor);
    const std::vector<uint8_t> cubeImage = Image(cube);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        // Slices this face's 64 bytes out of the whole image.
        const std::vector<uint8_t> expected(cubeImage.begin() + face * 64,
                                            cubeImage.begin() + face * 64 + 64);
        EXPECT_EQ(ReadTexture(GL_TEXTURE_CUBE_MAP, FaceOrder[face], cube.textures[0], GL_RGBA,
                              GL_UNSIGNED_BYTE, 64),
                  expected);
    }

    // 4 * 4 texels * 12 layer-faces * 4 bytes = 768.
    const RenderTargetDesc& cubes = Built(CubeArray);
    EXPECT_EQ(ReadTexture(GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, cubes.textures[0], GL_RGBA,
                          GL_UNSIGNED_BYTE, 768),
              Image(cubes));

    // The image fills level 0 of the 8 x 8 target (8 * 8 * 4 = 256 bytes) and GL generates the
    // smaller levels from it.
    const RenderTargetDesc& mip = Built(GeneratedMip);
    EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, mip.textures[0], GL_RGBA, GL_UNSIGNED_BYTE, 256),
              Image(mip));
    // Level 1 is 4 wide and level 3 is 1 wide, so the generated chain reaches 1 x 1.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, mip.textures[0], 1, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, mip.textures[0], 3, GL_TEXTURE_WIDTH), 1);
}

// Sets the unpack alignment to 8 first so the check below proves the build itself chose 2.
TEST_F(ResourceBuildTest, SixteenBitVolumeUploadsWithAlignmentTwo) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    const RenderTargetDesc& volume = Built(Volume565);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
    // Rows of 5 texels are 10 bytes: any other alignment would shift them.
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    // The readback also needs pack alignment 2: at 4, each of the 12 rows (4 rows * 3 layers)
    // would be padded to 12 bytes, 144 in all, which ReadTexture's slack absorbs but which would
    // not match.
    EXPECT_EQ(
        ReadTexture(GL_TEXTURE_3D, GL_TEXTURE_3D, volume.textures[0], GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 120),
        Image(volume));
    // The decoded image is 5 * 4 * 3 texels * 2 bytes = 120 bytes of fixture pattern 4.
    EXPECT_EQ(Image(volume), FixturePattern(4, 120));
}

// Targets with no image or with 32-bit texels leave the unpack alignment at 4.
TEST_F(ResourceBuildTest, UnpackAlignmentIsFourWithoutImageOrForThirtyTwoBits) {
    for (const Target target : {RelativePlain, Pixel, CubeDepth, Levels256}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        // Set to 8 before each build so a build that did not touch the alignment would be caught.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        Built(target);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
    }
}

// Only texture 0 receives the image; the other colour textures are allocated without data but
// still attached to the first framebuffer.
TEST_F(ResourceBuildTest, OnlyTheFirstColourTextureReceivesTheImage) {
    const RenderTargetDesc& r = Built(MultiColor);
    ASSERT_EQ(r.textureCount, 4);
    const std::vector<uint8_t> image = Image(r);
    EXPECT_EQ(image, FixturePattern(6, 256));
    EXPECT_EQ(ReadTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, r.textures[0], GL_RGBA, GL_UNSIGNED_BYTE, 256),
              image);
    // Read back raw in their own formats: had the image been uploaded, its
    // bytes would come back.
    const size_t bytes[4] = {256, 512, 1024, 64};
    // The byte counts give each texture's size in its own format and type.
    for (int k = 1; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "texture " << k);
        const std::vector<uint8_t> held = ReadTexture(GL_TEXTURE_2D, GL_TEXTURE_2D, r.textures[k],
                                                      r.pixelFormats[k], r.pixelTypes[k], bytes[k]);
        // Texture 3 is only 64 bytes, so just that many bytes of the 256-byte image are compared.
        const size_t compared = std::min<size_t>(bytes[k], image.size());
        // Bytes different from the image show that it was not uploaded to this texture.
        EXPECT_NE(std::memcmp(held.data(), image.data(), compared), 0);
        EXPECT_EQ(AttachmentParameter(r.framebuffers[0], GL_COLOR_ATTACHMENT0 + k,
                                      GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(r.textures[k]));
    }
    EXPECT_EQ(FramebufferStatus(r.framebuffers[0]), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

// Volumes, arrays, cube-map arrays and the cube targets listed attach the whole texture as a
// layered attachment; the 2D targets attach a single image.
TEST_F(ResourceBuildTest, AttachmentsAreLayeredForVolumesArraysAndTheMirrorBit) {
    const struct {
        Target target;
        GLenum attachment;
        GLint layered;
        bool complete;
    } cases[] = {
        {Volume565, GL_COLOR_ATTACHMENT0, GL_TRUE, true}, // 3D without the mirror bit
        {Array2D, GL_COLOR_ATTACHMENT0, GL_TRUE, true},
        {LevelsArray, GL_COLOR_ATTACHMENT0, GL_TRUE, true},
        {CubeArray, GL_COLOR_ATTACHMENT0, GL_TRUE, true},
        {CubeLayered, GL_COLOR_ATTACHMENT0, GL_TRUE, true},
        {CubeDepth, GL_COLOR_ATTACHMENT0, GL_TRUE, true},
        {CubeDepth, GL_DEPTH_ATTACHMENT, GL_TRUE, true},
        {Mirrored2D, GL_COLOR_ATTACHMENT0, GL_FALSE, true},
        {RelativePlain, GL_COLOR_ATTACHMENT0, GL_FALSE, true},
        {RelativeHalfDepthTex, GL_DEPTH_ATTACHMENT, GL_FALSE, true},
    };
    // Each case starts from reset content, since targets are rebuilt.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " attachment " << c.attachment);
        ResetFixtureContent();
        const RenderTargetDesc& r = Built(c.target);
        // The depth texture is the last slot; colour checks use texture 0.
        const GLuint expected =
            c.attachment == GL_DEPTH_ATTACHMENT ? r.textures[r.textureCount - 1] : r.textures[0];
        EXPECT_EQ(AttachmentParameter(r.framebuffers[0], c.attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(expected));
        // GL reports GL_TRUE for a layered attachment and GL_FALSE for a single image.
        EXPECT_EQ(AttachmentParameter(r.framebuffers[0], c.attachment, GL_FRAMEBUFFER_ATTACHMENT_LAYERED),
                  c.layered);
        EXPECT_EQ(FramebufferStatus(r.framebuffers[0]) == GL_FRAMEBUFFER_COMPLETE, c.complete);
    }
}

TEST_F(ResourceBuildTest, CubeMapWithoutTheMirrorBitGetsNoColourAttachment) {
    // GL refuses a cube-map texture on the 2D attachment path; the build does
    // not check, and the framebuffer stays without colour.
    const RenderTargetDesc& r = Built(CubeColor);
    EXPECT_EQ(
        AttachmentParameter(r.framebuffers[0], GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
        GL_NONE);
    EXPECT_NE(FramebufferStatus(r.framebuffers[0]), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

// The build must restore framebuffer 0 and keep the record's configuration fields, while releasing
// its decoded image for this target.
TEST_F(ResourceBuildTest, BuildLeavesFramebufferZeroBoundAndKeepsRecordFields) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Copied before the build so fields the build might overwrite can be compared.
    const RenderTargetDesc before = FixtureTargets[LevelsMirrored];
    const RenderTargetDesc& r = Built(LevelsMirrored);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(r.flags, before.flags);
    EXPECT_EQ(r.imageFormats[0], before.imageFormats[0]);
    EXPECT_EQ(r.textureCount, before.textureCount);
    // After building LevelsMirrored the record no longer points at an image.
    EXPECT_EQ(r.image, nullptr);
}

// Checks the fixture data itself: each render-target stream decodes completely to the record's
// imageSize, and each buffer stream reports its initialSize.
TEST_F(ResourceBuildTest, EveryFixtureStreamDecodesToTheSizeItsEntryStates) {
    for (int32_t i = 0; i < TargetCount; ++i) {
        const RenderTargetDesc& r = FixtureTargets[i];
        if (r.imageStream == nullptr) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "target " << i);
        void* destination = nullptr;
        // The decoder allocates the destination buffer; std::free below releases it.
        const UnpackReport report = UnpackStreamReporting(r.imageStream, *r.packedSizeRef, &destination,
                                                          static_cast<uint64_t>(r.imageSize));
        EXPECT_EQ(report.status, UnpackStatus::Complete);
        EXPECT_EQ(report.written, static_cast<uint64_t>(r.imageSize));
        // Freed with std::free, matching the decoder's allocation.
        std::free(destination);
    }
    // Buffers are checked through the stream's stated size rather than by decoding.
    for (int32_t i = 0; i < BufferCount; ++i) {
        const StorageBufferDesc& b = FixtureBuffers[i];
        if (b.dataStream == nullptr) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "buffer " << i);
        // The size a buffer stream states must equal the initial size its record declares.
        EXPECT_EQ(PackedStreamUnpackedSize(b.dataStream), static_cast<uint64_t>(b.initialSize));
        // The packed size sits in front of the stream.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(b.packedSizeRef) + 16, b.dataStream);
    }
}

// Storage buffers, with the mapping calls of the entry-point table counted.
struct MapRecord {
    // Counts calls through the entry-point table so tests can see how often the build mapped and
    // unmapped.
    int maps = 0;
    int unmaps = 0;
    // When set, a map reports failure by returning null without calling GL.
    bool failMaps = false;
    GLenum lastTarget = 0;
    GLenum lastAccess = 0;
};
MapRecord Maps;
// The real entry points, saved so the counters can forward to them and TearDown can put them back.
PFNGLMAPBUFFERPROC RealMapBuffer;
PFNGLUNMAPBUFFERPROC RealUnmapBuffer;

// Counts each call, including failed ones, and records the target and access asked for.
void* APIENTRY CountingMapBuffer(GLenum target, GLenum access) {
    ++Maps.maps;
    Maps.lastTarget = target;
    Maps.lastAccess = access;
    // A forced failure never reaches GL, so no buffer is actually mapped.
    return Maps.failMaps ? nullptr : RealMapBuffer(target, access);
}

// Counts each unmap and forwards it to GL.
GLboolean APIENTRY CountingUnmapBuffer(GLenum target) {
    ++Maps.unmaps;
    return RealUnmapBuffer(target);
}

// Swaps the entry-point table's map and unmap for the counters, so the counts show every mapping
// the build makes through that table.
class StorageBufferBuildTest : public ResourceBuildTest {
  protected:
    void SetUp() override {
        ResourceBuildTest::SetUp();
        // Resets the counters so no counts carry over from another test.
        Maps = MapRecord{};
        // The real pointers must be saved before they are overwritten, or the counters would call
        // themselves.
        RealMapBuffer = Gl.glMapBuffer;
        RealUnmapBuffer = Gl.glUnmapBuffer;
        // From here each map and unmap made through Gl goes through the counters.
        Gl.glMapBuffer = CountingMapBuffer;
        Gl.glUnmapBuffer = CountingUnmapBuffer;
    }
    // Restores the table before the base TearDown, so later tests use the real entry points.
    void TearDown() override {
        Gl.glMapBuffer = RealMapBuffer;
        Gl.glUnmapBuffer = RealUnmapBuffer;
        ResourceBuildTest::TearDown();
    }
};

// Reads a buffer's size, usage and full contents through the storage-buffer binding, then unbinds
// it; a zero size yields an empty vector.
std::vector<uint8_t> BufferContents(GLuint buffer, GLint* size, GLint* usage) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    glGetBufferParameteriv(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, size);
    glGetBufferParameteriv(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_USAGE, usage);
    // Sized from GL's own report so the readback fits exactly.
    std::vector<uint8_t> out(static_cast<size_t>(*size));
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, *size, out.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return out;
}

// The buffer holds the decoded data up to the smaller of buffer and data size: a 256-byte buffer
// holds all 256 bytes, a 128-byte buffer the 64 data bytes with the rest undefined, and a 32-byte
// buffer the first 32 of 64.
TEST_F(StorageBufferBuildTest, ContentsEqualTheDecodedDataUpToTheSmallerSize) {
    const std::vector<uint8_t> full = FixturePattern(9, 256);
    const std::vector<uint8_t> shortData = FixturePattern(10, 64);
    const struct {
        Buffer index;
        GLint size;
        std::vector<uint8_t> expectedPrefix;
    } cases[] = {
        {WithData, 256, full},
        {LargerThanData, 128, shortData}, // rest undefined
        {DataLargerThanBuffer, 32, std::vector<uint8_t>(shortData.begin(), shortData.begin() + 32)},
    };
    // Each case builds one buffer and checks it against the smaller of its size and its data.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer " << c.index);
        // Counts are reset per case, so one map and one unmap apply to each build.
        Maps = MapRecord{};
        BuildStorageBuffer(c.index);
        const StorageBufferDesc& b = FixtureBuffers[c.index];
        ASSERT_NE(b.buffer, 0u);
        ASSERT_NE(b.initialData, nullptr);
        // The data is copied through exactly one write-only mapping, unmapped once.
        EXPECT_EQ(Maps.maps, 1);
        EXPECT_EQ(Maps.unmaps, 1);
        EXPECT_EQ(Maps.lastTarget, static_cast<GLenum>(GL_SHADER_STORAGE_BUFFER));
        EXPECT_EQ(Maps.lastAccess, static_cast<GLenum>(GL_WRITE_ONLY));
        GLint size = 0, usage = 0;
        const std::vector<uint8_t> contents = BufferContents(b.buffer, &size, &usage);
        EXPECT_EQ(size, c.size);
        // Buffers are created with dynamic-copy usage.
        EXPECT_EQ(usage, GL_DYNAMIC_COPY);
        // Only the prefix is compared, since bytes past the data are undefined.
        EXPECT_TRUE(std::equal(c.expectedPrefix.begin(), c.expectedPrefix.end(), contents.begin()));
        // The record keeps its decoded initial data after the build, holding at least the bytes
        // copied into the buffer.
        EXPECT_EQ(std::memcmp(b.initialData, c.expectedPrefix.data(), c.expectedPrefix.size()), 0);
    }
}

// Records without a data stream still get storage of their stated size, but nothing is mapped or
// decoded.
TEST_F(StorageBufferBuildTest, RecordWithoutStreamGetsStorageAndIsNeverMapped) {
    for (const Buffer index : {NoData, EmptyWithSize}) {
        SCOPED_TRACE(testing::Message() << "buffer " << index);
        BuildStorageBuffer(index);
        const StorageBufferDesc& b = FixtureBuffers[index];
        // Counts are not reset between the two cases, so zero after both proves neither build
        // mapped.
        EXPECT_EQ(Maps.maps, 0);
        EXPECT_EQ(b.initialData, nullptr);
        GLint size = 0, usage = 0;
        BufferContents(b.buffer, &size, &usage);
        // Storage is allocated to the record's size even with no data.
        EXPECT_EQ(size, b.size);
    }
}

// A failed map skips the copy and its unmap, yet the build still unbinds the buffer, and the next
// build maps and unmaps normally.
TEST_F(StorageBufferBuildTest, FailedMappingSkipsTheCopyAndTheBuildGoesOn) {
    // Forces the next map to return null.
    Maps.failMaps = true;
    BuildStorageBuffer(WithData);
    EXPECT_EQ(Maps.maps, 1);
    // No unmap follows a map that returned null.
    EXPECT_EQ(Maps.unmaps, 0);
    GLint bound = -1;
    // The storage-buffer binding must be back to 0 even after the failure.
    glGetIntegerv(GL_SHADER_STORAGE_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    Maps.failMaps = false;
    // With mapping restored, the next build maps, copies and unmaps as usual.
    BuildStorageBuffer(LargerThanData);
    EXPECT_EQ(Maps.unmaps, 1);
}

// Building every record in turn gives each its own buffer name, and the last build leaves the
// storage-buffer binding at 0.
TEST_F(StorageBufferBuildTest, EveryRecordGetsItsOwnValidBuffer) {
    std::set<GLuint> names;
    for (int32_t i = 0; i < BufferCount; ++i) {
        BuildStorageBuffer(i);
        const GLuint name = FixtureBuffers[i].buffer;
        // glIsBuffer is true only for a name that refers to a created buffer object.
        EXPECT_TRUE(glIsBuffer(name)) << "buffer " << i;
        names.insert(name);
    }
    // A duplicate name would collapse in the set and shrink its size below BufferCount.
    EXPECT_EQ(names.size(), static_cast<size_t>(BufferCount));
    // Checks that the last build left no storage buffer bound.
    GLint bound = -1;
    glGetIntegerv(GL_SHADER_STORAGE_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

} // namespace
