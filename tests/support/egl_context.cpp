#include "tests/support/egl_context.h"

#include "core/gl_entry_points.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

extern "C" const GLubyte* APIENTRY glGetString(GLenum name);

bool MakeHeadlessGlContextCurrent() {
    static int state = 0; // 0 untried, 1 ready, -1 failed
    if (state != 0) {
        return state == 1;
    }
    state = -1;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        return false;
    }
    // A pbuffer stands in for the window, so that framebuffer 0 exists.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount != 1) {
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, HeadlessWindowWidth, EGL_HEIGHT, HeadlessWindowHeight,
                                        EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        return false;
    }
    ResolveGlEntryPoints(&Gl);
    state = 1;
    return true;
}

void GlTest::SetUpTestSuite() {
    MakeHeadlessGlContextCurrent();
}

void GlTest::SetUp() {
    ASSERT_TRUE(MakeHeadlessGlContextCurrent()) << "no headless OpenGL 4.3 context on this machine";
}

namespace {

void PutBigEndian32(std::vector<unsigned char>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<unsigned char>(value >> shift));
    }
}

void PutChunk(std::vector<unsigned char>* png, const char* type, const std::vector<unsigned char>& data) {
    PutBigEndian32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    const uLong crc = crc32(0, png->data() + start, static_cast<uInt>(png->size() - start));
    PutBigEndian32(png, static_cast<uint32_t>(crc));
}

} // namespace

void SaveRgbaPng(const char* fileName, int width, int height, const unsigned char* rgbaBottomUp) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
    for (int y = height - 1; y >= 0; --y) {
        raw.push_back(0); // no filter
        const unsigned char* row = rgbaBottomUp + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            // Opaque, as a screen would show it: a cleared alpha of 0 must not
            // turn the picture transparent in a viewer.
            raw.insert(raw.end(), {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    PutBigEndian32(&header, static_cast<uint32_t>(width));
    PutBigEndian32(&header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", packed);
    PutChunk(&png, "IEND", {});
    const std::string path = std::string(INTRO_TEST_OUTPUT_DIR) + "/" + fileName;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
    }
}
