// The starter show built and played on a headless context: every program
// compiles cleanly, every binding resolves, the camera block matches a CPU
// computation, the precomputation fills what later passes read, and frames
// of every section show a picture (saved as PNG for a person to look at).
#include "animation/camera.h"
#include "app/display.h"
#include "app/loading_screen.h"
#include "audio/playback_clock.h"
#include "content/starter/tables.h"
#include "core/content_tables.h"
#include "resources/content_allocator.h"
#include "resources/packed_stream.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_starter_show.h"
#include "timeline/render_frame.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These match the size passed to LoadStarterShow, the jitter expected by ExpectedBlock and the
// buffer read by ReadScreen, so all three change together.
constexpr int ViewWidth = 640;
constexpr int ViewHeight = 360;

// Loads the show once per process.
class StarterShow : public GlTest {
  protected:
    void SetUp() override {
        // The base setup runs for every test, before the early return, so each test still gets its
        // context even when the show is already built.
        GlTest::SetUp();
        if (built) {
            return;
        }
        // The show is loaded by the first test to run, and its content then stays in place for
        // every later test, so any test that renders leaves its state behind for the next one.
        ResetFakePlatform();
        SetDefaultGlState();
        BuildLoadingBar();
        LoadStarterShow(ViewWidth, ViewHeight);
        built = true;
    }

    // Renders one playback frame at `ticks` with the given frame counter.
    static void RenderAt(double ticks, uint32_t frameCounter) {
        // Seconds come from ticks by a fixed divisor, while the delta and the frame counter are
        // set directly, so a frame depends only on these arguments and not on wall time.
        PlaybackClock.seconds = ticks / 75.2;
        PlaybackClock.ticks = ticks;
        PlaybackClock.deltaSeconds = 1.0 / 30.0;
        PlaybackClock.frameCounter = frameCounter;
        RenderFrame();
    }

    static std::vector<float> ReadBuffer(starter::StorageBufferIndex index, int32_t bytes) {
        // Bytes are turned into a float count by integer division, so a size that is not a
        // multiple of 4 drops its last partial float; reading always starts at offset 0.
        std::vector<float> values(static_cast<size_t>(bytes) / 4);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[index].buffer);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, bytes, values.data());
        // Unbinding afterwards keeps this read from leaving a storage buffer bound for the next GL
        // call in the test.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return values;
    }

    // Static, so the once-per-process load survives across test instances, since gtest builds a
    // new fixture object for each test.
    static bool built;
};

bool StarterShow::built = false;

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL, so the string starts one byte too long.
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    // Going through c_str cuts at the first NUL: an empty log (length 0 or 1) becomes "", which
    // lets the tests compare against an empty string.
    return log.c_str();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

TEST_F(StarterShow, EveryProgramCompilesAndLinksWithAnEmptyLog) {
    for (int32_t i = 0; i < Content.effectCount; ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        // A zero handle means the effect lacks that stage; an effect may have vertex and fragment
        // shaders, a compute shader, or both.
        const uint32_t stages[] = {e.vertexShader, e.fragmentShader, e.computeShader};
        int present = 0;
        for (uint32_t shader : stages) {
            if (shader == 0) {
                continue;
            }
            ++present;
            GLint compiled = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            EXPECT_EQ(compiled, GL_TRUE);
            // An empty log also rules out warnings, which can appear even when compiling succeeds.
            EXPECT_EQ(ShaderLog(shader), "");
        }
        // An effect with every stage at zero would otherwise pass the loop above without any
        // check.
        EXPECT_GT(present, 0);
        GLint linked = 0;
        glGetProgramiv(e.program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(ProgramLog(e.program), "");
    }
}

TEST_F(StarterShow, EveryBindingResolves) {
    for (int32_t i = 0; i < Content.effectCount; ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        for (int32_t k = 0; k < e.uniformBindingCount; ++k) {
            // A location of -1 is what GL reports for a name the linked program does not have or
            // has optimised away.
            EXPECT_GE(e.uniformBindings[k].uniformLocation, 0) << e.uniformBindings[k].uniformName;
        }
        for (int32_t k = 0; k < e.samplerBindingCount; ++k) {
            const SamplerBinding& b = e.samplerBindings[k];
            EXPECT_GE(b.samplerLocation, 0) << Content.samplerNameBlob + b.nameOffset;
            // ASSERT rather than EXPECT, because a bad index would make the next line read outside
            // renderTargets.
            ASSERT_GE(b.renderTarget, 0);
            ASSERT_LT(b.renderTarget, Content.renderTargetCount);
            EXPECT_LT(b.textureIndex, Content.renderTargets[b.renderTarget].textureCount);
        }
        for (int32_t k = 0; k < e.storageBlockBindingCount; ++k) {
            const StorageBlockBinding& b = e.storageBlockBindings[k];
            EXPECT_GE(b.storageBuffer, 0) << Content.storageBlockNameBlob + b.nameOffset;
            // Each storage block must sit at a binding point equal to its position in the effect's
            // list.
            EXPECT_EQ(b.bindingPoint, k);
        }
    }
}

// GL leaves a read of the target being drawn undefined, whatever level it reads.
TEST_F(StarterShow, NoPassSamplesTheTargetItDrawsInto) {
    for (int32_t p = 0; p < Content.passCount; ++p) {
        const PassDesc& pass = Content.passes[p];
        // pass.target is one above the sampler's renderTarget index: a pass with target 3 draws
        // into renderTargets[2], and values below 1 name no target, so such passes are skipped.
        if (pass.target < 1) {
            continue;
        }
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipData* data = pass.clips[c].clipData;
            const EffectDesc* e = data != nullptr ? data->effect : nullptr;
            // A clip with no data, or data with no effect, has no samplers and is passed over
            // through the null checks in the loop condition.
            for (int32_t k = 0; e != nullptr && k < e->samplerBindingCount; ++k) {
                EXPECT_NE(e->samplerBindings[k].renderTarget, pass.target - 1)
                    << "pass " << p << " clip " << c << " sampler "
                    << Content.samplerNameBlob + e->samplerBindings[k].nameOffset;
            }
        }
    }
}

// The per-frame reset reaches a clip's tracks only through the list.
TEST_F(StarterShow, TheClipDataListHoldsEveryClipsData) {
    const ClipData* const* begin = Content.clipDataList;
    const ClipData* const* end = begin + Content.clipDataCount;
    for (int32_t p = 0; p < Content.passCount; ++p) {
        for (int32_t c = 0; c < Content.passes[p].clipCount; ++c) {
            const ClipData* data = Content.passes[p].clips[c].clipData;
            // std::find compares pointers, so the list must hold the very same ClipData object,
            // not an equal copy.
            EXPECT_NE(std::find(begin, end, data), end) << "pass " << p << " clip " << c;
        }
    }
}

// --- The camera block against a CPU computation ----------------------------

using Mat = std::array<double, 16>; // column-major, element 4 * column + row

Mat Multiply(const Mat& a, const Mat& b) {
    Mat m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Element (row r, column c) of the product sums a's row r times b's column c; e.g.
                // m[4] is row 0 of column 1.
                m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
            }
        }
    }
    return m;
}

// Gauss-Jordan with partial pivoting on an n x n column-major matrix held in
// the upper-left corner of a 4 x 4 one.
Mat Inverse(const Mat& input, int n) {
    Mat a = input;
    // inv starts as the n x n identity; the rest of it stays zero, so a 3 x 3 inverse comes back
    // with zeros outside its corner.
    Mat inv{};
    for (int i = 0; i < n; ++i) {
        inv[4 * i + i] = 1.0;
    }
    for (int col = 0; col < n; ++col) {
        // The row with the largest magnitude in this column becomes the pivot, which keeps the
        // division below away from tiny values.
        int pivot = col;
        for (int r = col + 1; r < n; ++r) {
            if (std::fabs(a[4 * col + r]) > std::fabs(a[4 * col + pivot])) {
                pivot = r;
            }
        }
        for (int c = 0; c < n; ++c) {
            // Rows col and pivot are swapped in both matrices, across all n columns, so inv has
            // the same row operations applied to it as a.
            std::swap(a[4 * c + col], a[4 * c + pivot]);
            std::swap(inv[4 * c + col], inv[4 * c + pivot]);
        }
        // After dividing by d, the pivot becomes 1; subtracting f times the pivot row then clears
        // the column in every other row.
        const double d = a[4 * col + col];
        for (int c = 0; c < n; ++c) {
            a[4 * c + col] /= d;
            inv[4 * c + col] /= d;
        }
        for (int r = 0; r < n; ++r) {
            if (r == col) {
                continue;
            }
            const double f = a[4 * col + r];
            for (int c = 0; c < n; ++c) {
                a[4 * c + r] -= f * a[4 * c + col];
                inv[4 * c + r] -= f * inv[4 * c + col];
            }
        }
    }
    return inv;
}

Mat Transpose3(const Mat& m) {
    Mat t{};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // Only the 3 x 3 corner is transposed; every element of row 3 and column 3 stays zero.
            t[4 * c + r] = m[4 * r + c];
        }
    }
    return t;
}

Mat Upper3(const Mat& m) {
    // Copying just the corner leaves element 15 at zero, so the result is singular as a 4 x 4 and
    // must be inverted with n = 3.
    Mat t{};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            t[4 * c + r] = m[4 * c + r];
        }
    }
    return t;
}

// One matrix of the camera block, located by byte offset, together with the values expected there
// and the allowed error.
struct Member {
    const char* name;
    int offset; // bytes
    bool mat3;
    Mat expected;
    // Allowed error relative to the member's largest element: single
    // precision products stay near 1e-6; inverting a perspective matrix in
    // single precision loses about two more digits.
    double tolerance;
};

// InverseTolerance is used for the inverses of matrices built from be, and ProductTolerance for
// the others.
constexpr double ProductTolerance = 2e-5;
constexpr double InverseTolerance = 4e-4;

// The camera block as the two compute passes should write it.
std::vector<Member> ExpectedBlock(const float* camera, float ticks, uint32_t frameNumber) {
    Mat jb{};
    // jb is a double copy of the float camera matrix, so the CPU side starts from exactly the
    // values the GPU was given.
    for (int i = 0; i < 16; ++i) {
        jb[i] = camera[i];
    }
    // Only ticks from 9600 up to, but not including, 12672 add the sine offset to element 13, row
    // 1 of column 3; the test cases probe both edges.
    if (ticks >= 9600.0f && ticks < 12672.0f) {
        jb[13] += 0.015 * std::sin(ticks / 24.0 * 3.12159 * 2.0);
    }
    const double fovY = 2.0 * std::atan(36.0 * (1000.0 - 30.0) / (2.0 * 1000.0 * 30.0));
    // be is laid out as the usual OpenGL perspective matrix: an aspect of 16/9 (640 / 360), a near
    // plane of 0.1, a far plane of 128 and -1 in row 3 of column 2.
    const double f = 1.0 / std::tan(fovY / 2.0);
    const double nearPlane = 0.1;
    const double farPlane = 128.0;
    Mat be{};
    be[0] = f / (16.0 / 9.0);
    be[5] = f;
    be[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    be[11] = -1.0;
    be[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
    Mat jitter{};
    jitter[0] = jitter[5] = jitter[10] = jitter[15] = 1.0;
    // The sign alternates by frame parity, so even frames shift by -0.25 / 640 and -0.25 / 360 in
    // x and y, and odd frames shift by the same amounts with a positive sign.
    const double sign = frameNumber % 2 == 0 ? -1.0 : 1.0;
    jitter[12] = sign * 0.25 / ViewWidth;
    jitter[13] = sign * 0.25 / ViewHeight;

    const Mat mb = Inverse(jb, 4);
    const Mat qd = Multiply(jitter, be);
    const Mat cc = Multiply(qd, mb);
    // rd is the transposed inverse of mb's upper-left 3 x 3, computed with n = 3 because Upper3
    // zeroes element 15.
    const Mat rd = Transpose3(Inverse(Upper3(mb), 3));
    const Mat yd = Multiply(be, mb);
    const double p = ProductTolerance;
    const double i = InverseTolerance;
    // Offsets follow std430: each mat4 takes 64 bytes and each mat3 takes 48, so Rd at 448 ends at
    // 496, Md ends at 544, 544 to 608 is left to ge, and Zd ends at 1088.
    return {
        {"jb", 0, false, jb, p},
        {"Mb", 64, false, mb, p},
        {"Qd", 128, false, qd, p},
        {"cc", 192, false, cc, p},
        {"ce", 256, false, Inverse(mb, 4), p},
        {"Od", 320, false, Inverse(qd, 4), i},
        {"Ld", 384, false, Inverse(cc, 4), i},
        {"Rd", 448, true, rd, p},
        {"Md", 496, true, Inverse(rd, 3), p},
        {"ee", 608, false, mb, p},
        {"be", 672, false, be, p},
        {"Yd", 736, false, yd, p},
        {"ae", 800, false, Inverse(mb, 4), p},
        {"Xd", 864, false, Inverse(be, 4), i},
        {"Wd", 928, false, Inverse(yd, 4), i},
        {"de", 992, true, rd, p},
        {"Zd", 1040, true, Inverse(rd, 3), p},
    };
}

double GpuElement(const std::vector<float>& block, const Member& m, int column, int row) {
    // std430: mat3 columns are vec3 padded to 16 bytes, like mat4 columns.
    return block[static_cast<size_t>(m.offset / 4 + 4 * column + row)];
}

struct CameraCase {
    // ticks picks the moment of playback, frameNumber sets the jitter parity, and bob says whether
    // the camera offset window applies.
    double ticks;
    uint32_t frameNumber;
    bool bob;
};

TEST_F(StarterShow, CameraBlockMatchesCpuComputation) {
    const CameraCase cases[] = {
        {2000.5, 0, false},  {2000.5, 1, false}, {9599.0, 4, false},  {9600.0, 5, true},
        {10000.25, 2, true}, {12671.0, 3, true}, {12672.0, 7, false}, {14000.0, 8, false},
    };
    const GLuint buffer = Content.storageBuffers[starter::CameraBuffer].buffer;
    for (const CameraCase& c : cases) {
        SCOPED_TRACE("ticks " + std::to_string(c.ticks) + " frame " + std::to_string(c.frameNumber));
        // A sentinel shows which members the compute passes leave alone.
        const std::vector<float> sentinel(272, 1234.5f);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 1088, sentinel.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

        // RenderAt runs the full frame, so the block holds whatever the compute passes wrote at
        // these ticks.
        RenderAt(c.ticks, c.frameNumber);
        const std::vector<float> block = ReadBuffer(starter::CameraBuffer, 1088);
        const std::vector<Member> expected =
            ExpectedBlock(Camera.matrix, static_cast<float>(c.ticks), c.frameNumber);

        for (const Member& m : expected) {
            // The tolerance scales with the largest expected element: a member whose largest
            // element is 3 may be off by 2e-5 * 4 = 8e-5.
            double largest = 0.0;
            for (double v : m.expected) {
                largest = std::max(largest, std::fabs(v));
            }
            // For mat3 members only the 3 x 3 corner is compared; the padding floats in each
            // column are not checked.
            const int n = m.mat3 ? 3 : 4;
            for (int col = 0; col < n; ++col) {
                for (int row = 0; row < n; ++row) {
                    EXPECT_NEAR(GpuElement(block, m, col, row),
                                m.expected[static_cast<size_t>(4 * col + row)], m.tolerance * (1.0 + largest))
                        << m.name << " column " << col << " row " << row;
                }
            }
        }
        // block[13] is jb's element 13, so the difference is exactly the bob offset added on the
        // GPU.
        const double bobOffset = block[13] - static_cast<double>(Camera.matrix[13]);
        if (c.bob) {
            EXPECT_GT(std::fabs(bobOffset), 1e-3);
        } else {
            // An exact compare works here because, outside the window, nothing is added and the
            // float is only copied through.
            EXPECT_EQ(bobOffset, 0.0);
        }
        for (int i = 0; i < 16; ++i) {
            // Float 136 is byte 544, the ge member, which must still hold the sentinel after the
            // frame.
            EXPECT_EQ(block[static_cast<size_t>(544 / 4 + i)], 1234.5f) << "ge element " << i;
        }
        // The jitter moves the image by an eighth of a pixel: Qd's third column.
        const double sign = c.frameNumber % 2 == 0 ? -1.0 : 1.0;
        // Qd = jitter * be puts -sign * 0.25 / 640 into element 8 through be's -1 entry: for frame
        // 0 that is +3.9e-4.
        EXPECT_NEAR(block[128 / 4 + 8], -sign * 0.25 / ViewWidth, 1e-9);
        EXPECT_NEAR(block[128 / 4 + 9], -sign * 0.25 / ViewHeight, 1e-9);
        // Its inverse moves back by the same amount: Od's last column.
        EXPECT_NEAR(block[320 / 4 + 12], -sign * 0.25 / ViewWidth / block[128 / 4], 1e-7);
        EXPECT_NEAR(block[320 / 4 + 13], -sign * 0.25 / ViewHeight / block[128 / 4 + 5], 1e-7);
        // The unjittered inverse has no such shift.
        EXPECT_NEAR(block[864 / 4 + 12], 0.0, 1e-7);
        EXPECT_NEAR(block[864 / 4 + 13], 0.0, 1e-7);
    }
}

// --- Packed streams and what the loading leaves for playback --------------

TEST_F(StarterShow, EveryStreamDecodesToTheSizeItsEntryStates) {
    int streams = 0;
    // Each call counts one stream, so the final check fails if no buffer or target had a packed
    // stream.
    const auto check = [&streams](const uint8_t* stream, const uint32_t* packedSize, int32_t size) {
        ++streams;
        ASSERT_NE(packedSize, nullptr);
        void* decoded = nullptr;
        const UnpackReport report =
            UnpackStreamReporting(stream, *packedSize, &decoded, static_cast<uint64_t>(size));
        EXPECT_EQ(report.status, UnpackStatus::Complete);
        EXPECT_EQ(report.statedSize, static_cast<uint64_t>(size));
        EXPECT_EQ(report.written, static_cast<uint64_t>(size));
        // The decoded copy is released here; only the report is kept for the checks above.
        ContentRelease(decoded);
    };
    for (int32_t i = 0; i < Content.storageBufferCount; ++i) {
        const StorageBufferDesc& b = Content.storageBuffers[i];
        SCOPED_TRACE("storage buffer id " + std::to_string(b.id));
        if (b.dataStream != nullptr) {
            // A buffer filled from a stream must start at its full size, with no room left to
            // grow.
            EXPECT_EQ(b.initialSize, b.size);
            check(b.dataStream, b.packedSizeRef, b.initialSize);
        }
    }
    for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
        const RenderTargetDesc& t = Content.renderTargets[i];
        SCOPED_TRACE("render target id " + std::to_string(t.id));
        if (t.imageStream != nullptr) {
            check(t.imageStream, t.packedSizeRef, t.imageSize);
        }
    }
    EXPECT_GT(streams, 0);
}

TEST_F(StarterShow, TheGliderMeshLoadsWithAConsistentFrameTable) {
    const int32_t frameBytes = Content.storageBuffers[starter::VehicleFrameBuffer].size;
    const int32_t vertexBytes = Content.storageBuffers[starter::VehicleVertexBuffer].size;
    std::vector<float> raw = ReadBuffer(starter::VehicleFrameBuffer, frameBytes);
    std::vector<int32_t> table(raw.size());
    // The frame table is stored as int32 values, so the floats read back are reinterpreted byte
    // for byte.
    std::memcpy(table.data(), raw.data(), raw.size() * 4);
    const std::vector<float> vertices = ReadBuffer(starter::VehicleVertexBuffer, vertexBytes);
    // Each vertex record is 32 bytes, that is 8 floats, which is how many vertices fit in the
    // buffer.
    const int32_t vertexCapacity = vertexBytes / 32;

    ASSERT_EQ(table[0], 2);
    // The table starts with a count, then an (offset, count) pair per frame, followed by index
    // lists packed back to back: with 2 frames, frame 0 starts at 1 + 2 * 2 = 5.
    int32_t previousEnd = 1 + 2 * table[0];
    for (int32_t frame = 0; frame < table[0]; ++frame) {
        const int32_t offset = table[static_cast<size_t>(1 + 2 * frame)];
        const int32_t count = table[static_cast<size_t>(2 + 2 * frame)];
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(offset, previousEnd);
        EXPECT_GT(count, 0);
        // Each frame's index count must be a multiple of three and must stay within the per-frame
        // vertex limit.
        EXPECT_EQ(count % 3, 0);
        EXPECT_LE(count, starter::VehicleVertexLimit);
        // ASSERT keeps the index loop below from reading past the end of the table.
        ASSERT_LE(offset + count, static_cast<int32_t>(table.size()));
        previousEnd = offset + count;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t vertex = table[static_cast<size_t>(offset + k)];
            ASSERT_GE(vertex, 0);
            ASSERT_LT(vertex, vertexCapacity);
            const float* record = &vertices[static_cast<size_t>(vertex) * 8];
            uint32_t packedNormal = 0;
            // Float 4 of the record holds the normal as bytes; memcpy reads its bits without
            // converting them.
            std::memcpy(&packedNormal, &record[4], 4);
            double length = 0.0;
            for (int lane = 0; lane < 3; ++lane) {
                // Bytes 0 to 2 are signed and scaled by 1/127: 0x7F gives 1.0 and 0x81 gives -1.0,
                // so a unit normal has a length near 1.
                const double v = static_cast<int8_t>((packedNormal >> (8 * lane)) & 0xFFu) / 127.0;
                length += v * v;
            }
            EXPECT_NEAR(std::sqrt(length), 1.0, 0.02) << "vertex " << vertex;
            // The positions, floats 0 to 2, must stay small: the sum of their absolute values must
            // be below 6.
            EXPECT_LT(std::fabs(record[0]) + std::fabs(record[1]) + std::fabs(record[2]), 6.0f);
        }
    }
}

// The texels of texture k of the noise-field target, four channels each.
std::vector<float> NoiseTexels(int32_t k) {
    const RenderTargetDesc& field = Content.renderTargets[starter::NoiseFieldTarget];
    // Level 0 is read as RGBA floats, so the vector holds width * height * 4 values; the texture
    // is left bound afterwards.
    std::vector<float> texels(static_cast<size_t>(field.width) * static_cast<size_t>(field.height) * 4);
    glBindTexture(GL_TEXTURE_2D, field.textures[k]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    return texels;
}

TEST_F(StarterShow, PrecomputationFillsTheNoiseFields) {
    const RenderTargetDesc& field = Content.renderTargets[starter::NoiseFieldTarget];
    struct Channel {
        int32_t texture;
        int channel;
    };
    // Height; lights, fog and rock colour.
    for (Channel c : {Channel{0, 0}, Channel{1, 0}, Channel{1, 1}, Channel{1, 2}}) {
        SCOPED_TRACE("texture " + std::to_string(c.texture) + " channel " + std::to_string(c.channel));
        const std::vector<float> texels = NoiseTexels(c.texture);
        const auto at = [&](int x, int y) {
            const size_t texel =
                static_cast<size_t>(y) * static_cast<size_t>(field.width) + static_cast<size_t>(x);
            return texels[texel * 4 + static_cast<size_t>(c.channel)];
        };
        // low starts at 1 and high at 0, so any texel inside [0, 1] moves them, and the range
        // check catches a flat field.
        float low = 1.0f;
        float high = 0.0f;
        double seam = 0.0;
        double inside = 0.0;
        for (int y = 0; y < field.height; ++y) {
            for (int x = 0; x < field.width; ++x) {
                low = std::min(low, at(x, y));
                high = std::max(high, at(x, y));
            }
            // seam adds up, row by row, the step from the last column to the first; inside adds
            // the step between two middle columns, e.g. 128 and 129 on a 256-wide field.
            seam += std::fabs(at(field.width - 1, y) - at(0, y));
            inside += std::fabs(at(field.width / 2, y) - at(field.width / 2 + 1, y));
        }
        EXPECT_GE(low, 0.0f);
        EXPECT_LE(high, 1.0f);
        // A spread of at least 0.3 rules out a field that was left empty or filled with one value.
        EXPECT_GT(high - low, 0.3f);
        // The fields tile: opposite edges continue into each other.
        EXPECT_LT(seam, 3.0 * inside);
    }
}

// --- Frames of every section ----------------------------------------------

struct Frame {
    std::vector<unsigned char> rgba;
    double meanLuma = 0.0;
};

Frame ReadScreen() {
    Frame f;
    f.rgba.resize(static_cast<size_t>(ViewWidth) * static_cast<size_t>(ViewHeight) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The default framebuffer is read, with its rows running from the bottom up.
    glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    double sum = 0.0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        // Luma uses the BT.709 weights and ignores alpha; dividing by the pixel count and by 255
        // puts meanLuma in [0, 1].
        sum += 0.2126 * f.rgba[i] + 0.7152 * f.rgba[i + 1] + 0.0722 * f.rgba[i + 2];
    }
    f.meanLuma = sum / (ViewWidth * ViewHeight) / 255.0;
    return f;
}

double MeanDifference(const Frame& a, const Frame& b) {
    double sum = 0.0;
    // All four channels, alpha included, count towards the difference; both frames must have the
    // same size.
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    return sum / static_cast<double>(a.rgba.size()) / 255.0;
}

TEST_F(StarterShow, EverySectionShowsAPictureThatMovesWithTheClock) {
    // One moment per section of the show.
    const double ticks[] = {300, 1000, 2400, 4200, 5500, 5800, 6800, 8400, 11000, 14000, 15500};
    // The counter rises on every render, so the jitter parity alternates between the two frames of
    // each moment.
    uint32_t frameNumber = 0;
    for (double t : ticks) {
        SCOPED_TRACE("ticks " + std::to_string(t));
        RenderAt(t, frameNumber++);
        const Frame now = ReadScreen();
        // The file is named after the tick count, e.g. starter_300.png, so each section's image
        // can be found by its moment.
        SaveRgbaPng(("starter_" + std::to_string(static_cast<int>(t)) + ".png").c_str(), ViewWidth,
                    ViewHeight, now.rgba.data());
        // A mean luma above 0.03 rules out a frame that is black or nearly so.
        EXPECT_GT(now.meanLuma, 0.03);
        // Half a beat later the picture has changed.
        RenderAt(t + 12.0, frameNumber++);
        EXPECT_GT(MeanDifference(now, ReadScreen()), 0.002);
    }
}

TEST_F(StarterShow, AfterTheLastClipTheScreenIsBlack) {
    // 16200 is beyond every moment used above.
    RenderAt(16200.0, 0);
    const Frame after = ReadScreen();
    for (size_t i = 0; i < after.rgba.size(); i += 4) {
        // ASSERT stops at the first pixel that is not black, rather than reporting each of the
        // 230400 pixels.
        ASSERT_EQ(after.rgba[i] + after.rgba[i + 1] + after.rgba[i + 2], 0) << "pixel " << i / 4;
    }
}

} // namespace
