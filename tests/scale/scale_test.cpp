// The engine at the content's largest sizes: an 8192 x 8192 x 3 RGBA8 array
// with mipmaps decoded from a packed stream (805306368 bytes, the largest
// decoded image) and a 536870912-byte storage buffer without data, built
// through the same record builders as the demo. Prints time and peak memory.
#include "core/content_tables.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/scale/scale_image.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/resource.h>

namespace {

// 2^29 bytes, the storage buffer's size.
constexpr int32_t LargestBufferBytes = 536870912;

// Reads the whole file at the build-defined stream path; if the file cannot be opened the result
// is empty, and the size check in the test stops there.
std::vector<uint8_t> ReadStream() {
    std::ifstream in(INTRO_SCALE_STREAM, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed compile is reported without stopping, and the shader is still returned.
GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(compiled, GL_TRUE);
    return shader;
}

GLuint Program(std::initializer_list<GLuint> shaders) {
    const GLuint program = glCreateProgram();
    for (GLuint shader : shaders) {
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return program;
}

// The texel of `array` at (x, y, layer) and mip level `level`, fetched by a shader.
std::vector<uint8_t> Fetch(GLuint array, int x, int y, int layer, int level) {
    // Linked once per process and reused by every call. The vertex shader draws one triangle from
    // gl_VertexID that covers the 1x1 viewport, and texelFetch reads one exact texel without
    // filtering.
    static const GLuint program = Program({
        Compile(GL_VERTEX_SHADER, "#version 430\nvoid main(){gl_Position=vec4((gl_VertexID>>1)*4.0-1.0,"
                                  "(gl_VertexID&1)*4.0-1.0,0.0,1.0);}"),
        Compile(GL_FRAGMENT_SHADER, "#version 430\nuniform sampler2DArray s;uniform ivec4 at;out vec4 c;"
                                    "void main(){c=texelFetch(s,at.xyz,at.w);}"),
    });
    GLuint target = 0;
    GLuint framebuffer = 0;
    GLuint vertexArray = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glViewport(0, 0, 1, 1);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    glUniform1i(glGetUniformLocation(program, "s"), 0);
    // at = (x, y, layer, level) feeds texelFetch(s, at.xyz, at.w).
    glUniform4i(glGetUniformLocation(program, "at"), x, y, layer, level);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> rgba(4);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteVertexArrays(1, &vertexArray);
    return rgba;
}

// Paints one layer's colour from scale_image.h into 4 bytes, for comparison with Fetch.
std::vector<uint8_t> Colour(void (*paint)(int32_t, uint8_t*), int32_t layer) {
    std::vector<uint8_t> rgba(4);
    paint(layer, rgba.data());
    return rgba;
}

using ScaleTest = GlTest;

TEST_F(ScaleTest, TheLargestImageAndBufferBuildAndAreReadAtTheirEnds) {
    ResetFakePlatform();
    const std::vector<uint8_t> stream = ReadStream();
    ASSERT_GT(stream.size(), 13u);
    // packedSizeRef points at this local, which must outlive BuildRenderTarget.
    const uint32_t packedSize = static_cast<uint32_t>(stream.size());

    RenderTargetDesc target{};
    target.id = 5000;
    target.width = ScaleSize;
    target.height = ScaleSize;
    target.depth = ScaleLayers;
    target.sizeDivisor = 1;
    target.flags = RenderTargetFlags::LayerArray | RenderTargetFlags::Mipmapped;
    target.textureCount = 1;
    target.imageFormats[0] = GL_RGBA8;
    target.internalFormats[0] = GL_RGBA8;
    target.pixelFormats[0] = GL_RGBA;
    target.pixelTypes[0] = GL_UNSIGNED_BYTE;
    target.bitsPerPixel = 32;
    target.wrapS = target.wrapT = target.wrapR = GL_REPEAT;
    target.minFilter = GL_LINEAR_MIPMAP_LINEAR;
    target.magFilter = GL_LINEAR;
    // 805306368 is below 2^31, so it fits the int32 fields.
    target.imageBytes = static_cast<int32_t>(ScaleImageBytes);
    target.imageSize = static_cast<int32_t>(ScaleImageBytes);
    target.imageStream = stream.data();
    target.packedSizeRef = &packedSize;
    StorageBufferDesc buffer{1, LargestBufferBytes, 0, 0, nullptr, nullptr, nullptr, 0, 0};
    // Content points at locals of this test, and it is reset at the end so they are not left
    // installed.
    Content = ContentTables{};
    Content.renderTargets = &target;
    Content.renderTargetCount = 1;
    Content.storageBuffers = &buffer;
    Content.storageBufferCount = 1;

    const auto start = std::chrono::steady_clock::now();
    BuildRenderTarget(0);
    BuildStorageBuffer(0);
    // glFinish waits for the queued GPU work, so the time covers uploads and mipmap generation as
    // well as the calls.
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The last texel in a layer's row-major order is (8191, 8191), where the marker was written.
    const int last = ScaleSize - 1;
    EXPECT_EQ(Fetch(target.textures[0], last, last, ScaleLayers - 1, 0),
              Colour(ScaleMarkerColour, ScaleLayers - 1));
    // Texel (0, 0) of layer 2 keeps the plain layer colour, (200, 80, 17, 255).
    EXPECT_EQ(Fetch(target.textures[0], 0, 0, ScaleLayers - 1, 0), Colour(ScaleLayerColour, ScaleLayers - 1));
    EXPECT_EQ(Fetch(target.textures[0], last, last, 0, 0), Colour(ScaleMarkerColour, 0));
    // The generated chain ends in one texel of each layer's colour; each of
    // the 13 halvings rounds to 8 bits, which may move a channel by a step
    // or two on the way.
    const std::vector<uint8_t> top = Fetch(target.textures[0], 0, 0, ScaleLayers - 1, 13);
    const std::vector<uint8_t> layer = Colour(ScaleLayerColour, ScaleLayers - 1);
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(top[c], layer[c], 2) << "channel " << c;
    }

    // The buffer's last word, written by a shader and read back.
    const GLuint writer = Program({Compile(GL_COMPUTE_SHADER, "#version 430\nlayout(local_size_x=1) in;"
                                                              "layout(std430) buffer b{uint w[];};"
                                                              "void main(){w[w.length()-1]=0xC0FFEEu;}")});
    glUseProgram(writer);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer.buffer);
    // One invocation writes the last element, located through the runtime array's length.
    glDispatchCompute(1, 1, 1);
    // The barrier orders the shader's write before the read-back.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    uint32_t lastWord = 0;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer.buffer);
    // The offset is 536870908, the buffer's last 4 bytes.
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, LargestBufferBytes - 4, 4, &lastWord);
    EXPECT_EQ(lastWord, 0xC0FFEEu);
    GLint64 size = 0;
    glGetBufferParameteri64v(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, LargestBufferBytes);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 twice gives GiB.
    std::printf("scale: built in %.1f s, peak resident memory %.2f GiB\n", seconds,
                static_cast<double>(usage.ru_maxrss) / (1024.0 * 1024.0));
    Content = ContentTables{};
}

} // namespace
