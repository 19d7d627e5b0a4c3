/*
 * Creates, destroys and reads back a colour-plus-depth framebuffer through raw GL calls.
 * CreateOffscreenTarget leaves the new framebuffer bound, so later drawing goes into it.
 */
#include "tests/support/offscreen_target.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <cstddef>

OffscreenTarget CreateOffscreenTarget(int width, int height) {
    OffscreenTarget t;
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Null data allocates width x height RGBA8 texels without uploading anything.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // Only the texture and renderbuffer bindings are undone; the framebuffer stays bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return t;
}

void DestroyOffscreenTarget(OffscreenTarget* t) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &t->framebuffer);
    glDeleteTextures(1, &t->color);
    glDeleteRenderbuffers(1, &t->depth);
    *t = OffscreenTarget{};
}

std::vector<unsigned char> ReadRgba(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Alignment 1 keeps the rows tightly packed, so the data matches the buffer size of width x
    // height x 4 bytes; for example, 640 x 360 gives 921600 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
