/*
 * Helpers for GL tests of the demo passes. UseDemoTables loads the demo content, sets the render
 * size, builds the GL state and Ssbo1 once, and builds the requested render targets and effects.
 * PlaceCamera fills Ssbo1 with camera matrices and keeps the inverse view-projection for
 * WorldPoint, so it must follow UseDemoTables. RunPass sets the playback clock, renders one pass
 * and waits for it. ReadTexture, WriteTexture, DrawEffect and SaveHdrPng move texels between the
 * GPU, vectors and PNG files, and Fract, Smooth, Mix and Hash are CPU float helpers.
 */
#include "tests/gl/demo_passes.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "app/display.h"
#include "audio/playback_clock.h"
#include "core/content_tables.h"
#include "core/render_settings.h"
#include "effects/build_effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/egl_context.h"
#include "timeline/render_frame.h"

#include <cmath>
#include <gtest/gtest.h>

namespace demo_test {
namespace {

// Size key is width * 65536 + height, so 1920x1080 gives 125830200; 0 means not yet built.
int32_t targetBuilt[demo::RenderTargetCount] = {}; // render size it was built for
// Recorded only before the first build, because a rebuild zeroes width and height itself before
// calling BuildRenderTarget.
bool relative[demo::RenderTargetCount] = {};
bool effectBuilt[demo::EffectCount] = {};
bool cameraBuilt = false;
// Written by PlaceCamera and read by WorldPoint; it stays all zero until PlaceCamera runs.
Mat4 inverseViewProjection{};

// Callback for BuildEffect that answers false to every call.
bool NoFrames(float, uint32_t, int32_t) {
    return false;
}

// Column-major product a * b, with element (r, c) stored at 4 * c + r.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                m[4 * c + r] += a[4 * k + r] * b[4 * c + k];
            }
        }
    }
    return m;
}

// Gauss-Jordan with partial pivoting.
Mat4 Inverse(const Mat4& m) {
    // Builds the augmented matrix [m | I] row by row, transposing out of column-major storage.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * c + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        // Moves the row with the largest magnitude in column c up, which limits rounding; m must
        // be invertible or d becomes zero.
        std::swap(a[c], a[pivot]);
        const double d = a[c][c];
        for (double& x : a[c]) {
            x /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != c) {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k) {
                    a[r][k] -= f * a[c][k];
                }
            }
        }
    }
    // The right half now holds the inverse, copied back in column-major order.
    Mat4 inv{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            inv[4 * c + r] = a[r][c + 4];
        }
    }
    return inv;
}

// v must be nonzero.
Vec3 Normalize(const Vec3& v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

GLenum Kind(const RenderTargetDesc& t, int32_t k) {
    return RenderTargetTextureKindAt(t, k);
}

// A depth texture, when present, is the last texture of the target.
bool IsDepth(const RenderTargetDesc& t, int32_t k) {
    return HasDepthTexture(t) && k == t.textureCount - 1;
}

// Single-channel textures hold one float per texel instead of four.
bool IsSingleChannel(const RenderTargetDesc& t, int32_t k) {
    return IsDepth(t, k) || t.internalFormats[k] == GL_R32F;
}

} // namespace

// Evaluates to 0.582, so the focal term in PlaceCamera is about 1.718.
double TanHalfFov() {
    return 36.0 * (1000.0 - 30.0) / (2.0 * 1000.0 * 30.0);
}

void UseDemoTables(int32_t width, int32_t height, std::initializer_list<demo::RenderTargetIndex> targets,
                   std::initializer_list<demo::EffectIndex> effects) {
    Content = DemoContent();
    Settings.renderWidth = width;
    Settings.renderHeight = height;
    Settings.viewportWidth = width;
    Settings.viewportHeight = height;
    // GL state and the camera buffer are built once per process, whatever sizes later calls use.
    if (!cameraBuilt) {
        SetDefaultGlState();
        BuildStorageBuffer(demo::Ssbo1);
        cameraBuilt = true;
    }
    // A target is built again when a suite asks for another render size
    // (the old GL objects are left to the end of the process).
    for (demo::RenderTargetIndex t : targets) {
        RenderTargetDesc& r = Content.renderTargets[t];
        if (targetBuilt[t] == 0) {
            relative[t] = r.width == 0 || r.height == 0;
        }
        // Fixed-size targets are built only once; size-relative ones are rebuilt whenever the size
        // key changes.
        if (targetBuilt[t] == 0 || (relative[t] && targetBuilt[t] != width * 65536 + height)) {
            if (targetBuilt[t] != 0) {
                r.width = 0;
                r.height = 0;
                r.textureCount -= HasDepthTexture(r) ? 1 : 0;
            }
            BuildRenderTarget(t);
            targetBuilt[t] = width * 65536 + height;
        }
    }
    // Effects are built once and are not rebuilt for a new render size.
    for (demo::EffectIndex e : effects) {
        if (!effectBuilt[e]) {
            BuildEffect(e, NoFrames);
            effectBuilt[e] = true;
        }
    }
}

Mat4 PlaceCamera(const Vec3& position, const Vec3& forward) {
    // Basis: back opposes forward, right is world up crossed with back, up is back crossed with
    // right; a forward along the y axis makes right zero and Normalize divide by zero.
    const Vec3 back = Normalize({-forward[0], -forward[1], -forward[2]});
    const Vec3 right = Normalize(Cross({0.0, 1.0, 0.0}, back));
    const Vec3 up = Cross(back, right);
    // Columns are right, up, back and position.
    const Mat4 cameraToWorld = {right[0],    right[1],    right[2],    0.0,     up[0],   up[1],
                                up[2],       0.0,         back[0],     back[1], back[2], 0.0,
                                position[0], position[1], position[2], 1.0};
    const Mat4 view = Inverse(cameraToWorld);
    // Perspective projection with near plane 0.1 and far plane 128, mapping depth to [-1, 1].
    const double n = 0.1;
    const double f = 128.0;
    const double focal = 1.0 / TanHalfFov();
    const double aspect = static_cast<double>(Settings.renderWidth) / Settings.renderHeight;
    Mat4 projection{};
    projection[0] = focal / aspect;
    projection[5] = focal;
    projection[10] = (f + n) / (n - f);
    projection[11] = -1.0;
    projection[14] = 2.0 * f * n / (n - f);
    const Mat4 viewProjection = Multiply(projection, view);
    inverseViewProjection = Inverse(viewProjection);

    // jb, Mb, Qd, cc, ce, Od, Ld as floats at their offsets in the block.
    float block[272] = {};
    // cameraToWorld fills both the first and the fifth slot.
    const Mat4* members[] = {&cameraToWorld, &view, &projection, &viewProjection, &cameraToWorld};
    for (int m = 0; m < 5; ++m) {
        for (int i = 0; i < 16; ++i) {
            block[16 * m + i] = static_cast<float>((*members[m])[i]);
        }
    }
    // Floats 80 to 95 take the inverse projection and 96 to 111 the inverse view-projection; the
    // rest of the 272 floats are written as zero.
    const Mat4 inverseProjection = Inverse(projection);
    for (int i = 0; i < 16; ++i) {
        block[80 + i] = static_cast<float>(inverseProjection[i]);
        block[96 + i] = static_cast<float>(inverseViewProjection[i]);
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[demo::Ssbo1].buffer);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof block, block);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return cameraToWorld;
}

// u, v and d in [0, 1] map to clip space [-1, 1]; u = v = 0.5 with d = 0 gives the centre of the
// near plane, 0.1 along forward from the camera.
Vec3 WorldPoint(double u, double v, double d) {
    const double c[4] = {u * 2.0 - 1.0, v * 2.0 - 1.0, d * 2.0 - 1.0, 1.0};
    double p[4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            p[r] += inverseViewProjection[4 * k + r] * c[k];
        }
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

void RunPass(demo::PassIndex p, double ticks) {
    PlaybackClock.ticks = ticks;
    // 2000 ticks give about 26.6 seconds.
    PlaybackClock.seconds = ticks / 75.2;
    PlaybackClock.deltaSeconds = 1.0 / 60.0;
    RenderOnePass(p);
    // Waiting here makes a caller's timer include the GPU work of the pass.
    glFinish();
}

int32_t Width(demo::RenderTargetIndex target) {
    return Content.renderTargets[target].width;
}

int32_t Height(demo::RenderTargetIndex target) {
    return Content.renderTargets[target].height;
}

std::vector<float> ReadTexture(demo::RenderTargetIndex target, int32_t k) {
    const RenderTargetDesc& t = Content.renderTargets[target];
    const bool single = IsSingleChannel(t, k);
    std::vector<float> texels(static_cast<size_t>(t.width) * t.height * (single ? 1 : 4));
    glBindTexture(Kind(t, k), t.textures[k]);
    // Alignment 1 keeps rows tightly packed, so the vector size is exactly width * height *
    // channels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(Kind(t, k), 0, IsDepth(t, k) ? GL_DEPTH_COMPONENT : (single ? GL_RED : GL_RGBA), GL_FLOAT,
                  texels.data());
    glBindTexture(Kind(t, k), 0);
    return texels;
}

void WriteTexture(demo::RenderTargetIndex target, int32_t k, const std::vector<float>& texels) {
    const RenderTargetDesc& t = Content.renderTargets[target];
    const bool single = IsSingleChannel(t, k);
    // On a size mismatch the assertion returns from this function before anything is uploaded.
    ASSERT_EQ(texels.size(), static_cast<size_t>(t.width) * t.height * (single ? 1 : 4));
    glBindTexture(Kind(t, k), t.textures[k]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(Kind(t, k), 0, 0, 0, t.width, t.height,
                    IsDepth(t, k) ? GL_DEPTH_COMPONENT : (single ? GL_RED : GL_RGBA), GL_FLOAT,
                    texels.data());
    glBindTexture(Kind(t, k), 0);
}

void SaveHdrPng(const char* fileName, int32_t width, int32_t height, const std::vector<float>& rgba,
                float scale) {
    // Small fixtures are enlarged so that single pixels can be seen.
    const int32_t zoom = std::max(1, 384 / width);
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 4 * zoom * zoom);
    for (int32_t y = 0; y < height * zoom; ++y) {
        for (int32_t x = 0; x < width * zoom; ++x) {
            for (int32_t c = 0; c < 4; ++c) {
                // Negative values clamp to zero; each output pixel repeats source pixel (x / zoom,
                // y / zoom).
                const float v = std::max(0.0f, rgba[4 * ((y / zoom) * width + x / zoom) + c] * scale);
                // v / (1 + v) then gamma 1 / 2.2, with alpha forced opaque; v = 1 gives 0.730,
                // stored as 186.
                const float mapped = c == 3 ? 1.0f : std::pow(v / (1.0f + v), 1.0f / 2.2f);
                bytes[4 * (static_cast<size_t>(y) * width * zoom + x) + c] =
                    static_cast<unsigned char>(std::lround(std::min(1.0f, mapped) * 255.0f));
            }
        }
    }
    SaveRgbaPng(fileName, width * zoom, height * zoom, bytes.data());
}

float Fract(float v) {
    return v - std::floor(v);
}

// Cubic ease 3f² - 2f³; f = 0.5 stays 0.5.
float Smooth(float f) {
    return f * f * (3.0f - 2.0f * f);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Returns three values in [0, 1) that depend only on c, so equal cells always hash alike.
F3 Hash(F3 c) {
    F3 h = {Fract(c.x * 0.1031f), Fract(c.y * 0.1030f), Fract(c.z * 0.0973f)};
    const float d = h.x * (h.y + 19.19f) + h.y * (h.x + 19.19f) + h.z * (h.z + 19.19f);
    h = {h.x + d, h.y + d, h.z + d};
    return {Fract((h.x + h.y) * h.z), Fract((h.x + h.z) * h.y), Fract((h.y + h.z) * h.x)};
}

} // namespace demo_test

#include "effects/apply_effect.h"

namespace demo_test {

void DrawEffect(demo::RenderTargetIndex target, demo::EffectIndex e, const ClipData& data) {
    const RenderTargetDesc& t = Content.renderTargets[target];
    const GLenum buffers[8] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                               GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5,
                               GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7};
    // Draws into the first framebuffer of the target with textureCount draw buffers over the full
    // target size.
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffers[0]);
    glDrawBuffers(t.textureCount, buffers);
    glViewport(0, 0, t.width, t.height);
    ApplyEffect(*Content.effectTable[e], data, DrawTarget{t.width, t.height, 0}, 0.0, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Finishing here lets a following ReadTexture see the drawn result.
    glFinish();
}

} // namespace demo_test
