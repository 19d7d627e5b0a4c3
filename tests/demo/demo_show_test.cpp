// The demo built and played on a headless context: every program compiles
// cleanly, every binding resolves, every stream decodes to its entry's size,
// the meshes and point lists hold what their shaders expect, and a frame of
// every section shows a picture that moves, and the sky turns with the
// camera. The frames are saved, with a contact sheet of all sections, for a
// person to look at.
#include "animation/camera.h"
#include "app/display.h"
#include "audio/playback_clock.h"
#include "content/demo/buffer_data.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "resources/content_allocator.h"
#include "resources/packed_stream.h"
#include "resources/render_target.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "timeline/render_frame.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int ViewWidth = 320;
constexpr int ViewHeight = 180;
// A second of the red fog's curve round the rest stop: the camera turns by
// about 15 degrees with the sky in view.
constexpr double SkyTurnFrom = 2550.0;
constexpr double SkyTurnTicks = 75.0;

// The loading frames the demo presented, counted instead of drawn.
int32_t LoadingFramesShown = 0;

bool CountLoadingFrames(float, uint32_t, int32_t frames) {
    LoadingFramesShown += frames;
    return false;
}

// Loads the demo once per process.
class DemoShow : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (built) {
            return;
        }
        ResetFakePlatform();
        SetDefaultGlState();
        LoadDemoShow(ViewWidth, ViewHeight, CountLoadingFrames);
        built = true;
    }

    // Renders one playback frame at `ticks` with the given frame counter.
    static void RenderAt(double ticks, uint32_t frameCounter) {
        PlaybackClock.seconds = ticks / 75.2;
        PlaybackClock.ticks = ticks;
        PlaybackClock.deltaSeconds = 1.0 / 30.0;
        PlaybackClock.frameCounter = frameCounter;
        RenderFrame();
    }

    static bool built;
};

bool DemoShow::built = false;

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

TEST_F(DemoShow, EveryProgramCompilesAndLinksWithAnEmptyLog) {
    ASSERT_EQ(Content.renderTargets, demo::RenderTargetTable);
    for (int32_t i = 0; i < Content.effectCount; ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        int present = 0;
        for (uint32_t shader : {e.vertexShader, e.fragmentShader, e.computeShader}) {
            if (shader == 0) {
                continue;
            }
            ++present;
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            EXPECT_EQ(compiled, GL_TRUE);
            EXPECT_EQ(ShaderLog(shader), "");
        }
        EXPECT_GT(present, 0);
        GLint linked = 0;
        glGetProgramiv(e.program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(ProgramLog(e.program), "");
    }
}

// Two frames at every phase boundary, one per render target and storage
// buffer, four per effect: 2 + 116 + 2 + 74 + 2 + 444 + 2 + 2 + 2.
TEST_F(DemoShow, LoadingPresentsItsSixHundredAndFortySixFrames) {
    EXPECT_EQ(LoadingFramesShown, 646);
}

TEST_F(DemoShow, EveryBindingResolves) {
    for (int32_t i = 0; i < Content.effectCount; ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        for (int32_t k = 0; k < e.uniformBindingCount; ++k) {
            EXPECT_GE(e.uniformBindings[k].uniformLocation, 0) << e.uniformBindings[k].uniformName;
        }
        for (int32_t k = 0; k < e.samplerBindingCount; ++k) {
            const SamplerBinding& b = e.samplerBindings[k];
            EXPECT_GE(b.samplerLocation, 0) << Content.samplerNameBlob + b.nameOffset;
            EXPECT_LT(b.textureIndex, Content.renderTargets[b.renderTarget].textureCount);
        }
        for (int32_t k = 0; k < e.storageBlockBindingCount; ++k) {
            const StorageBlockBinding& b = e.storageBlockBindings[k];
            EXPECT_GE(b.storageBuffer, 0) << Content.storageBlockNameBlob + b.nameOffset;
            EXPECT_EQ(b.bindingPoint, k);
        }
    }
}

// The per-frame reset reaches a clip's tracks only through the list.
TEST_F(DemoShow, TheClipDataListHoldsEveryClipsData) {
    const ClipData* const* begin = Content.clipDataList;
    const ClipData* const* end = begin + Content.clipDataCount;
    for (int32_t p = 0; p < Content.passCount; ++p) {
        for (int32_t c = 0; c < Content.passes[p].clipCount; ++c) {
            const ClipData* data = Content.passes[p].clips[c].clipData;
            EXPECT_NE(std::find(begin, end, data), end) << "pass " << p << " clip " << c;
        }
    }
}

TEST_F(DemoShow, EveryStreamDecodesToTheSizeItsEntryStates) {
    const auto check = [](const uint8_t* stream, const uint32_t* packedSize, int32_t size) {
        ASSERT_NE(packedSize, nullptr);
        void* decoded = nullptr;
        const UnpackReport report =
            UnpackStreamReporting(stream, *packedSize, &decoded, static_cast<uint64_t>(size));
        EXPECT_EQ(report.status, UnpackStatus::Complete);
        EXPECT_EQ(report.statedSize, static_cast<uint64_t>(size));
        EXPECT_EQ(report.written, static_cast<uint64_t>(size));
        ContentRelease(decoded);
    };
    int streams = 0;
    for (const StorageBufferDesc& b : demo::StorageBufferTable) {
        if (b.dataStream != nullptr) {
            SCOPED_TRACE("storage buffer " + std::to_string(b.id));
            check(b.dataStream, b.packedSizeRef, b.initialSize);
            ++streams;
        }
    }
    for (const RenderTargetDesc& t : demo::RenderTargetTable) {
        if (t.imageStream != nullptr) {
            SCOPED_TRACE("render target " + std::to_string(t.id));
            check(t.imageStream, t.packedSizeRef, t.imageSize);
            ++streams;
        }
    }
    EXPECT_EQ(streams, 137);
}

template <typename T> std::vector<T> ReadBuffer(int32_t id) {
    for (const StorageBufferDesc& b : demo::StorageBufferTable) {
        if (b.id == id) {
            std::vector<T> values(static_cast<size_t>(b.size) / sizeof(T));
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, b.buffer);
            glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, b.size, values.data());
            glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
            return values;
        }
    }
    ADD_FAILURE() << "no storage buffer " << id;
    return {};
}

double DecodeComponent(uint32_t c) {
    return (static_cast<double>(c) - 32767.0) / 32767.0;
}

// Each mesh pair as its vertex shaders read it: a frame table of N frames
// with equal counts of whole triangles, indices within the records, and unit
// tangent quaternions with w > 0 (no mirrored frames in our meshes); the two
// frames of a light-mapped mesh list the same positions.
TEST_F(DemoShow, MeshBuffersHoldWhatTheirShadersRead) {
    for (const demo::DataBuffer& buffer : demo::DataBuffers) {
        if (buffer.art != demo::BufferArt::Vertices) {
            continue;
        }
        SCOPED_TRACE("mesh " + std::to_string(buffer.id));
        const std::vector<uint32_t> records = ReadBuffer<uint32_t>(buffer.id);
        const std::vector<int32_t> table = ReadBuffer<int32_t>(buffer.id + 1);
        const int32_t recordCount = static_cast<int32_t>(records.size() / 8);
        ASSERT_FALSE(table.empty());
        const int32_t frames = table[0];
        EXPECT_EQ(frames, buffer.frames);
        const int32_t count = table[2];
        EXPECT_GT(count, 0);
        EXPECT_EQ(count % 3, 0);
        for (int32_t f = 0; f < frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const int32_t start = table[static_cast<size_t>(1 + 2 * f)];
            EXPECT_EQ(start, 1 + 2 * frames + f * count);
            ASSERT_EQ(table[static_cast<size_t>(2 + 2 * f)], count);
            ASSERT_LE(static_cast<size_t>(start + count), table.size());
            for (int32_t i = 0; i < count; ++i) {
                const int32_t index = table[static_cast<size_t>(start + i)];
                ASSERT_GE(index, 0);
                ASSERT_LT(index, recordCount);
                const uint32_t* r = &records[static_cast<size_t>(index) * 8];
                const double q[4] = {DecodeComponent(r[5] & 0xFFFF), DecodeComponent(r[5] >> 16),
                                     DecodeComponent(r[6] & 0xFFFF), DecodeComponent(r[6] >> 16)};
                EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]), 1.0, 2e-4);
                EXPECT_GT(q[3], 0.0);
                EXPECT_EQ(r[7], 0x81808080u);
                if (frames == 2 && f == 1) {
                    const int32_t first = table[static_cast<size_t>(1 + 2 * frames + i)];
                    const uint32_t* r0 = &records[static_cast<size_t>(first) * 8];
                    ASSERT_EQ(std::memcmp(r, r0, 12), 0) << "position of vertex " << i;
                }
            }
        }
    }
}

TEST_F(DemoShow, PointListsHoldTheirCountsWhereTheShadersLook) {
    const std::vector<int32_t> path = ReadBuffer<int32_t>(1604);
    ASSERT_GE(path.size(), 12u);
    EXPECT_EQ(path[2 * 4 + 3], demo::PathPointCount);
    EXPECT_EQ(path.size(), static_cast<size_t>(demo::PathPointCount) * 4);
    const std::vector<int32_t> lamps = ReadBuffer<int32_t>(901);
    EXPECT_EQ(lamps[3], demo::StaticLightCount);
    EXPECT_EQ(lamps.size(), static_cast<size_t>(8 + 4 * demo::StaticLightCount));
    const std::vector<int32_t> lanterns = ReadBuffer<int32_t>(3511);
    EXPECT_EQ(lanterns[3] / 3, demo::LanternCount);
    EXPECT_EQ(lanterns.size(), static_cast<size_t>(8 + 12 * demo::LanternCount));
}

// The cloud cover, drawn once before playback into target 502: clear sky
// and dense banks both occur, and the texture repeats without a seam, since
// the world's clouds drift across its edges.
TEST_F(DemoShow, PrecomputationDrawsACloudCoverThatRepeats) {
    const RenderTargetDesc& clouds = demo::RenderTargetTable[demo::Fbo502];
    std::vector<float> cover(static_cast<size_t>(clouds.width) * clouds.height);
    glBindTexture(GL_TEXTURE_2D, clouds.textures[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, cover.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto at = [&](int x, int y) { return cover[static_cast<size_t>(y) * clouds.width + x]; };
    const auto [low, high] = std::minmax_element(cover.begin(), cover.end());
    EXPECT_LT(*low, 0.05f);
    EXPECT_GT(*high, 0.95f);
    double seam = 0.0;
    double inside = 0.0;
    for (int k = 0; k < clouds.width; ++k) {
        seam +=
            std::fabs(at(clouds.width - 1, k) - at(0, k)) + std::fabs(at(k, clouds.height - 1) - at(k, 0));
        inside += std::fabs(at(clouds.width / 2, k) - at(clouds.width / 2 + 1, k)) +
                  std::fabs(at(k, clouds.height / 2) - at(k, clouds.height / 2 + 1));
    }
    EXPECT_LT(seam, 3.0 * inside + 1.0);
}

// --- Frames of every section ----------------------------------------------

struct Frame {
    std::vector<unsigned char> rgba;
    double meanLuma = 0.0;
};

Frame ReadScreen() {
    Frame f;
    f.rgba.resize(static_cast<size_t>(ViewWidth * ViewHeight * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    double sum = 0.0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        sum += 0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2];
    }
    f.meanLuma = sum / (ViewWidth * ViewHeight) / 255.0;
    return f;
}

double MeanDifference(const Frame& a, const Frame& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    return sum / static_cast<double>(a.rgba.size()) / 255.0;
}

// Copies a frame into cell `cell` of a sheet `columns` frames wide, at half size.
void PlaceOnSheet(std::vector<unsigned char>& sheet, int columns, int rows, int cell, const Frame& frame) {
    const int w = ViewWidth / 2;
    const int h = ViewHeight / 2;
    const int x0 = (cell % columns) * w;
    const int y0 = (rows - 1 - cell / columns) * h; // rows bottom-up
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                sheet[static_cast<size_t>(((y0 + y) * columns * w + x0 + x) * 4 + c)] =
                    frame.rgba[static_cast<size_t>(((2 * y) * ViewWidth + 2 * x) * 4 + c)];
            }
        }
    }
}

// How far apart the darkest and the brightest twentieth of a frame's display
// luma lie: the spread between the 5th and the 95th percentile.
double LumaSpread(const Frame& f) {
    std::vector<double> lumas;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        lumas.push_back((0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2]) / 255.0);
    }
    std::sort(lumas.begin(), lumas.end());
    return lumas[lumas.size() * 95 / 100] - lumas[lumas.size() * 5 / 100];
}

TEST_F(DemoShow, EverySectionShowsAPictureThatMovesWithTheClock) {
    // One moment per section of the show, and the finale's sunset, dusk and
    // starry night under the lamps.
    const double ticks[] = {700, 2400, 4200, 5500, 5800, 6800, 8600, 11150, 14000, 14600, 15400};
    constexpr int Columns = 6;
    constexpr int Rows = 2;
    std::vector<unsigned char> sheet(
        static_cast<size_t>(ViewWidth / 2 * Columns * ViewHeight / 2 * Rows * 4));
    uint32_t frameNumber = 0;
    // The first playback frame, as the show starts.
    RenderAt(0.0, frameNumber++);
    int cell = 0;
    Frame previous;
    for (double t : ticks) {
        SCOPED_TRACE("ticks " + std::to_string(t));
        // The still view holds the camera where the fog flight left it: play
        // the frame that leads there.
        if (t == 4200) {
            RenderAt(3455.0, frameNumber++);
        }
        RenderAt(t, frameNumber++);
        RenderAt(t, frameNumber++); // the screen blends with the previous frame
        const Frame now = ReadScreen();
        SaveRgbaPng(("demo_" + std::to_string(static_cast<int>(t)) + ".png").c_str(), ViewWidth, ViewHeight,
                    now.rgba.data());
        PlaceOnSheet(sheet, Columns, Rows, cell++, now);
        EXPECT_GT(now.meanLuma, 0.03);
        // Not washed out: the middle nine tenths of the pixels span more than
        // 0.15 of display luma (a frame whited out by glare or fog is one
        // flat grey; the darkest section, the night's opening, spans 0.19).
        const double spread = LumaSpread(now);
        std::printf("ticks %.0f: luma spread %.3f\n", t, spread);
        EXPECT_GT(spread, 0.15);
        // Each section looks different from the one before it.
        if (!previous.rgba.empty()) {
            EXPECT_GT(MeanDifference(previous, now), 0.02);
        }
        previous = now;
        // Five and a half beats later the picture has changed: the camera,
        // the time of day, the lamps that pulse on the beat.
        RenderAt(t + 132.0, frameNumber++);
        EXPECT_GT(MeanDifference(now, ReadScreen()), 0.002);
    }
    SaveRgbaPng("demo_contact_sheet.png", ViewWidth / 2 * Columns, ViewHeight / 2 * Rows, sheet.data());
}

// The sky target, the G-buffer's material ids and the camera's rotation
// after a frame.
struct SkyView {
    std::vector<float> sky;
    std::vector<unsigned char> material;
    float cameraToWorld[16];
};

SkyView ReadSkyView() {
    SkyView v;
    const RenderTargetDesc& sky = Content.renderTargets[demo::Fbo27];
    const RenderTargetDesc& gbuffer = Content.renderTargets[demo::Fbo23];
    v.sky.resize(static_cast<size_t>(ViewWidth * ViewHeight * 4));
    v.material.resize(static_cast<size_t>(ViewWidth * ViewHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, sky.textures[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, v.sky.data());
    glBindTexture(GL_TEXTURE_2D, gbuffer.textures[2]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, v.material.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[demo::Ssbo1].buffer);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(v.cameraToWorld), v.cameraToWorld);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return v;
}

bool Open(const SkyView& v, int x, int y) {
    return v.material[4 * static_cast<size_t>(y * ViewWidth + x) + 3] == 255;
}

// The sky's luma around (x, y): the mean of the open pixels within two of
// it, so that the smooth sky (the glow towards the sun, the horizon's band)
// is compared and not which pixel a star or a cloud's edge fell on.
double SkyLuma(const SkyView& v, int x, int y) {
    double sum = 0.0;
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = std::clamp(x + dx, 0, ViewWidth - 1);
            const int py = std::clamp(y + dy, 0, ViewHeight - 1);
            if (Open(v, px, py)) {
                const float* p = &v.sky[4 * static_cast<size_t>(py * ViewWidth + px)];
                sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
                ++count;
            }
        }
    }
    return sum / count;
}

// The world direction through pixel (x, y), or back: the lens of the
// camera block, 36 mm film at 30 mm focused at 1 m.
constexpr double TanHalfFov = 36.0 * (1000.0 - 30.0) / (2.0 * 1000.0 * 30.0);

void RayThrough(const SkyView& v, int x, int y, double ray[3]) {
    const double film[3] = {(2.0 * (x + 0.5) / ViewWidth - 1.0) * ViewWidth / ViewHeight,
                            2.0 * (y + 0.5) / ViewHeight - 1.0, -1.0 / TanHalfFov};
    for (int r = 0; r < 3; ++r) {
        ray[r] = 0.0;
        for (int c = 0; c < 3; ++c) {
            ray[r] += v.cameraToWorld[4 * c + r] * film[c];
        }
    }
}

// The pixel of `v` whose ray points along `ray`; false behind or outside.
bool PixelOf(const SkyView& v, const double ray[3], int* x, int* y) {
    double local[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            local[c] += v.cameraToWorld[4 * c + r] * ray[r];
        }
    }
    if (local[2] >= 0.0) {
        return false;
    }
    const double s = -1.0 / (TanHalfFov * local[2]);
    const double fx = local[0] * s * ViewHeight / ViewWidth;
    const double fy = local[1] * s;
    *x = static_cast<int>(std::floor((fx + 1.0) * ViewWidth / 2.0));
    *y = static_cast<int>(std::floor((fy + 1.0) * ViewHeight / 2.0));
    return *x >= 0 && *x < ViewWidth && *y >= 0 && *y < ViewHeight;
}

// The display luma (0 to 1) of the screen's pixels where the light-mapped
// world (material 0) was drawn, sorted.
std::vector<double> GroundLumas(const Frame& f, const SkyView& v) {
    std::vector<double> lumas;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        if (v.material[i + 3] == 0) {
            lumas.push_back((0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2]) / 255.0);
        }
    }
    std::sort(lumas.begin(), lumas.end());
    return lumas;
}

double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
}

// Night falls on the ground with the sky: under the stars the ground away
// from the lamps is dark, a fraction of the same ground by day, while the
// lamps' pools stay bright. The lamps light a small part of the ground, so
// its median is the ground between them and its brightest twentieth is in
// their pools. Thresholds are display luma: a quarter of the day's median
// is dark to the eye next to a day frame; 0.3 is a clearly lit surface.
TEST_F(DemoShow, AtNightTheGroundIsDarkBetweenTheLampPools) {
    struct Moment {
        double ticks;
        std::vector<double> ground;
    };
    Moment day{11150.0, {}};
    Moment night{15400.0, {}};
    uint32_t frameNumber = 0;
    for (Moment* m : {&day, &night}) {
        RenderAt(m->ticks, frameNumber++);
        RenderAt(m->ticks, frameNumber++); // the screen blends with the previous frame
        const Frame f = ReadScreen();
        SaveRgbaPng(("demo_ground_" + std::to_string(static_cast<int>(m->ticks)) + ".png").c_str(), ViewWidth,
                    ViewHeight, f.rgba.data());
        m->ground = GroundLumas(f, ReadSkyView());
        ASSERT_GT(m->ground.size(), static_cast<size_t>(ViewWidth * ViewHeight / 5))
            << "too little ground in view";
    }
    const double dayMedian = Quantile(day.ground, 0.5);
    const double nightMedian = Quantile(night.ground, 0.5);
    const double pools = Quantile(night.ground, 0.95);
    std::printf("ground luma: day median %.3f, night median %.3f, night 95th percentile %.3f\n", dayMedian,
                nightMedian, pools);
    EXPECT_LT(nightMedian, 0.25 * dayMedian) << "the ground between the lamps is not dark at night";
    EXPECT_GT(pools, 0.3) << "the lamps' pools are not bright";
    EXPECT_GT(pools, 3.0 * nightMedian) << "the pools do not stand out from the dark";
}

// The lanterns around the parked motorbike glow: in the still view their
// paper (material 2) is near white on screen and its light spills past it
// through the glow, so the pixels just around a lantern are far brighter than
// the lit ground. Unlit paper is a mid yellow (median display luma about 0.6)
// with no halo; the thresholds sit between the two.
TEST_F(DemoShow, TheLanternsGlowInTheStillView) {
    RenderAt(3455.0, 0); // the frame that leads into the still view
    RenderAt(3700.0, 1);
    RenderAt(3700.0, 2); // the screen blends with the previous frame
    const Frame f = ReadScreen();
    SaveRgbaPng("demo_lanterns_3700.png", ViewWidth, ViewHeight, f.rgba.data());
    const SkyView v = ReadSkyView();
    const auto luma = [&](size_t p) {
        return (0.2126 * f.rgba[4 * p] + 0.7152 * f.rgba[4 * p + 1] + 0.0722 * f.rgba[4 * p + 2]) / 255.0;
    };
    const auto paperAt = [&](int x, int y) {
        return v.material[4 * static_cast<size_t>(y * ViewWidth + x) + 3] == 2;
    };
    std::vector<double> paper;
    std::vector<double> halo;
    for (int y = 2; y < ViewHeight - 2; ++y) {
        for (int x = 2; x < ViewWidth - 2; ++x) {
            const size_t p = static_cast<size_t>(y * ViewWidth + x);
            bool near = false;
            for (int d = -2; d <= 2; ++d) {
                near = near || paperAt(x + d, y) || paperAt(x, y + d);
            }
            if (paperAt(x, y)) {
                paper.push_back(luma(p));
            } else if (near) {
                halo.push_back(luma(p));
            }
        }
    }
    std::sort(paper.begin(), paper.end());
    std::sort(halo.begin(), halo.end());
    const std::vector<double> ground = GroundLumas(f, v);
    ASSERT_GT(paper.size(), 30u) << "the lanterns are in view";
    ASSERT_FALSE(ground.empty());
    std::printf("lantern luma median %.3f, around them %.3f, ground median %.3f\n", Quantile(paper, 0.5),
                Quantile(halo, 0.5), Quantile(ground, 0.5));
    EXPECT_GT(Quantile(paper, 0.5), 0.8);
    EXPECT_GT(Quantile(halo, 0.5), 2.0 * Quantile(ground, 0.5));
}

// The display luma of a frame's pixel, x from the left, y from the bottom.
double LumaAt(const Frame& f, int x, int y) {
    const size_t p = 4 * static_cast<size_t>(y * ViewWidth + x);
    return (0.2126 * f.rgba[p] + 0.7152 * f.rgba[p + 1] + 0.0722 * f.rgba[p + 2]) / 255.0;
}

// A crop of a frame, x and y from its lower left corner.
struct Crop {
    int x, y, width, height;
};

// The strongest repeat of a crop's texture: its detail (display luma minus
// the mean of the 9 x 9 pixels around) correlated with itself shifted, the
// highest normalised correlation over every shift of 3 pixels or more and at
// most half the crop. A texture that tiles into a grid of spots correlates
// with itself at the grid's step; meadow noise does not.
double PeakAutocorrelation(const Frame& f, const Crop& c) {
    std::vector<double> detail(static_cast<size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            double sum = 0.0;
            int n = 0;
            for (int v = std::max(0, c.y + y - 4); v <= std::min(ViewHeight - 1, c.y + y + 4); ++v) {
                for (int u = std::max(0, c.x + x - 4); u <= std::min(ViewWidth - 1, c.x + x + 4); ++u) {
                    sum += LumaAt(f, u, v);
                    ++n;
                }
            }
            detail[static_cast<size_t>(y * c.width + x)] = LumaAt(f, c.x + x, c.y + y) - sum / n;
        }
    }
    double peak = -1.0;
    for (int dy = -c.height / 2; dy <= c.height / 2; ++dy) {
        for (int dx = -c.width / 2; dx <= c.width / 2; ++dx) {
            if (std::max(std::abs(dx), std::abs(dy)) < 3) {
                continue;
            }
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (int y = std::max(0, -dy); y < std::min(c.height, c.height - dy); ++y) {
                for (int x = std::max(0, -dx); x < std::min(c.width, c.width - dx); ++x) {
                    const double a = detail[static_cast<size_t>(y * c.width + x)];
                    const double b = detail[static_cast<size_t>((y + dy) * c.width + x + dx)];
                    ab += a * b;
                    aa += a * a;
                    bb += b * b;
                }
            }
            if (aa > 0.0 && bb > 0.0) {
                peak = std::max(peak, ab / std::sqrt(aa * bb));
            }
        }
    }
    return peak;
}

// Near grass, the meadow's tile must not show: its strongest repeat stays
// well below a grid's. Brown spots that repeated with the grass tile gave a
// peak of 0.67 on the finale's slope, their faint softened form 0.55; noise
// gives about 0.4 (a crop this small always finds some resemblance), and the
// threshold sits between.
TEST_F(DemoShow, TheMeadowShowsNoGridOfSpots) {
    struct View {
        double ticks;
        Crop grass;
    };
    const View views[] = {
        {13200.0, {0, 4, 80, 52}},   // the finale's slope below the footbridge
        {7300.0, {10, 10, 120, 70}}, // the wide view down onto the meadows
    };
    for (const View& v : views) {
        SCOPED_TRACE("ticks " + std::to_string(v.ticks));
        RenderAt(v.ticks - 1.0, 0);
        RenderAt(v.ticks, 1);
        const Frame f = ReadScreen();
        SaveRgbaPng(("demo_meadow_" + std::to_string(static_cast<int>(v.ticks)) + ".png").c_str(), ViewWidth,
                    ViewHeight, f.rgba.data());
        double rgb[3] = {};
        for (int y = v.grass.y; y < v.grass.y + v.grass.height; ++y) {
            for (int x = v.grass.x; x < v.grass.x + v.grass.width; ++x) {
                for (int k = 0; k < 3; ++k) {
                    rgb[k] += f.rgba[4 * static_cast<size_t>(y * ViewWidth + x) + static_cast<size_t>(k)];
                }
            }
        }
        // Grass and soil, not grey paving or the sky: far more green than blue.
        ASSERT_GT(rgb[1], 1.2 * rgb[2]) << "the crop shows the meadow";
        const double peak = PeakAutocorrelation(f, v.grass);
        std::printf("ticks %.0f: meadow autocorrelation peak %.3f\n", v.ticks, peak);
        EXPECT_LT(peak, 0.5);
    }
}

// The meshes end at the camera's far plane (128 m) and the sky is black below
// the horizon, so without the land drawn beyond it, views down the valley
// ended in a black band. In the long views of the red fog, the wide valley,
// the ride, the pass and the finale's sunset no pixel that looks below the
// horizon shows the sky, and no sky shows through below the land in its
// column: the land is a height field, so a ray below one that meets it meets
// it too (rays grazing the valley floor once ran out of steps and showed the
// dawn's red horizon as an arc under the peaks). By day the land beyond
// (material 3) is lit: its display luma is well above black.
TEST_F(DemoShow, BeyondTheFarPlaneTheValleyGoesOn) {
    struct View {
        double ticks;
        bool daylight;
    };
    const View views[] = {{2800.0, false}, {6918.0, true}, {9000.0, true}, {12934.0, true}, {14000.0, true}};
    uint32_t frameNumber = 0;
    for (const View& view : views) {
        const double t = view.ticks;
        SCOPED_TRACE("ticks " + std::to_string(t));
        RenderAt(t, frameNumber++);
        RenderAt(t, frameNumber++); // the screen blends with the previous frame
        const Frame f = ReadScreen();
        SaveRgbaPng(("demo_far_land_" + std::to_string(static_cast<int>(t)) + ".png").c_str(), ViewWidth,
                    ViewHeight, f.rgba.data());
        const SkyView v = ReadSkyView();
        int skyBelowHorizon = 0;
        int skyBelowLand = 0;
        int land = 0;
        double landLuma = 0.0;
        for (int x = 0; x < ViewWidth; ++x) {
            double highestLand = -2.0;
            std::vector<double> skyUp;
            for (int y = 0; y < ViewHeight; ++y) {
                const size_t i = 4 * static_cast<size_t>(y * ViewWidth + x);
                double ray[3];
                RayThrough(v, x, y, ray);
                const double up = ray[1] / std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
                if (Open(v, x, y)) {
                    skyBelowHorizon += up < -0.02 ? 1 : 0;
                    skyUp.push_back(up);
                }
                if (v.material[i + 3] == 3) {
                    ++land;
                    highestLand = std::max(highestLand, up);
                    landLuma +=
                        (0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2]) / 255.0;
                }
            }
            // Two pixels' margin for a rolling camera's tilted columns.
            const double margin = 2.0 * 2.0 * TanHalfFov / ViewHeight;
            for (double up : skyUp) {
                skyBelowLand += up < highestLand - margin ? 1 : 0;
            }
        }
        EXPECT_EQ(skyBelowHorizon, 0) << "sky pixels below the horizon";
        EXPECT_EQ(skyBelowLand, 0) << "sky pixels below the land in their column";
        ASSERT_GT(land, ViewWidth * ViewHeight / 100) << "no land beyond the far plane in view";
        if (view.daylight) {
            EXPECT_GT(landLuma / land, 0.15) << "the land beyond the far plane is dark";
        }
    }
}

// Two frames of a turning camera with the sky in view: the sky is drawn for
// each frame's own view, so a pixel of the second frame shows the sky of the
// first frame's pixel that looks the same way (the glow towards the sun
// stays where the sun is), while the same screen pixel shows another part of
// it. A sky drawn once for another view would stay glued to the screen.
TEST_F(DemoShow, TheSkyTurnsWithTheCamera) {
    const double first = SkyTurnFrom;
    const double second = SkyTurnFrom + SkyTurnTicks;
    RenderAt(first, 0);
    const SkyView a = ReadSkyView();
    SaveRgbaPng("demo_sky_turn_first.png", ViewWidth, ViewHeight, ReadScreen().rgba.data());
    RenderAt(second, 1);
    const SkyView b = ReadSkyView();
    SaveRgbaPng("demo_sky_turn_second.png", ViewWidth, ViewHeight, ReadScreen().rgba.data());
    // The camera turned by some degrees between the frames.
    double turn = 0.0;
    for (int r = 0; r < 3; ++r) {
        turn += a.cameraToWorld[8 + r] * b.cameraToWorld[8 + r];
    }
    const double degrees = std::acos(std::min(1.0, turn)) * 180.0 / 3.14159265358979;
    EXPECT_GT(degrees, 3.0);
    // Differences over the sum of what is compared: the bright parts (the
    // glow, the horizon) weigh most, and a dark sky's noise little.
    double sameSum = 0.0;
    double sameTotal = 0.0;
    double turnedSum = 0.0;
    double turnedTotal = 0.0;
    int same = 0;
    int turned = 0;
    for (int y = 0; y < ViewHeight; ++y) {
        for (int x = 0; x < ViewWidth; ++x) {
            if (!Open(b, x, y)) {
                continue;
            }
            const double lb = SkyLuma(b, x, y);
            if (Open(a, x, y)) {
                const double la = SkyLuma(a, x, y);
                sameSum += std::fabs(lb - la);
                sameTotal += lb + la;
                ++same;
            }
            double ray[3];
            RayThrough(b, x, y, ray);
            int ax = 0;
            int ay = 0;
            if (PixelOf(a, ray, &ax, &ay) && Open(a, ax, ay)) {
                const double la = SkyLuma(a, ax, ay);
                turnedSum += std::fabs(lb - la);
                turnedTotal += lb + la;
                ++turned;
            }
        }
    }
    ASSERT_GT(same, ViewWidth * ViewHeight / 20);
    ASSERT_GT(turned, ViewWidth * ViewHeight / 20);
    const double sameDifference = sameSum / sameTotal;
    const double turnedDifference = turnedSum / turnedTotal;
    std::printf("turn %.1f degrees: sky difference at the same pixel %.4f, along the same ray %.4f\n",
                degrees, sameDifference, turnedDifference);
    EXPECT_GT(sameDifference, 0.01);
    // Well under half: the clouds' fine structure, sampled a fraction of a
    // pixel apart along the same ray, keeps some difference; a sky drawn for
    // another view has none at the same pixel and all of it along the ray.
    EXPECT_LT(turnedDifference, sameDifference / 2.0);
}

TEST_F(DemoShow, AfterTheLastClipTheScreenIsBlack) {
    RenderAt(16200.0, 0);
    const Frame after = ReadScreen();
    for (size_t i = 0; i < after.rgba.size(); i += 4) {
        ASSERT_EQ(after.rgba[i] + after.rgba[i + 1] + after.rgba[i + 2], 0) << "pixel " << i / 4;
    }
}

// --- A cut: what the depth-driven passes see in its first frame ------------

// Texture k of target `index`, level 0, as floats: one per texel for a depth
// or single-channel texture, four otherwise.
std::vector<float> ReadTarget(int32_t index, int32_t k, bool oneChannel) {
    const RenderTargetDesc& t = Content.renderTargets[index];
    std::vector<float> texels(static_cast<size_t>(t.width) * t.height * (oneChannel ? 1 : 4));
    glBindTexture(GL_TEXTURE_2D, t.textures[k]);
    const bool depth = HasDepthTexture(t) && k == t.textureCount - 1;
    glGetTexImage(GL_TEXTURE_2D, 0, depth ? GL_DEPTH_COMPONENT : (oneChannel ? GL_RED : GL_RGBA), GL_FLOAT,
                  texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// What the view distance, the fog and the depth of field leave at a tick.
struct DepthDriven {
    std::vector<float> viewDistance, halfDistance, halfDepth, fogged, circleOfConfusion;
};

DepthDriven ReadDepthDriven() {
    return {ReadTarget(demo::Fbo70, 0, true), ReadTarget(demo::Fbo71, 0, true),
            ReadTarget(demo::Fbo24, 4, true), ReadTarget(demo::Fbo26, 0, false),
            ReadTarget(demo::Fbo200, 0, false)};
}

// The first frame after a change of scene draws its view distance, fog and
// circle of confusion from its own G-buffer: it equals a frame whose
// previous frame showed the same scene. The pairs are the show's cuts into
// the impact, the ride and the finale, and two moments of the fog's flight.
TEST_F(DemoShow, TheFirstFrameAfterACutSeesItsOwnDepth) {
    struct Cut {
        double before;
        double after;
    };
    const Cut cuts[] = {{2000.0, 2400.0}, {5370.0, 5380.0}, {7660.0, 7700.0}, {13040.0, 13070.0}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut from " + std::to_string(cut.before) + " to " + std::to_string(cut.after));
        // The cut first, then the same scene twice: every target that keeps
        // history on purpose (the sky, the sign) holds the same in both.
        RenderAt(cut.before, 10);
        RenderAt(cut.after, 11);
        const DepthDriven afterCut = ReadDepthDriven();
        SaveRgbaPng(("demo_cut_" + std::to_string(static_cast<int>(cut.after)) + ".png").c_str(), ViewWidth,
                    ViewHeight, ReadScreen().rgba.data());
        RenderAt(cut.after, 10);
        RenderAt(cut.after, 11);
        const DepthDriven still = ReadDepthDriven();
        EXPECT_TRUE(afterCut.viewDistance == still.viewDistance) << "view distance (70)";
        EXPECT_TRUE(afterCut.halfDistance == still.halfDistance) << "half-size view distance (71)";
        EXPECT_TRUE(afterCut.halfDepth == still.halfDepth) << "half-size depth (24)";
        EXPECT_TRUE(afterCut.fogged == still.fogged) << "fogged scene (26)";
        EXPECT_TRUE(afterCut.circleOfConfusion == still.circleOfConfusion) << "circle of confusion (200)";
        // The two scenes differ where it counts: the cut moves the depth.
        RenderAt(cut.before, 10);
        EXPECT_FALSE(ReadDepthDriven().viewDistance == still.viewDistance);
    }
}

} // namespace
