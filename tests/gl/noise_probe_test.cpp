// The fog's and the sky's noise functions at fixed points, taken from the
// demo's own shader sources and run in a one-pixel probe, against CPU
// computations of their formulas: a changed constant shows here even where
// the pictures only compare a share of pixels.
#include "content/demo/shader_sources.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <cmath>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

// The source at `offset` of the demo's blob with its main renamed, and a
// probe main that writes `body`'s results to a storage block.
GLuint Probe(int32_t offset, const std::string& body) {
    // Constructing a std::string from a char pointer copies up to the first NUL, so each source in
    // the blob must end with one; offset indexes the same blob the demo's passes are built from.
    std::string source = Content.shaderSourceBlob + offset;
    // The source must contain the exact text void main(). Only the first match is renamed. With no
    // match, find gives npos, and replace rejects it by throwing std::out_of_range.
    const size_t main = source.find("void main()");
    // 11 is the length of void main(). Renaming it keeps the demo's helpers, such as hash3, Fbm
    // and Noise3, callable while the appended main becomes the entry point.
    source.replace(main, 11, "void unusedMain()");
    // Binding 7 must match the glBindBufferBase in RunProbe. The unsized probe array spans the
    // whole buffer, and body indexes it by the slot numbers each test assigns.
    source +=
        "layout(std430, binding = 7) buffer probeOut { float probe[]; };\nvoid main() {\n" + body + "}\n";
    // The full-screen triangle vertex shader comes from the same blob, so the probe needs nothing
    // outside the demo's sources.
    const char* vertex = Content.shaderSourceBlob + CommonFullscreenTriangleVertSource;
    const char* fragment = source.c_str();
    GLuint program = glCreateProgram();
    for (const auto& [kind, text] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // A failed compile only records a test failure; the program is still linked, and RunProbe
        // checks the link status.
        EXPECT_EQ(ok, GL_TRUE);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    return program;
}

// Returns count floats, one per probe slot; a slot the shader never writes keeps the -1 it starts
// with.
std::vector<float> RunProbe(GLuint program, int count) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    std::vector<float> values(static_cast<size_t>(count), -1.0f);
    // count * 4 bytes is one 4-byte float per slot, uploaded from values so that the -1 fill
    // reaches the GPU.
    glBufferData(GL_SHADER_STORAGE_BUFFER, count * 4, values.data(), GL_DYNAMIC_READ);
    // Index 7 is the binding Probe declares for the probeOut block.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 7, buffer);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    GLuint vertexArray = 0;
    // A core profile needs a vertex array object bound for glDrawArrays, even when no attributes
    // are read.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A 1 x 1 viewport leaves one covered pixel, so the probe's writes come from that single
    // fragment.
    glViewport(0, 0, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Units 0 to 3 are left with no texture, so samplers declared in the demo source read nothing
    // an earlier test left bound.
    for (GLenum unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // glFinish waits for the draw to complete before the buffer is read back.
    glFinish();
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, count * 4, values.data());
    glUseProgram(0);
    return values;
}

// Value noise on the unit lattice: c is q's cell corner. For example, (0.25, 1.5, -2.75) gives c =
// (0, 1, -3) and fractions (0.25, 0.5, 0.25), which Smooth turns into blend weights.
float Value(F3 q) {
    const F3 c = {std::floor(q.x), std::floor(q.y), std::floor(q.z)};
    const float wx = Smooth(q.x - c.x), wy = Smooth(q.y - c.y), wz = Smooth(q.z - c.z);
    auto at = [&](float i, float j, float k) { return Hash({c.x + i, c.y + j, c.z + k}).x; };
    // The x components of Hash at the eight cell corners are blended with Mix along x first, then
    // y, then z.
    return Mix(Mix(Mix(at(0, 0, 0), at(1, 0, 0), wx), Mix(at(0, 1, 0), at(1, 1, 0), wx), wy),
               Mix(Mix(at(0, 0, 1), at(1, 0, 1), wx), Mix(at(0, 1, 1), at(1, 1, 1), wx), wy), wz);
}

float Fbm(F3 q) {
    // The matrix rows are orthonormal (0.64 + 0.36 = 1, 0.64 + 0.1296 + 0.2304 = 1, 0.36 + 0.2304
    // + 0.4096 = 1), so turn rotates p and then scales it by s. These numbers must equal the fog
    // shader's for the Fbm probe to agree.
    auto turn = [](F3 p, float s) {
        return F3{(0.00f * p.x - 0.80f * p.y - 0.60f * p.z) * s,
                  (0.80f * p.x + 0.36f * p.y - 0.48f * p.z) * s,
                  (0.60f * p.x - 0.48f * p.y + 0.64f * p.z) * s};
    };
    // Four octaves with halving weights; each later octave samples the rotated point scaled by
    // about 2.
    float f = 0.5f * Value(q);
    q = turn(q, 2.03f);
    f += 0.25f * Value(q);
    q = turn(q, 2.02f);
    f += 0.125f * Value(q);
    q = turn(q, 2.01f);
    f += 0.0625f * Value(q);
    // 0.9375 = 0.5 + 0.25 + 0.125 + 0.0625, so four equal octave values v return v.
    return f / 0.9375f;
}

float Lattice(float u) {
    // sin is taken in double and rounded to float before the float multiply; Fract then keeps the
    // fractional part of the product.
    return Fract(static_cast<float>(std::sin(u)) * 43758.5453123f);
}

float Noise3(F3 p) {
    const float ix = std::floor(p.x), iy = std::floor(p.y), iz = std::floor(p.z);
    const float wx = Smooth(p.x - ix), wy = Smooth(p.y - iy), wz = Smooth(p.z - iz);
    // Each cell gets one scalar u = ix + 57 iy + 113 iz, and the seven other corners are u plus 1,
    // 57, 58, 113, 114, 170 and 171. For (13.1, -7.3, 4.9): ix = 13, iy = -8, iz = 4, so u = 13 -
    // 456 + 452 = 9.
    const float u = ix + iy * 57.0f + iz * 113.0f;
    return Mix(
        Mix(Mix(Lattice(u), Lattice(u + 1), wx), Mix(Lattice(u + 57), Lattice(u + 58), wx), wy),
        Mix(Mix(Lattice(u + 113), Lattice(u + 114), wx), Mix(Lattice(u + 170), Lattice(u + 171), wx), wy),
        wz);
}

class NoiseProbe : public GlTest {
  protected:
    // Runs before each test, so the tables set up by UseDemoTables are in place before Probe reads
    // Content.shaderSourceBlob.
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(64, 36, {}, {});
    }
};

// Negative and large coordinates make floor round down across zero and reach lattice cells far
// from the origin.
const F3 Points[] = {
    {0.25f, 1.5f, -2.75f}, {13.1f, -7.3f, 4.9f}, {-120.4f, 33.3f, -301.7f}, {57.9f, 2.2f, -280.6f}};

TEST_F(NoiseProbe, TheHashAndFbmAtFixedPoints) {
    std::string body;
    int n = 0;
    for (const F3& p : Points) {
        // std::to_string prints six decimals, e.g. 13.1f as 13.100000, so the shader parses that
        // text rather than the exact float.
        const std::string v =
            "vec3(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
        // Each point fills four consecutive slots: the hash of its floored cell corner in three
        // and Fbm of the point in the fourth.
        body += "{ vec3 h = hash3(floor(" + v + ")); probe[" + std::to_string(n) + "] = h.x; probe[" +
                std::to_string(n + 1) + "] = h.y; probe[" + std::to_string(n + 2) + "] = h.z; probe[" +
                std::to_string(n + 3) + "] = Fbm(" + v + "); }\n";
        n += 4;
    }
    const std::vector<float> got = RunProbe(Probe(FogMarchFragSource, body), n);
    for (int i = 0; i < 4; ++i) {
        const F3 p = Points[i];
        // Rounding p through the same text with stof makes the CPU evaluate the very float the
        // shader parsed.
        const F3 c = {std::stof(std::to_string(p.x)), std::stof(std::to_string(p.y)),
                      std::stof(std::to_string(p.z))};
        const F3 h = Hash({std::floor(c.x), std::floor(c.y), std::floor(c.z)});
        SCOPED_TRACE("point " + std::to_string(i));
        // float32 on both sides; the GPU may fuse a multiply and an add.
        EXPECT_NEAR(got[4 * i], h.x, 1e-4);
        EXPECT_NEAR(got[4 * i + 1], h.y, 1e-4);
        EXPECT_NEAR(got[4 * i + 2], h.z, 1e-4);
        // Fbm sums four octaves of rounding, so it gets a looser bound than a single hash.
        EXPECT_NEAR(got[4 * i + 3], Fbm(c), 1e-3);
    }
}

TEST_F(NoiseProbe, Noise3AtFixedPoints) {
    std::string body;
    int n = 0;
    for (const F3& p : Points) {
        // One slot per point; after the loop n equals the number of points, which the check loop
        // below indexes Points by.
        body += "probe[" + std::to_string(n++) + "] = Noise3(vec3(" + std::to_string(p.x) + ", " +
                std::to_string(p.y) + ", " + std::to_string(p.z) + "));\n";
    }
    // Noise3 is taken from the sky shader's source, while hash3 and Fbm come from the fog
    // shader's.
    const std::vector<float> got = RunProbe(Probe(SkySkyFragSource, body), n);
    for (int i = 0; i < n; ++i) {
        const F3 p = Points[i];
        const F3 c = {std::stof(std::to_string(p.x)), std::stof(std::to_string(p.y)),
                      std::stof(std::to_string(p.z))};
        EXPECT_NEAR(got[i], Noise3(c), 1e-4) << "point " << i;
    }
}

} // namespace
