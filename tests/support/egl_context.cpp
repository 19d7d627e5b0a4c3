/*
 * Creates one headless OpenGL 4.3 context per process on Mesa's surfaceless EGL platform, with a
 * pbuffer as its default framebuffer, and fills the engine's Gl entry-point table from it. GlTest
 * calls the setup function once per suite and again before each test, where a failure stops that
 * test. SaveRgbaPng turns pixels read back by a test into a PNG that a person can open.
 */
#include "tests/support/egl_context.h"

#include "core/gl_entry_points.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <png.h>
#include <string>
#include <vector>

extern "C" const GLubyte* APIENTRY glGetString(GLenum name);

bool MakeHeadlessGlContextCurrent() {
    // The result is cached: the first call tries once and every later call returns the same answer
    // without retrying.
    static int state = 0; // 0 untried, 1 ready, -1 failed
    if (state != 0) {
        return state == 1;
    }
    // Marking failure before any step means each early return below leaves the cached state at
    // failed.
    state = -1;
    // The platform-display entry point is an extension, so it is looked up at run time, and its
    // absence counts as failure.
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
    // Exactly one matching config is asked for, and fewer than one is treated as failure.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount != 1) {
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, HeadlessWindowWidth, EGL_HEIGHT, HeadlessWindowHeight,
                                        EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    // Version 4.3 is requested because the tests use #version 430 shaders, compute dispatch and
    // shader storage buffers.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 3, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    // Surface and context are both created before either is checked, so a failure of either leaves
    // the state at failed.
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        return false;
    }
    // Entry points are resolved only once a context is current, so that the lookups apply to this
    // context.
    ResolveGlEntryPoints(&Gl);
    state = 1;
    return true;
}

// The result is ignored here; SetUp asks again and turns a failure into a per-test assertion with
// a message.
void GlTest::SetUpTestSuite() {
    MakeHeadlessGlContextCurrent();
}

void GlTest::SetUp() {
    ASSERT_TRUE(MakeHeadlessGlContextCurrent()) << "no headless OpenGL 4.3 context on this machine";
}

void SaveRgbaPng(const char* fileName, int width, int height, const unsigned char* rgbaBottomUp) {
    // Opaque, as a screen would show it: a cleared alpha of 0 must not turn
    // the picture transparent in a viewer.
    std::vector<unsigned char> opaque(rgbaBottomUp, rgbaBottomUp + static_cast<size_t>(width) *
                                                                       static_cast<size_t>(height) * 4);
    // The alpha is forced to 255 in a copy, so the caller's pixels are not changed.
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative row stride writes the bottom-up rows top row first.
    const std::string path = std::string(INTRO_TEST_OUTPUT_DIR) + "/" + fileName;
    // The file goes under the build-defined output directory, joined to the given name with a
    // slash; the write's result is not checked.
    png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), -width * 4, nullptr);
}
