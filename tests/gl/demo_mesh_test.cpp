// The demo's mesh vertex stages and G-buffer writers on small fixtures. The
// vertex stages run from the demo's own sources with a capture main that
// copies each vertex's outputs to a storage block; the G-buffer writers run
// as the demo's effects into the real G-buffer. Fixture meshes are written
// into the demo's storage buffers. Every check is against a CPU computation
// written here from the formulas.
#include "animation/uniform_track.h"
#include "content/demo/shader_sources.h"
#include "core/timeline.h"
#include "resources/storage_buffer.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int Size = 32;
constexpr double Pi = 3.14159265358979323846;
using Quat = std::array<double, 4>;

// --- CPU reference -----------------------------------------------------------

double Decode(uint32_t c) {
    return (static_cast<double>(c) - 32767.0) / 32767.0;
}

uint32_t Encode(double v) {
    return static_cast<uint32_t>(std::lround(v * 32767.0 + 32767.0));
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 Scale(const Vec3& a, double k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}
Vec3 CrossV(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double DotV(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Unit(const Vec3& a) {
    return Scale(a, 1.0 / std::sqrt(DotV(a, a)));
}

// Tangent, bitangent, normal of quaternion q (x, y, z, w).
std::array<Vec3, 3> Frame(Quat q) {
    const double l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double x = q[0] / l, y = q[1] / l, z = q[2] / l, w = q[3] / l;
    const Vec3 t = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    const Vec3 b = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    const Vec3 n = Unit(CrossV(t, b));
    return {t, b, w < 0 ? Scale(n, -1.0) : n};
}

Quat Slerp(const Quat& a, const Quat& b, double t) {
    double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const double s = d < 0 ? -1.0 : 1.0;
    d = std::fabs(d);
    double k0 = 1 - t, k1 = t;
    if (1 - d > 1e-8) {
        const double th = std::acos(d);
        k0 = std::sin((1 - t) * th) / std::sin(th);
        k1 = std::sin(t * th) / std::sin(th);
    }
    Quat r{};
    for (int i = 0; i < 4; ++i) {
        r[i] = a[i] * k0 + b[i] * k1 * s;
    }
    if ((a[3] < 0 || b[3] < 0) != (r[3] < 0)) {
        for (double& c : r) {
            c = -c;
        }
    }
    return r;
}

// A model matrix as columns X, U, F, P.
struct Model {
    Vec3 x, u, f, p;
    Vec3 Apply(const Vec3& v) const {
        return Add(p, Add(Scale(x, v[0]), Add(Scale(u, v[1]), Scale(f, v[2]))));
    }
};

Model Facing(const Vec3& p, const Vec3& f) {
    const Vec3 x = Unit(CrossV({0, 1, 0}, f));
    return {x, Unit(CrossV(f, x)), f, p};
}

// --- Fixture records ---------------------------------------------------------

struct Record {
    Vec3 p;
    double u, v;
    Quat q;
};

std::vector<uint32_t> Words(const std::vector<Record>& records) {
    std::vector<uint32_t> w;
    for (const Record& r : records) {
        const float f[5] = {static_cast<float>(r.p[0]), static_cast<float>(r.p[1]),
                            static_cast<float>(r.p[2]), static_cast<float>(r.u), static_cast<float>(r.v)};
        for (float x : f) {
            uint32_t bits = 0;
            std::memcpy(&bits, &x, 4);
            w.push_back(bits);
        }
        w.push_back(Encode(r.q[0]) | Encode(r.q[1]) << 16);
        w.push_back(Encode(r.q[2]) | Encode(r.q[3]) << 16);
        w.push_back(0x81808080u);
    }
    return w;
}

// A frame table of `frames` frames of `count` vertices, frame f listing
// records f * count ... f * count + count - 1.
std::vector<int32_t> FrameTable(int frames, int count) {
    std::vector<int32_t> t = {frames};
    for (int f = 0; f < frames; ++f) {
        t.push_back(1 + 2 * frames + f * count);
        t.push_back(count);
    }
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < count; ++i) {
            t.push_back(f * count + i);
        }
    }
    return t;
}

bool built[StorageBufferCount] = {};

GLuint Buffer(StorageBufferIndex b) {
    if (!built[b]) {
        BuildStorageBuffer(b);
        built[b] = true;
    }
    return Content.storageBuffers[b].buffer;
}

template <typename T> void Upload(StorageBufferIndex b, const std::vector<T>& data, size_t offset = 0) {
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Buffer(b));
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

template <typename T> std::vector<T> Download(StorageBufferIndex b, size_t count) {
    std::vector<T> data(count);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Buffer(b));
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(T)), data.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return data;
}

// The quad a, b, c, d as two triangles over four records, every frame alike,
// into the pair that starts at `vertices`.
void WriteQuad(StorageBufferIndex vertices, int frames, const std::array<Vec3, 4>& corners, double u,
               double v, const Quat& q) {
    std::vector<Record> records;
    std::vector<int32_t> table = {frames};
    for (int f = 0; f < frames; ++f) {
        for (const Vec3& c : corners) {
            records.push_back({c, u, v, q});
        }
        table.push_back(1 + 2 * frames + 6 * f);
        table.push_back(6);
    }
    for (int f = 0; f < frames; ++f) {
        for (int i : {0, 1, 2, 0, 2, 3}) {
            table.push_back(4 * f + i);
        }
    }
    Upload(vertices, Words(records));
    Upload(static_cast<StorageBufferIndex>(vertices + 1), table);
}

// --- Capturing a vertex stage ------------------------------------------------

constexpr int CaptureFloats = 24; // clip 4, world 3, frame 9, uv 2, uv2 2, one-hot 3, pad

struct Captured {
    std::vector<float> v;
    int vertices;
    const float* At(int instance, int vertex) const {
        return &v[static_cast<size_t>((instance * vertices + vertex) * CaptureFloats)];
    }
};

GLuint CaptureProgram(int32_t source, const std::string& body) {
    std::string text = Content.shaderSourceBlob + source;
    const size_t main = text.find("void main()");
    text.replace(main, 11, "void meshMain()");
    text +=
        "layout(std430) buffer probeOut { float probe[]; };\nuniform int probeVertices;\nvoid main() {\n" +
        body + "}\n";
    const char* c = text.c_str();
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &c, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << log;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return program;
}

const std::string CaptureBody = "meshMain();\n"
                                "int k = (gl_InstanceID * probeVertices + gl_VertexID) * 24;\n"
                                "for (int c = 0; c < 4; ++c) probe[k + c] = gl_Position[c];\n"
                                "for (int c = 0; c < 3; ++c) probe[k + 4 + c] = meshWorld[c];\n"
                                "for (int c = 0; c < 9; ++c) probe[k + 7 + c] = meshFrame[c / 3][c % 3];\n"
                                "probe[k + 16] = meshUv.x; probe[k + 17] = meshUv.y; probe[k + 18] = "
                                "meshUv2.x; probe[k + 19] = meshUv2.y;\n"
                                "for (int c = 0; c < 3; ++c) probe[k + 20 + c] = meshBarycentric[c];\n";

const std::string ClipOnlyBody = "meshMain();\n"
                                 "int k = (gl_InstanceID * probeVertices + gl_VertexID) * 24;\n"
                                 "for (int c = 0; c < 4; ++c) probe[k + c] = gl_Position[c];\n";

// Runs `program` over `vertices` x `instances` with "tc" = tc; each "ssbo<id>"
// block reads the demo's buffer of that id.
Captured RunCapture(GLuint program, int vertices, int instances, const Vec3& tc, int floats = 0) {
    const int size = std::max(floats, vertices * instances * CaptureFloats);
    Captured out{std::vector<float>(static_cast<size_t>(size), -99.0f), vertices};
    GLuint probe = 0;
    glGenBuffers(1, &probe);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, probe);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(out.v.size() * 4), out.v.data(),
                 GL_DYNAMIC_READ);
    GLint blocks = 0;
    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        char name[64] = {};
        glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof name,
                                 nullptr, name);
        GLuint buffer = probe;
        if (std::strncmp(name, "ssbo", 4) == 0) {
            const int id = std::atoi(name + 4);
            for (int b = 0; b < StorageBufferCount; ++b) {
                if (Content.storageBuffers[b].id == id) {
                    buffer = Buffer(static_cast<StorageBufferIndex>(b));
                }
            }
        }
        glShaderStorageBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(i), buffer);
    }
    glUseProgram(program);
    glUniform3f(glGetUniformLocation(program, "tc"), static_cast<float>(tc[0]), static_cast<float>(tc[1]),
                static_cast<float>(tc[2]));
    glUniform1i(glGetUniformLocation(program, "probeVertices"), vertices);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glEnable(GL_RASTERIZER_DISCARD);
    glDrawArraysInstanced(GL_POINTS, 0, vertices, instances);
    glDisable(GL_RASTERIZER_DISCARD);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    glFinish();
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, probe);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(out.v.size() * 4), out.v.data());
    glUseProgram(0);
    glDeleteBuffers(1, &probe);
    return out;
}

Captured Capture(int32_t source, int vertices, int instances, const Vec3& tc) {
    return RunCapture(CaptureProgram(source, CaptureBody), vertices, instances, tc);
}

// Values computed by `body` (into probe[0...]) from the functions of a source.
std::vector<float> Evaluate(int32_t source, const std::string& body, int count) {
    const Captured c = RunCapture(CaptureProgram(source, "if (gl_VertexID == 0) {\n" + body + "}\n"), 1, 1,
                                  {0, 0, 0}, count);
    return std::vector<float>(c.v.begin(), c.v.begin() + count);
}

class Meshes : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(Size, Size, {}, {});
        PlaceCamera({0, 0, 0}, {0, 0, -1});
    }
};

// --- Decoding ----------------------------------------------------------------

TEST_F(Meshes, ComponentDecodeTable) {
    const uint32_t words[] = {32767, 65534, 0, 65535, 16384};
    std::string body;
    for (int i = 0; i < 5; ++i) {
        body += "probe[" + std::to_string(i) + "] = DecodeComponent(" + std::to_string(words[i]) + "u);\n";
    }
    const std::vector<float> got = Evaluate(MeshFlag3700VertSource, body, 5);
    EXPECT_EQ(got[0], 0.0f);
    EXPECT_NEAR(got[1], 1.0f, 1e-7);
    EXPECT_NEAR(got[2], -1.0f, 1e-7);
    EXPECT_GT(got[3], 1.0f); // 32768 / 32767
    EXPECT_NEAR(got[3], 32768.0 / 32767.0, 1e-7);
    EXPECT_NEAR(got[4], Decode(16384), 1e-7);
}

TEST_F(Meshes, TangentFrameAndHandedness) {
    // The same rotation with w positive and negative: only the normal turns.
    const Quat cases[] = {
        {0.1, 0.2, 0.3, 0.9}, {-0.1, -0.2, -0.3, -0.9}, {0.5, -0.5, 0.5, 0.5}, {0, 0, 0, -1}};
    std::string body;
    for (int i = 0; i < 4; ++i) {
        const Quat& q = cases[i];
        body += "{ mat3 m = DecodeTangentFrame(vec4(" + std::to_string(q[0]) + ", " + std::to_string(q[1]) +
                ", " + std::to_string(q[2]) + ", " + std::to_string(q[3]) +
                "));\n for (int c = 0; c < 9; ++c) probe[" + std::to_string(9 * i) +
                " + c] = m[c / 3][c % 3]; }\n";
    }
    const std::vector<float> got = Evaluate(MeshFlag3700VertSource, body, 36);
    for (int i = 0; i < 4; ++i) {
        const std::array<Vec3, 3> f = Frame(cases[i]);
        for (int c = 0; c < 9; ++c) {
            EXPECT_NEAR(got[static_cast<size_t>(9 * i + c)],
                        f[static_cast<size_t>(c / 3)][static_cast<size_t>(c % 3)], 2e-6)
                << "case " << i << " element " << c;
        }
    }
    // Negative w: the normal is opposite to cross(tangent, bitangent).
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[static_cast<size_t>(9 + 6 + c)], -got[static_cast<size_t>(6 + c)], 2e-6);
        EXPECT_NEAR(got[static_cast<size_t>(9 + c)], got[static_cast<size_t>(c)], 2e-6);
    }
}

TEST_F(Meshes, SlerpKeepsNegativeW) {
    struct Case {
        Quat a, b;
        double t;
    };
    // Opposite hemispheres, both w negative: the shortest arc alone would
    // give w > 0 at t = 0.75.
    const Case cases[] = {{{0.8, 0, 0, -0.6}, {-0.8, 0, 0, -0.6}, 0.75},
                          {{0.8, 0, 0, -0.6}, {-0.8, 0, 0, -0.6}, 0.25},
                          {{0, 0.6, 0, 0.8}, {0, 0, 0.6, 0.8}, 0.5},
                          {{0, 0, 0, 1}, {0, 0, 0, 1}, 0.3}};
    std::string body;
    for (int i = 0; i < 4; ++i) {
        auto v = [](const Quat& q) {
            return "vec4(" + std::to_string(q[0]) + ", " + std::to_string(q[1]) + ", " +
                   std::to_string(q[2]) + ", " + std::to_string(q[3]) + ")";
        };
        body += "{ vec4 r = SlerpTangentQuaternion(" + v(cases[i].a) + ", " + v(cases[i].b) + ", " +
                std::to_string(cases[i].t) + ");\n for (int c = 0; c < 4; ++c) probe[" +
                std::to_string(4 * i) + " + c] = r[c]; }\n";
    }
    const std::vector<float> got = Evaluate(MeshFlag3700VertSource, body, 16);
    for (int i = 0; i < 4; ++i) {
        const Quat r = Slerp(cases[i].a, cases[i].b, cases[i].t);
        for (int c = 0; c < 4; ++c) {
            // float32 acos and sin on the GPU: about 5e-5 here.
            EXPECT_NEAR(got[static_cast<size_t>(4 * i + c)], r[static_cast<size_t>(c)], 1e-4) << "case " << i;
        }
    }
    EXPECT_LT(got[3], 0.0f);
    EXPECT_LT(got[7], 0.0f);
}

// --- Frames and invalid vertices ----------------------------------------------

// 128 frames of one triangle: frame f's vertex j at (f, j, -f / 2) with
// u = f, v = j.
void WriteFrameFixture() {
    std::vector<Record> records;
    for (int f = 0; f < 128; ++f) {
        for (int j = 0; j < 3; ++j) {
            records.push_back({{static_cast<double>(f), static_cast<double>(j), -f / 2.0},
                               static_cast<double>(f),
                               static_cast<double>(j),
                               {0, 0, std::sin(f * 0.01), std::cos(f * 0.01)}});
        }
    }
    Upload(Ssbo3700, Words(records));
    Upload(Ssbo3701, FrameTable(128, 3));
}

TEST_F(Meshes, AnimatedFramesByClipTicks) {
    WriteFrameFixture();
    struct Case {
        double localTicks;
        double frame; // the blended frame position
        int a, b;
        double f;
    };
    // tc.z / 384 cycles, 128 frames: phi = tc.z / 3.
    const Case cases[] = {{64.5 * 3.0, 64.5, 64, 65, 0.5},
                          {576.0, 192.0, 64, 65, 0.0},
                          {0.0, 0.0, 0, 1, 0.0},
                          {127.5 * 3.0, 127.5, 127, 0, 0.5}};
    for (const Case& c : cases) {
        const Captured got = Capture(MeshFlag3700VertSource, 6, 1, {3.0, 5000.0, c.localTicks});
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE("ticks " + std::to_string(c.localTicks) + " vertex " + std::to_string(j));
            const float* v = got.At(0, j);
            const double x = c.a + (c.b - c.a) * c.f;
            EXPECT_NEAR(v[4], x, 1e-4);
            EXPECT_NEAR(v[5], j, 1e-5);
            EXPECT_NEAR(v[6], -x / 2.0, 1e-4);
            EXPECT_NEAR(v[16], x, 1e-4);
            const Quat q = Slerp({0, 0, std::sin(c.a * 0.01), std::cos(c.a * 0.01)},
                                 {0, 0, std::sin(c.b * 0.01), std::cos(c.b * 0.01)}, c.f);
            const std::array<Vec3, 3> frame = Frame(q);
            EXPECT_NEAR(v[7], frame[0][0], 2e-4);
            EXPECT_NEAR(v[8], frame[0][1], 2e-4);
            // One-hot by vertex id mod 3.
            EXPECT_EQ(v[20 + j], 1.0f);
            EXPECT_EQ(v[20 + (j + 1) % 3], 0.0f);
        }
        // Ids 3 to 5 lie past the frame's count: ((i >> 1) * 4 - 1, (i & 1) * 4 - 1).
        for (int i = 3; i < 6; ++i) {
            const float* v = got.At(0, i);
            EXPECT_EQ(v[0], static_cast<float>((i >> 1) * 4 - 1));
            EXPECT_EQ(v[1], static_cast<float>((i & 1) * 4 - 1));
            EXPECT_EQ(v[3], 1.0f);
            EXPECT_TRUE(std::fabs(v[0]) > 1.0f || std::fabs(v[1]) > 1.0f) << "vertex " << i;
        }
    }
}

TEST_F(Meshes, OneFrameMeshIsStaticAtAnyTime) {
    const Captured first = Capture(MeshScreenVertSource, 6, 1, {0.0, 0.0, 0.0});
    for (double seconds : {0.37, 5.5, 191.0}) {
        const Captured later = Capture(MeshScreenVertSource, 6, 1, {seconds, seconds * 75.2, seconds * 10.0});
        EXPECT_EQ(first.v, later.v) << seconds;
    }
    EXPECT_NE(first.At(0, 0)[3], -99.0f);
}

// Frames of `frames` triangles whose frame f lies at x = f + j / 4 with
// u = f, written into the pair that starts at `vertices`; u shows the frame
// position wherever the mesh is placed.
void WriteNumberedFrames(StorageBufferIndex vertices, int frames) {
    std::vector<Record> records;
    for (int f = 0; f < frames; ++f) {
        for (int j = 0; j < 3; ++j) {
            records.push_back({{f + j / 4.0, 0.0, -3.0}, static_cast<double>(f), 0.0, {0, 0, 0, 1}});
        }
    }
    Upload(vertices, Words(records));
    Upload(static_cast<StorageBufferIndex>(vertices + 1), FrameTable(frames, 3));
}

// Which time drives each animated variant: the frame position it shows.
TEST_F(Meshes, CyclesPerVariant) {
    WriteNumberedFrames(Ssbo3500, 32);
    WriteNumberedFrames(Ssbo3800, 128);
    WriteNumberedFrames(Ssbo1100, 2);
    struct Case {
        const char* name;
        int32_t source;
        Vec3 tc;      // seconds, ticks, clip-local ticks
        double frame; // the blended frame position
    };
    const Case cases[] = {
        {"lanterns before tick 2688", MeshLanternsVertSource, {30.0, 2687.0, 12.0}, 0.0},
        {"lanterns from tick 2688", MeshLanternsVertSource, {30.0, 2688.0, 12.0}, 16.0},
        {"lanterns a beat later", MeshLanternsVertSource, {30.0, 5000.0, 24.0 + 1.125}, 1.5},
        {"trees by clip-local ticks", MeshTree3800VertSource, {30.0, 5000.0, 96.0}, 32.0},
        {"terrain by seconds", MeshTerrainTimedVertSource, {0.25, 5000.0, 96.0}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Captured got = Capture(c.source, 3, 1, c.tc);
        EXPECT_NEAR(got.At(0, 1)[16], c.frame, 1e-4);
        if (c.source != MeshLanternsVertSource) { // the lanterns are placed elsewhere
            EXPECT_NEAR(got.At(0, 1)[4], c.frame + 0.25, 1e-4);
        }
    }
}

// The two-set fetch reads position, first coordinates and frame from frame 0
// and only the coordinates from frame 1; broken tables make every vertex
// invalid.
TEST_F(Meshes, TwoSetFramesAndBrokenTables) {
    std::vector<Record> records;
    for (int f = 0; f < 2; ++f) {
        for (int j = 0; j < 3; ++j) {
            records.push_back(
                {{j + 10.0 * f, 1.0, -3.0}, 0.1 + f, 0.2 + f, {0, 0, f * 0.6, f == 0 ? 1.0 : 0.8}});
        }
    }
    Upload(Ssbo1100, Words(records));
    Upload(Ssbo1101, FrameTable(2, 3));
    const Captured got = Capture(MeshLit1100VertSource, 3, 1, {0, 0, 0});
    for (int j = 0; j < 3; ++j) {
        const float* v = got.At(0, j);
        EXPECT_NEAR(v[4], j, 1e-6);
        EXPECT_NEAR(v[16], 0.1, 1e-6);
        EXPECT_NEAR(v[17], 0.2, 1e-6);
        EXPECT_NEAR(v[18], 1.1, 1e-6);
        EXPECT_NEAR(v[19], 1.2, 1e-6);
        EXPECT_NEAR(v[7], 1.0, 1e-6); // frame 0's identity tangent
    }
    struct Broken {
        const char* name;
        std::vector<int32_t> table;
        int32_t source;
    };
    const Broken broken[] = {
        {"no frames", {0, 3, 3, 0, 1, 2}, MeshFlag3700VertSource},
        {"counts differ", {2, 5, 3, 8, 2, 0, 1, 2, 3, 4}, MeshFlag3700VertSource},
        {"one frame for two sets", {1, 3, 3, 0, 1, 2}, MeshLit1100VertSource},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        const bool twoSet = b.source == MeshLit1100VertSource;
        Upload(twoSet ? Ssbo1100 : Ssbo3700, Words(records));
        Upload(twoSet ? Ssbo1101 : Ssbo3701, b.table);
        const Captured c = Capture(b.source, 3, 1, {0, 0, 100.0});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.At(0, i)[0], static_cast<float>((i >> 1) * 4 - 1));
            EXPECT_EQ(c.At(0, i)[1], static_cast<float>((i & 1) * 4 - 1));
        }
    }
}

// --- Placement -----------------------------------------------------------------

struct PathData {
    std::vector<Vec3> points;
    int n;
};

PathData ReadPath() {
    const std::vector<int32_t> raw = Download<int32_t>(Ssbo1604, 4 * 302);
    PathData d{{}, raw[4 * 2 + 3]};
    for (int k = 0; k < d.n; ++k) {
        float xyz[3];
        std::memcpy(xyz, &raw[static_cast<size_t>(4 * k)], 12);
        d.points.push_back({xyz[0], xyz[1], xyz[2]});
    }
    return d;
}

// The riding instance's matrix and s at clip-local `ticks`.
Model PathModel(const PathData& d, double ticks, double* s) {
    double t = std::clamp((ticks + 384.0) * (0.995 / 1152.0) + 0.005, 0.0, 1.0);
    t = std::min(t, (d.n - 3 + 0.999) / d.n);
    *s = t * d.n;
    const int k = static_cast<int>(*s);
    const double g = *s - k;
    auto at = [&](int i) { return d.points[static_cast<size_t>(std::clamp(i, 0, d.n - 1))]; };
    const Vec3 q0 = at(k), q1 = at(k + 1), q2 = at(k + 2);
    const Vec3 p = Add(q0, Scale(Sub(q1, q0), g));
    const Vec3 a = Unit(Sub(q1, q0)), b = Unit(Sub(q2, q1));
    return Facing(p, Unit(Add(a, Scale(Sub(b, a), g))));
}

Model Lifted(Model m, double lift, double shift) {
    m.p = Add(m.p, Add(Scale(m.u, lift), Scale(m.f, shift)));
    return m;
}

Model Rolled(Model m, double angle) {
    const Vec3 u = Add(Scale(m.u, std::cos(angle)), Scale(m.f, std::sin(angle)));
    const Vec3 f = Add(Scale(m.u, -std::sin(angle)), Scale(m.f, std::cos(angle)));
    m.u = u;
    m.f = f;
    return m;
}

// A test vertex triangle for the body and the wheels.
const std::array<Vec3, 3> Probe = {Vec3{0.3, 0.2, 0.1}, Vec3{-0.4, 0.5, 0.25}, Vec3{0.1, -0.3, 0.6}};

void WriteProbeTriangle(StorageBufferIndex vertices) {
    std::vector<Record> records;
    for (const Vec3& p : Probe) {
        records.push_back({p, 0.5, 0.5, {0, 0, 0, 1}});
    }
    Upload(vertices, Words(records));
    Upload(static_cast<StorageBufferIndex>(vertices + 1), FrameTable(1, 3));
}

void ExpectPlaced(const float* v, const Vec3& expected, const char* what) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(v[4 + c], expected[static_cast<size_t>(c)], 2e-3) << what << " component " << c;
    }
}

TEST_F(Meshes, VehicleOnThePathAndStanding) {
    const PathData path = ReadPath();
    ASSERT_EQ(path.n, 302);
    WriteProbeTriangle(Ssbo1500);
    WriteProbeTriangle(Ssbo1600);
    const Vec3 spot = {40.0, -0.5, -295.8775};
    for (double ticks : {0.0, 400.0, 700.0, 761.0, 2000.0}) {
        SCOPED_TRACE("clip-local tick " + std::to_string(ticks));
        double s = 0.0;
        const Model ride = PathModel(path, ticks, &s);
        if (ticks == 0.0) {
            EXPECT_NEAR(s / path.n, 0.005 + 384.0 * 0.995 / 1152.0, 1e-12); // about a third
        }
        const Captured body = Capture(MeshBikeBodyVertSource, 3, 2, {1.0, 8000.0, ticks});
        const Captured wheels = Capture(MeshBikeWheelsVertSource, 3, 4, {1.0, 8000.0, ticks});
        for (int j = 0; j < 3; ++j) {
            const Vec3& p = Probe[static_cast<size_t>(j)];
            ExpectPlaced(body.At(0, j), Lifted(ride, 0.15, 0.0).Apply(p), "riding body");
            ExpectPlaced(body.At(1, j), Lifted(Facing(spot, {-1, 0, 0}), 0.15, 0.0).Apply(p),
                         "standing body");
            for (int w = 0; w < 4; ++w) {
                const double shift = (w & 1) != 0 ? 0.5 : -0.5;
                const Model m = w < 2 ? Rolled(Lifted(ride, 0.225, shift), s * 3.14159)
                                      : Lifted(Facing(spot, {-1, 0, 0}), 0.225, shift);
                ExpectPlaced(wheels.At(w, j), m.Apply(p), w < 2 ? "riding wheel" : "standing wheel");
            }
        }
    }
    // Past about tick 760 the path's end holds.
    const Captured late = Capture(MeshBikeBodyVertSource, 3, 1, {1.0, 8000.0, 761.0});
    const Captured later = Capture(MeshBikeBodyVertSource, 3, 1, {1.0, 8000.0, 5000.0});
    const Captured before = Capture(MeshBikeBodyVertSource, 3, 1, {1.0, 8000.0, 740.0});
    EXPECT_EQ(late.v, later.v);
    EXPECT_NE(late.v, before.v);
}

TEST_F(Meshes, LanternsAtTheirPlaces) {
    WriteProbeTriangle(Ssbo3500);
    const std::vector<float> list = Download<float>(Ssbo3511, 8 + 4 * 3 * 7);
    for (int tick : {100, 3000}) {
        const Captured got = Capture(MeshLanternsVertSource, 3, 7, {1.0, static_cast<double>(tick), 50.0});
        for (int k = 0; k < 7; ++k) {
            const float* e = &list[static_cast<size_t>(8 + 12 * k)];
            const Vec3 p = {e[0], e[1], e[2]};
            const Model m = Facing(p, Unit(Sub({e[4], e[5], e[6]}, p)));
            for (int j = 0; j < 3; ++j) {
                ExpectPlaced(got.At(k, j), m.Apply(Probe[static_cast<size_t>(j)]), "lantern");
            }
        }
    }
}

TEST_F(Meshes, DepthOnlyBoxHoldsTheCube) {
    // The cube's eight corners as a two-set mesh.
    std::vector<Record> records;
    for (int f = 0; f < 2; ++f) {
        for (int c = 0; c < 8; ++c) {
            records.push_back({{(c & 1) ? 32.0 : -32.0, (c & 2) ? 32.0 : -32.0, (c & 4) ? 32.0 : -32.0},
                               0,
                               0,
                               {0, 0, 0, 1}});
        }
    }
    Upload(Ssbo1100, Words(records));
    Upload(Ssbo1101, FrameTable(2, 8));
    // CPU: the basis from d = -(1, 1, 1) / sqrt(3), whose components tie, so x.
    const Vec3 d = Unit({-1, -1, -1});
    Vec3 s = Sub({1, 0, 0}, Scale(d, d[0]));
    const Vec3 y = Unit(CrossV(d, s));
    s = Unit(CrossV(y, d));
    Vec3 lo = {1e30, 1e30, 1e30}, hi = {-1e30, -1e30, -1e30};
    std::vector<Vec3> rotated;
    for (const Record& r : records) {
        const Vec3 v = {DotV(s, r.p), DotV(y, r.p), DotV(d, r.p)};
        rotated.push_back(v);
        for (size_t c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], v[c]);
            hi[c] = std::max(hi[c], v[c]);
        }
    }
    const double n = -lo[2], f = -hi[2];
    const Captured got = RunCapture(CaptureProgram(MeshShadow1100VertSource, ClipOnlyBody), 10, 1, {0, 0, 0});
    bool reachesX = false, reachesZ = false;
    for (int c = 0; c < 8; ++c) {
        const Vec3& v = rotated[static_cast<size_t>(c)];
        const double expected[3] = {(2 * v[0] - (hi[0] + lo[0])) / (hi[0] - lo[0]),
                                    (2 * v[1] - (hi[1] + lo[1])) / (hi[1] - lo[1]),
                                    (-2 * v[2] - (f + n)) / (f - n)};
        const float* clip = got.At(0, c);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(clip[k], expected[k], 1e-5) << "corner " << c << " axis " << k;
            EXPECT_LE(std::fabs(clip[k]), 1.0f + 1e-5f);
        }
        EXPECT_EQ(clip[3], 1.0f);
        reachesX = reachesX || std::fabs(std::fabs(clip[0]) - 1.0f) < 1e-5f;
        reachesZ = reachesZ || std::fabs(std::fabs(clip[2]) - 1.0f) < 1e-5f;
    }
    EXPECT_TRUE(reachesX && reachesZ) << "the box is tight around the cube";
    // Ids 8 and 9 are past the count.
    EXPECT_EQ(got.At(0, 8)[0], 15.0f);
    EXPECT_EQ(got.At(0, 9)[1], 3.0f);
}

// --- G-buffer writers ----------------------------------------------------------

constexpr float NoSurface = 1.0f; // alpha of texture 2 after the clear: id 255

void ClearGBuffer() {
    const RenderTargetDesc& t = Content.renderTargets[Fbo23];
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffers[0]);
    const GLenum buffers[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                               GL_COLOR_ATTACHMENT3};
    glDrawBuffers(4, buffers);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const float zero[4] = {0, 0, 0, 0};
    const float none[4] = {0, 0, 0, NoSurface};
    for (int k = 0; k < 4; ++k) {
        glClearBufferfv(GL_COLOR, k, k == 2 ? none : zero);
    }
    const float far = 1.0f;
    glClearBufferfv(GL_DEPTH, 0, &far);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws a mesh effect; its first animated uniform ("e1", the light-mapped
// meshes' daylight) holds `e1`.
void DrawMesh(EffectIndex e, float e1 = 1.0f) {
    UniformTrack tracks[1] = {UniformTrack{0, 0, {}, nullptr, 0, e1, 0.0, {}}};
    const int32_t remap[] = {-1, 0};
    ClipData data{};
    data.effect = &Effects[e];
    data.uniformTracks = tracks;
    data.uniformTrackCount = 1;
    data.trackRemap = remap;
    data.trackRemapCount = 2;
    DrawEffect(Fbo23, e, data);
}

// Draws a light-mapped mesh as the show does: its clip carries no tracks, and
// "e1" falls back to the world's daylight track, which holds `daylight`.
void DrawLightMappedMesh(EffectIndex e, float daylight) {
    demo::DaylightTracks[0].value = daylight;
    ClipData data{};
    data.effect = &Effects[e];
    const int32_t remap[] = {-1};
    data.trackRemap = remap;
    data.trackRemapCount = 1;
    DrawEffect(Fbo23, e, data);
    demo::DaylightTracks[0].value = 0.0f;
}

void SaveGBuffer(const std::string& name) {
    for (int k = 0; k < 4; ++k) {
        const std::string file = "mesh_" + name + "_fbo23" + static_cast<char>('a' + k) + ".png";
        SaveHdrPng(file.c_str(), Size, Size, ReadTexture(Fbo23, k));
    }
}

// Texel (x, y) of level 0 of a loaded texture, 4 floats.
std::array<double, 4> Texel(RenderTargetIndex target, int x, int y) {
    const std::vector<float> t = ReadTexture(target, 0);
    const size_t i = 4 * (static_cast<size_t>(y) * Width(target) + x);
    return {t[i], t[i + 1], t[i + 2], t[i + 3]};
}

// A square of half-size 0.6 about the model origin, in the model's x-y plane.
const std::array<Vec3, 4> ModelSquare = {Vec3{-0.6, -0.6, 0}, Vec3{0.6, -0.6, 0}, Vec3{0.6, 0.6, 0},
                                         Vec3{-0.6, 0.6, 0}};

std::array<Vec3, 4> Placed(const Model& m) {
    std::array<Vec3, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        out[i] = m.Apply(ModelSquare[i]);
    }
    return out;
}

class GBufferWriters : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(Size, Size,
                      {Fbo23, Fbo502, Fbo505, Fbo1100, Fbo1101, Fbo1102, Fbo1103, Fbo1104, Fbo1500, Fbo1501,
                       Fbo1502, Fbo1503, Fbo1504, Fbo1510, Fbo3500, Fbo3600, Fbo3700, Fbo6000},
                      {Lit1100Effect, TerrainTimedEffect, BikeBodyEffect, BikeWheelsEffect, ScreenEffect,
                       LanternsEffect, Flag3700Effect});
        for (StorageBufferIndex b : {Ssbo1604, Ssbo3511, Ssbo1500, Ssbo1501, Ssbo1600, Ssbo1601, Ssbo1610,
                                     Ssbo1611, Ssbo3500, Ssbo3501, Ssbo3700, Ssbo3701, Ssbo1100, Ssbo1101}) {
            Buffer(b);
        }
    }
};

// Every material id through the RGBA8 texture 2: the writer's mesh is a small
// square two units in front of the camera; the corners of the picture stay
// without a surface, since the ids past each fixture's count go off view.
TEST_F(GBufferWriters, EveryMaterialIdReadsBackExact) {
    const PathData path = ReadPath();
    double s = 0.0;
    const Model ride = PathModel(path, 0.0, &s);
    const Model stand = Facing({40.0, -0.5, -295.8775}, {-1, 0, 0});
    const std::vector<float> list = Download<float>(Ssbo3511, 20);
    const Vec3 lanternAt = {list[8], list[9], list[10]};
    const Model lantern = Facing(lanternAt, Unit(Sub({list[12], list[13], list[14]}, lanternAt)));
    const Model identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -2}};
    struct Case {
        const char* name;
        EffectIndex effect;
        StorageBufferIndex vertices;
        int frames;
        Model model;      // where the square lies; the camera looks at it along -F from 2 units
        bool worldSquare; // the vertex stage places it (false: written in world space)
        int id;
    };
    const Case cases[] = {
        {"lightmapped", Lit1100Effect, Ssbo1100, 2, identity, false, 0},
        {"riding", BikeBodyEffect, Ssbo1500, 1, Lifted(ride, 0.15, 0.0), true, 1},
        {"lantern", LanternsEffect, Ssbo3500, 32, lantern, true, 2},
        {"array", TerrainTimedEffect, Ssbo1100, 2, identity, false, 3},
        {"standing", BikeBodyEffect, Ssbo1500, 1, Lifted(stand, 0.15, 0.0), true, 4},
        // The front wheels (odd instances); the rear ones lie behind them.
        {"standing_wheel", BikeWheelsEffect, Ssbo1600, 1, Lifted(stand, 0.225, 0.5), true, 4},
        {"riding_wheel", BikeWheelsEffect, Ssbo1600, 1, Rolled(Lifted(ride, 0.225, 0.5), s * 3.14159), true,
         1},
        {"screen", ScreenEffect, Ssbo1610, 1, identity, false, 5},
        {"animated", Flag3700Effect, Ssbo3700, 128, identity, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteQuad(c.vertices, c.frames, c.worldSquare ? ModelSquare : Placed(c.model), 0.5, 0.5,
                  {0, 0, 0, 1});
        const Model& m = c.model;
        if (c.worldSquare) {
            PlaceCamera(Add(m.p, Scale(m.f, 2.0)), Scale(m.f, -1.0));
        } else {
            PlaceCamera({0, 0, 0}, {0, 0, -1});
        }
        ClearGBuffer();
        DrawMesh(c.effect);
        SaveGBuffer(c.name);
        const std::vector<float> ids = ReadTexture(Fbo23, 2);
        const float centre = ids[4 * (Size / 2 * Size + Size / 2) + 3] * 255.0f;
        // The byte is id itself: a * 255 is id up to float rounding.
        EXPECT_NEAR(centre, c.id, 1e-4);
        EXPECT_EQ(std::lround(centre), c.id);
        for (int corner : {0, Size - 1, Size * (Size - 1), Size * Size - 1}) {
            EXPECT_EQ(ids[4 * static_cast<size_t>(corner) + 3], NoSurface) << "corner " << corner;
        }
    }
}

// The light-mapped writer's four outputs against the formulas, the square's
// texture coordinates fixed on one texel centre of every map so that each
// map gives that texel exactly. Tolerances: RGBA8 outputs of 8-bit inputs are
// exact, of computed values the nearest byte; half-float outputs truncate
// (2^-10 relative) after float maths.
TEST_F(GBufferWriters, LightMappedEncodings) {
    struct Case {
        const char* name;
        Quat q;
        int x, y;       // texel of the 256 x 256 maps
        float daylight; // "e1"
        float cloud;    // the cloud cover over the whole valley
    };
    std::vector<Case> cases = {{"upright", {0, 0, 0, 1}, 10, 20, 1.0f, 0.0f},
                               {"turned, under a cloud", {0.2, -0.3, 0.1, 0.927}, 100, 37, 1.0f, 0.6f},
                               {"mirrored, overcast", {-0.2, 0.3, -0.1, -0.927}, 100, 37, 0.6f, 1.0f},
                               {"sideways at night", {0.0, 0.6, 0.0, 0.8}, 200, 150, 0.05f, 0.3f}};
    // And the texel most lit by the street lamps, at dusk.
    const std::vector<float> lightMap = ReadTexture(Fbo1104, 0);
    size_t brightest = 0;
    for (size_t i = 0; i < lightMap.size() / 4; ++i) {
        brightest = lightMap[4 * i + 3] > lightMap[4 * brightest + 3] ? i : brightest;
    }
    ASSERT_GT(lightMap[4 * brightest + 3], 0.1f) << "no texel of the valley floor is lit by a lamp";
    cases.push_back({"by a lamp at dusk",
                     {0, 0, 0, 1},
                     static_cast<int>(brightest % 256),
                     static_cast<int>(brightest / 256),
                     0.3f,
                     0.5f});
    PlaceCamera({0, 0, 0}, {0, 0, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double u = (c.x + 0.5) / 256.0, v = (c.y + 0.5) / 256.0;
        WriteQuad(Ssbo1100, 2, Placed({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -2}}), u, v, c.q);
        ClearGBuffer();
        // The same cloud cover everywhere, so that its drift does not matter.
        const float cover = c.cloud;
        glClearTexImage(Content.renderTargets[Fbo502].textures[0], 0, GL_RED, GL_FLOAT, &cover);
        // The same grass detail at every level, so that the level chosen
        // does not matter: 0.6 becomes the byte 153.
        const float grass[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        int32_t levels = 1;
        for (int32_t w = Width(Fbo505); w > 1; w /= 2) {
            ++levels;
        }
        for (int32_t level = 0; level < levels; ++level) {
            glClearTexImage(Content.renderTargets[Fbo505].textures[0], level, GL_RGBA, GL_FLOAT, grass);
        }
        DrawLightMappedMesh(Lit1100Effect, c.daylight);
        SaveGBuffer(std::string("encoding_") + c.name);

        const std::array<double, 4> base = Texel(Fbo1100, c.x, c.y);
        const std::array<double, 4> normal = Texel(Fbo1101, c.x, c.y);
        const std::array<double, 4> material = Texel(Fbo1102, c.x, c.y);
        const std::array<double, 4> emitted = Texel(Fbo1103, 0, 0);
        const std::array<double, 4> light = Texel(Fbo1104, c.x, c.y);
        // The record's quantised quaternion, as the vertex stage decodes it.
        Quat q{};
        for (size_t k = 0; k < 4; ++k) {
            q[k] = Decode(Encode(c.q[k]));
        }
        const std::array<Vec3, 3> f = Frame(q);
        const Vec3 t = Unit({normal[0] * 2 - 1, normal[1] * 2 - 1, normal[2] * 2 - 1});
        const Vec3 n = Unit(Add(Scale(f[0], t[0]), Add(Scale(f[1], t[1]), Scale(f[2], t[2]))));

        const size_t centre = 4 * (Size / 2 * Size + Size / 2);
        const std::vector<float> t0 = ReadTexture(Fbo23, 0), t1 = ReadTexture(Fbo23, 1);
        const std::vector<float> t2 = ReadTexture(Fbo23, 2), t3 = ReadTexture(Fbo23, 3);
        auto half = [](double expected) { return std::fabs(expected) * std::ldexp(1.0, -10) + 2e-4; };
        for (size_t k = 0; k < 3; ++k) {
            // The near ground's colour times twice its detail.
            const double b = std::pow(base[k], 2.2) * 2.0 * (153.0 / 255.0), e = std::pow(emitted[k], 2.2);
            EXPECT_NEAR(t0[centre + k], b, half(b)) << "base " << k;
            EXPECT_NEAR(t1[centre + k], e, half(e)) << "emitted " << k;
            // The light map's rgb holds all the light, its alpha the lamps'
            // share over the sodium colour's red. The daylight share scales
            // with "e1" and the clouds' shade and turns to the moon's blue
            // as "e1" falls below 0.12; as the daylight goes, the lamps'
            // share gathers into pools: up to twice as bright where its red
            // reaches 0.25, fading out below 0.02. Linear light into 8 bits
            // (at most 1): the nearest byte, give or take the GPU's pow at a
            // rounding tie.
            auto smooth = [](double from, double to, double x) {
                const double s = std::clamp((x - from) / (to - from), 0.0, 1.0);
                return s * s * (3.0 - 2.0 * s);
            };
            const double sodium[3] = {1.0, 0.41569 / 0.88235, 0.12157 / 0.88235};
            const double moon[3] = {0.45, 0.6, 1.0};
            const double lampsRed = std::pow(light[3], 2.2);
            const double lamps = lampsRed * sodium[k];
            const double pool = smooth(0.02, 0.25, lampsRed);
            const double lampsNow = lamps * (2.0 * pool + (1.0 - 2.0 * pool) * c.daylight);
            const double tint = moon[k] + (1.0 - moon[k]) * smooth(0.0, 0.12, c.daylight);
            const double shade = 1.0 - 0.4 * std::round(c.cloud * 255.0) / 255.0; // the R8 cover
            const double lit = std::min(
                std::max(std::pow(light[k], 2.2) - lamps, 0.0) * c.daylight * shade * tint + lampsNow, 1.0);
            EXPECT_NEAR(t2[centre + k], lit, 0.5 / 255.0 + 1e-4) << "light map " << k;
        }
        const double azimuth = std::atan2(n[1], n[0]) / (2 * Pi) + 0.5;
        const double height = n[2] * 0.5 + 0.5;
        EXPECT_NEAR(t0[centre + 3], azimuth, half(azimuth) + 2e-4);
        EXPECT_NEAR(t1[centre + 3], height, half(height) + 2e-4);
        EXPECT_EQ(t2[centre + 3], 0.0f);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(t3[centre + k], static_cast<float>(material[k])) << "material " << k;
        }
        // Depth of the square two units ahead, in the 24-bit depth texture.
        const double nearPlane = 0.1, farPlane = 128.0;
        const double ndc = ((farPlane + nearPlane) / (nearPlane - farPlane) * -2.0 +
                            2.0 * farPlane * nearPlane / (nearPlane - farPlane)) /
                           2.0;
        EXPECT_NEAR(ReadTexture(Fbo23, 4)[Size / 2 * Size + Size / 2], ndc * 0.5 + 0.5, 1e-6);
    }
}

// Every mesh effect links on this driver with an empty log, and every block
// and sampler it binds is found in its program.
TEST_F(GBufferWriters, EveryMeshEffectLinksAndBindsAll) {
    const EffectIndex all[] = {
        Lit1100Effect,         Lit1200Effect,      Lit1300Effect,    Lit1400Effect,    Lit1700Effect,
        Lit1750Effect,         Lit1800Effect,      Lit1900Effect,    Lit2000Effect,    Lit2100Effect,
        Lit2200Effect,         Lit2300Effect,      Lit2400Effect,    Lit2500Effect,    Lit2600Effect,
        Lit2700Effect,         Lit2800Effect,      Lit2900Effect,    Lit3000Effect,    Lit3100Effect,
        Lit3200Effect,         Lit3300Effect,      Lit3400Effect,    Shadow1100Effect, Shadow1200Effect,
        Shadow1300Effect,      TerrainTimedEffect, BikeBodyEffect,   BikeWheelsEffect, ScreenEffect,
        LanternsEffect,        Flag3700Effect,     Flag3702Effect,   Tree3800Effect,   Tree3802Effect,
        Shadow1100TimedEffect, Shadow1400Effect,   Shadow3300Effect, Shadow3400Effect};
    for (EffectIndex e : all) {
        UseDemoTables(Size, Size, {}, {e});
        const EffectDesc& d = Effects[e];
        SCOPED_TRACE("effect " + std::to_string(e));
        GLint linked = 0, logLength = 0;
        glGetProgramiv(d.program, GL_LINK_STATUS, &linked);
        glGetProgramiv(d.program, GL_INFO_LOG_LENGTH, &logLength);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_LE(logLength, 1);
        for (int k = 0; k < d.storageBlockBindingCount; ++k) {
            EXPECT_NE(d.storageBlockBindings[k].blockIndex, GL_INVALID_INDEX) << "block " << k;
        }
        for (int k = 0; k < d.samplerBindingCount; ++k) {
            EXPECT_GE(d.samplerBindings[k].samplerLocation, 0) << "sampler " << k;
        }
    }
}

// The houses in the finale's night: the dew writer is the plain one with the
// roughness (material texture, red) scaled by mix(0.5, 1, daylight); the
// other outputs do not change. RGBA8: each write rounds to the nearest byte.
TEST_F(GBufferWriters, TheDewHalvesTheHousesRoughnessAtNight) {
    UseDemoTables(Size, Size, {Fbo1700, Fbo1701, Fbo1702, Fbo1703, Fbo1704},
                  {Lit1700Effect, Lit1700DewEffect});
    PlaceCamera({0, 0, 0}, {0, 0, -1});
    WriteQuad(Ssbo1700, 2, Placed({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -2}}), 0.3, 0.6, {0, 0, 0, 1});
    const size_t centre = 4 * (Size / 2 * Size + Size / 2);
    for (const float daylight : {1.0f, 0.4f, 0.0f}) {
        SCOPED_TRACE("daylight " + std::to_string(daylight));
        std::vector<std::vector<float>> plain, dew;
        for (const EffectIndex e : {Lit1700Effect, Lit1700DewEffect}) {
            ClearGBuffer();
            DrawLightMappedMesh(e, daylight);
            auto& out = e == Lit1700Effect ? plain : dew;
            for (int k = 0; k < 4; ++k) {
                out.push_back(ReadTexture(Fbo23, k));
            }
        }
        ASSERT_GT(plain[3][centre], 0.05f) << "the square covers the centre";
        const double expected = plain[3][centre] * (0.5 + 0.5 * daylight);
        EXPECT_NEAR(dew[3][centre], expected, 1.0 / 255.0);
        for (int k = 0; k < 4; ++k) {
            for (size_t c = 0; c < 4; ++c) {
                if (k != 3 || c != 0) {
                    EXPECT_EQ(dew[k][centre + c], plain[k][centre + c])
                        << "texture " << k << " channel " << c;
                }
            }
        }
    }
    BuildStorageBuffer(Ssbo1700);
    BuildStorageBuffer(Ssbo1701);
}

// The variants no pass plays, each drawn through the clip data the tables
// keep for it: a square through the world's origin across the sun's
// direction lands, for every depth-only variant, at depth one half (the box
// around the cube [-32, 32]^3 is symmetric about the origin), covering the
// picture's centre but not its corners.
TEST_F(GBufferWriters, EveryDepthOnlyVariantDrawsThroughItsClipData) {
    const Vec3 d = Unit({-1, -1, -1});
    Vec3 s = Sub({1, 0, 0}, Scale(d, d[0]));
    const Vec3 y = Unit(CrossV(d, s));
    s = Unit(CrossV(y, d));
    std::vector<Record> records;
    for (int f = 0; f < 2; ++f) {
        for (const auto& [a, b] :
             {std::pair{-8.0, -8.0}, {8.0, -8.0}, {-8.0, 8.0}, {-8.0, 8.0}, {8.0, -8.0}, {8.0, 8.0}}) {
            records.push_back({Add(Scale(s, a), Scale(y, b)), 0, 0, {0, 0, 0, 1}});
        }
    }
    struct Variant {
        ClipDataIndex data;
        StorageBufferIndex vertices;
    };
    const Variant variants[] = {{Shadow1100VariantData, Ssbo1100}, {Shadow1200VariantData, Ssbo1200},
                                {Shadow1300VariantData, Ssbo1300}, {Shadow1100TimedVariantData, Ssbo1100},
                                {Shadow1400VariantData, Ssbo1400}, {Shadow3300VariantData, Ssbo3300},
                                {Shadow3400VariantData, Ssbo3400}};
    for (const Variant& v : variants) {
        const ClipData& data = ClipDataRecords[v.data];
        const auto e = static_cast<EffectIndex>(data.effect - Effects);
        SCOPED_TRACE("effect " + std::to_string(e));
        for (int32_t p = 0; p < PassCount; ++p) {
            for (int32_t c = 0; c < PassTable[p].clipCount; ++c) {
                EXPECT_NE(PassTable[p].clips[c].clipData, &data) << "pass " << p << " plays it";
            }
        }
        UseDemoTables(Size, Size, {Fbo23}, {e});
        Upload(v.vertices, Words(records));
        Upload(static_cast<StorageBufferIndex>(v.vertices + 1), FrameTable(2, 6));
        ClearGBuffer();
        DrawEffect(Fbo23, e, data);
        const std::vector<float> depth = ReadTexture(Fbo23, 4);
        EXPECT_NEAR(depth[Size / 2 * Size + Size / 2], 0.5, 1e-6);
        EXPECT_EQ(depth[0], 1.0f);
        EXPECT_EQ(depth[Size * Size - 1], 1.0f);
        BuildStorageBuffer(v.vertices);
        BuildStorageBuffer(static_cast<StorageBufferIndex>(v.vertices + 1));
    }
}

// The demo's own meshes (not fixtures) at the rest stop: the parked
// motorbike among its lanterns, over the terrain and the road. Pictures of
// all four G-buffer textures are saved; the id under the motorbike's body is
// 4 and every covered pixel carries one of the ids these writers use.
TEST_F(GBufferWriters, RestStopFromTheDemosMeshes) {
    for (StorageBufferIndex b : {Ssbo1100, Ssbo1101, Ssbo1200, Ssbo1201, Ssbo1500, Ssbo1501, Ssbo1600,
                                 Ssbo1601, Ssbo3500, Ssbo3501, Ssbo3511}) {
        BuildStorageBuffer(b); // fresh from the packed data, whatever fixtures wrote
        built[b] = true;
    }
    UseDemoTables(Size, Size, {Fbo1200, Fbo1201, Fbo1202, Fbo1203, Fbo1204}, {Lit1200Effect});
    // The body's centre stands 0.15 + 0.45 above the spot; look at it from 3 m
    // along +z, slightly from above.
    const Vec3 body = {40.0, -0.5 + 0.15 + 0.45, -295.8775};
    PlaceCamera(Add(body, {0.0, 0.6, 3.0}), Unit({0.0, -0.6, -3.0}));
    ClearGBuffer();
    for (EffectIndex e : {Lit1100Effect, Lit1200Effect, BikeBodyEffect, BikeWheelsEffect, LanternsEffect}) {
        DrawMesh(e);
    }
    SaveGBuffer("rest_stop");
    const std::vector<float> ids = ReadTexture(Fbo23, 2);
    EXPECT_EQ(std::lround(ids[4 * (Size / 2 * Size + Size / 2) + 3] * 255.0f), 4);
    int covered = 0;
    for (size_t i = 3; i < ids.size(); i += 4) {
        const long id = std::lround(ids[i] * 255.0f);
        EXPECT_TRUE(id == 0 || id == 2 || id == 4 || id == 255) << id;
        covered += id != 255 ? 1 : 0;
    }
    EXPECT_GT(covered, Size * Size / 4);
}

// The riding motorbike from the demo's own meshes at clip-local tick 0, seen
// from behind and above along the road: material 1 under the body's centre.
TEST_F(GBufferWriters, RideFromTheDemosMeshes) {
    for (StorageBufferIndex b :
         {Ssbo1100, Ssbo1101, Ssbo1200, Ssbo1201, Ssbo1500, Ssbo1501, Ssbo1600, Ssbo1601}) {
        BuildStorageBuffer(b);
        built[b] = true;
    }
    UseDemoTables(Size, Size, {Fbo1200, Fbo1201, Fbo1202, Fbo1203, Fbo1204}, {Lit1200Effect});
    double s = 0.0;
    const Model ride = Lifted(PathModel(ReadPath(), 0.0, &s), 0.15, 0.0);
    const Vec3 body = ride.Apply({0.0, 0.45, 0.0});
    const Vec3 eye = Add(body, Add(Scale(ride.f, -2.5), Scale(ride.u, 0.8)));
    PlaceCamera(eye, Unit(Sub(body, eye)));
    ClearGBuffer();
    for (EffectIndex e : {Lit1100Effect, Lit1200Effect, BikeBodyEffect, BikeWheelsEffect}) {
        DrawMesh(e);
    }
    SaveGBuffer("ride");
    const std::vector<float> ids = ReadTexture(Fbo23, 2);
    EXPECT_EQ(std::lround(ids[4 * (Size / 2 * Size + Size / 2) + 3] * 255.0f), 1);
}

} // namespace
