// The player's target view on fixture targets built by the engine: depth
// shows as grey, 1 - (1 - depth) * 2^EV, float colour times 2^EV, any layer of arrays and cube maps,
// and 8-bit colour as an exact copy; each checked pixel for pixel against
// values the test computes from what it uploaded.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "app/display.h"
#include "core/content_tables.h"
#include "resources/render_target.h"
#include "tests/support/egl_context.h"
#include "tools/player/target_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// One float per channel: the form Fill uploads and the form Expect converts to 8-bit values.
struct Rgba {
    float r, g, b, a;
};

// A description with a single texture whose image and internal formats are both `internal`, RGBA
// pixels, clamped edges and linear filtering; for depth flags the build adds a texture, which the
// depth test expects.
RenderTargetDesc FixtureTarget(int32_t id, int32_t width, int32_t height, int32_t depth, uint32_t flags,
                               uint32_t internal, uint32_t type) {
    RenderTargetDesc t{};
    t.id = id;
    t.width = width;
    t.height = height;
    t.depth = depth;
    t.sizeDivisor = 1;
    t.flags = flags;
    t.textureCount = 1;
    t.imageFormats[0] = internal;
    t.internalFormats[0] = internal;
    t.pixelFormats[0] = GL_RGBA;
    t.pixelTypes[0] = type;
    t.wrapS = t.wrapT = t.wrapR = GL_CLAMP_TO_EDGE;
    t.minFilter = GL_LINEAR;
    t.magFilter = GL_LINEAR;
    return t;
}

// An 8-bit channel as the framebuffer stores a shader's output.
int32_t Unorm8(float v) {
    // Clamping first sends out-of-range shades to the ends: red 4.0 gives 255, a negative grey
    // gives 0, and 0.5 gives lround(127.5) = 128.
    return static_cast<int32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Each test gets four freshly built targets installed in the global Content, and TearDown puts the
// previous tables back.
class PlayerTargetViewGl : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        SetDefaultGlState();
        constexpr uint32_t depthTexture = RenderTargetFlags::HasDepth | RenderTargetFlags::DepthTexture;
        // Tests use positions in this vector, not ids: 0 is the 64x32 colour target with depth, 1
        // the 4x4 cube, 2 the 8x4 array of 3 layers, and 3 the 16x8 RGBA8 target.
        targets = {
            FixtureTarget(1, 64, 32, 0, depthTexture, GL_RGBA16F, GL_FLOAT),
            FixtureTarget(2, 4, 4, 0, RenderTargetFlags::CubeMap, GL_RGBA16F, GL_FLOAT),
            FixtureTarget(3, 8, 4, 3, RenderTargetFlags::LayerArray, GL_RGBA32F, GL_FLOAT),
            FixtureTarget(4, 16, 8, 0, 0, GL_RGBA8, GL_UNSIGNED_BYTE),
        };
        // A copy of the global tables, so that suites run after this one see them unchanged.
        saved = Content;
        Content = ContentTables{};
        // Content points into `targets`, so the vector must not grow while it is installed; the
        // tests read texture names from these same elements after the build.
        Content.renderTargets = targets.data();
        Content.renderTargetCount = static_cast<int32_t>(targets.size());
        for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
            BuildRenderTarget(i);
        }
        // The build sets a compatibility-only depth parameter, which a core context refuses.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { Content = saved; }

    // Fills level 0 (of `image`, a face or layer target) with f(x, y).
    static void Fill(uint32_t kind, uint32_t image, uint32_t texture, int32_t w, int32_t h, int32_t layer,
                     const std::function<Rgba(int32_t, int32_t)>& f) {
        std::vector<float> texels;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const Rgba c = f(x, y);
                texels.insert(texels.end(), {c.r, c.g, c.b, c.a});
            }
        }
        glBindTexture(kind, texture);
        if (kind == GL_TEXTURE_2D_ARRAY) {
            glTexSubImage3D(kind, 0, 0, 0, layer, w, h, 1, GL_RGBA, GL_FLOAT, texels.data());
        } else {
            glTexSubImage2D(image, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
        }
        glBindTexture(kind, 0);
    }

    // What the view draws at the target's own size, RGBA8 rows bottom-up.
    std::vector<uint8_t> Draw(const TargetView& view, const char* png) {
        const RenderTargetDesc& t = targets[static_cast<size_t>(view.target)];
        uint32_t colour = 0;
        uint32_t framebuffer = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // The output has the target's own size, so each texel lands on exactly one pixel and
        // Expect can compare texel for texel.
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, t.width, t.height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        // Opaque blue marks pixels the view leaves unwritten, which then differ from most expected
        // shades.
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawTargetView(view, framebuffer, 0, 0, t.width, t.height);
        std::vector<uint8_t> pixels(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
        // The framebuffer is bound again, so the read does not depend on what DrawTargetView
        // leaves bound.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        SaveRgbaPng(png, t.width, t.height, pixels.data());
        // Any GL error raised while drawing fails the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    // Every pixel within one 8-bit step of the expected shade: the GPU's
    // float-to-unorm rounding may differ from lround at a step's middle.
    static void Expect(const std::vector<uint8_t>& pixels, int32_t w, int32_t h,
                       const std::function<Rgba(int32_t, int32_t)>& expected) {
        int32_t wrong = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const Rgba e = expected(x, y);
                const uint8_t* p =
                    &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                const int32_t want[4] = {Unorm8(e.r), Unorm8(e.g), Unorm8(e.b), Unorm8(e.a)};
                for (int32_t c = 0; c < 4; ++c) {
                    // Because of the &&, only mismatches advance the count; the first five are
                    // reported and the rest are only counted for the check below.
                    if (std::abs(p[c] - want[c]) > 1 && wrong++ < 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": "
                                      << int32_t{p[c]} << ", expected " << want[c];
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    std::vector<RenderTargetDesc> targets;
    ContentTables saved{};
};

TEST_F(PlayerTargetViewGl, DepthShowsAsGreyWhiteAtOneAndItsExposureSpreadsTheValuesNearOne) {
    const RenderTargetDesc& t = targets[0];
    ASSERT_EQ(t.textureCount, 2) << "a colour texture and the depth texture";
    // Depth across the width, finer steps up the height.
    const auto depth = [](int32_t x, int32_t y) {
        // x/63 runs from 0 to 1 across 64 columns, y adds at most 31/4096, and min caps the sum at
        // 1. At x = 62, y = 0 and EV 2: 1 - (1/63)*4 ≈ 0.937.
        return std::min(static_cast<float>(x) / 63.0f + static_cast<float>(y) / 4096.0f, 1.0f);
    };
    std::vector<float> values;
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            values.push_back(depth(x, y));
        }
    }
    glBindTexture(GL_TEXTURE_2D, t.textures[1]);
    // Depth is uploaded as float depth components into the target's second texture.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const float ev : {0.0f, 2.0f}) {
        SCOPED_TRACE(ev);
        TargetView view;
        std::string error;
        // The view comes from the text form "1:depth", and a failure stops the test with the
        // parser's message.
        ASSERT_TRUE(ChooseTargetView("1:depth", 0, 0, &view, &error)) << error;
        // The exposure is set after parsing, so the same parsed view is drawn at each EV.
        view.exposure = ev;
        const std::string png = "target_view_depth_" + std::to_string(static_cast<int>(ev)) + ".png";
        const std::vector<uint8_t> pixels = Draw(view, png.c_str());
        Expect(pixels, t.width, t.height, [&](int32_t x, int32_t y) {
            const float grey = 1.0f - (1.0f - depth(x, y)) * std::pow(2.0f, ev);
            return Rgba{grey, grey, grey, 1.0f};
        });
    }
}

TEST_F(PlayerTargetViewGl, FloatColourIsScaledByTwoToTheExposureAndClippedOnlyThen) {
    const RenderTargetDesc& t = targets[0];
    // Up to 4 in red, 2 in green: multiples of 1/16, exact in half floats.
    const auto colour = [](int32_t x, int32_t y) {
        return Rgba{static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 0.5f, 1.0f};
    };
    Fill(GL_TEXTURE_2D, GL_TEXTURE_2D, t.textures[0], t.width, t.height, 0, colour);
    for (const float ev : {0.0f, -2.0f, 1.5f}) {
        SCOPED_TRACE(ev);
        // The last field is the exposure; the others pick target 0 and its first texture, level
        // and layer.
        TargetView view{0, 0, 0, 0, ev};
        const std::string png =
            "target_view_exposure_" + std::to_string(static_cast<int>(ev * 10.0f)) + ".png";
        const std::vector<uint8_t> pixels = Draw(view, png.c_str());
        // Scaling happens before Unorm8 clips. At EV 1.5 the scale is about 2.83, so red 0.5
        // becomes 1.41 and then 255; at EV -2, red 1.0 becomes 0.25, which is 64.
        const float scale = std::pow(2.0f, ev);
        Expect(pixels, t.width, t.height, [&](int32_t x, int32_t y) {
            const Rgba c = colour(x, y);
            return Rgba{c.r * scale, c.g * scale, c.b * scale, 1.0f};
        });
    }
}

TEST_F(PlayerTargetViewGl, EveryCubeFaceAndArrayLayerShowsItsOwnTexels) {
    const RenderTargetDesc& cube = targets[1];
    const auto face = [](int32_t f) {
        return [f](int32_t x, int32_t y) {
            // The face number in blue keeps every face distinct, so a view showing the wrong face
            // fails.
            return Rgba{static_cast<float>(x) / 4.0f, static_cast<float>(y) / 4.0f,
                        static_cast<float>(f) / 8.0f, 1.0f};
        };
    };
    for (int32_t f = 0; f < 6; ++f) {
        // Faces are filled in enum order, starting at positive X.
        Fill(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<uint32_t>(f), cube.textures[0],
             cube.width, cube.height, 0, face(f));
    }
    for (int32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const std::string png = "target_view_face_" + std::to_string(f) + ".png";
        // The fourth field picks the face; EV 0 leaves the half-float values unscaled.
        Expect(Draw(TargetView{1, 0, 0, f, 0.0f}, png.c_str()), cube.width, cube.height, face(f));
    }
    const RenderTargetDesc& array = targets[2];
    const auto layer = [](int32_t l) {
        return [l](int32_t x, int32_t y) {
            // Here the layer number goes in red, and each layer is written as its own slice.
            return Rgba{static_cast<float>(l) / 4.0f, static_cast<float>(x) / 8.0f,
                        static_cast<float>(y) / 4.0f, 1.0f};
        };
    };
    for (int32_t l = 0; l < 3; ++l) {
        Fill(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_ARRAY, array.textures[0], array.width, array.height, l,
             layer(l));
    }
    for (int32_t l = 0; l < 3; ++l) {
        SCOPED_TRACE(testing::Message() << "layer " << l);
        const std::string png = "target_view_layer_" + std::to_string(l) + ".png";
        Expect(Draw(TargetView{2, 0, 0, l, 0.0f}, png.c_str()), array.width, array.height, layer(l));
    }
}

TEST_F(PlayerTargetViewGl, EightBitColourIsCopiedExactly) {
    const RenderTargetDesc& t = targets[3];
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < t.width * t.height * 4; ++i) {
        // The byte pattern wraps through the uint8 cast, so neighbouring channels differ and a
        // swap or shift would show.
        bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    glBindTexture(GL_TEXTURE_2D, t.textures[0]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The view chooses a blit for this RGBA8 texture rather than the exposure shader.
    EXPECT_EQ(ShadeOf(t, 0), ViewShade::Blit);
    // An exposure of 5 must have no effect; the whole read-back must equal the upload byte for
    // byte.
    EXPECT_EQ(Draw(TargetView{3, 0, 0, 0, 5.0f}, "target_view_rgba8.png"), bytes)
        << "no exposure on 8-bit colour";
}

} // namespace
