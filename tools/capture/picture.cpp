/*
 * Creates, reads back and frees an offscreen framebuffer made of an RGBA8 colour texture and a
 * 32-bit depth renderbuffer of one size. Callers draw into the framebuffer id. ReadPicture copies
 * the colour attachment to memory, and DestroyPicture deletes all three GL objects and zeroes the
 * handle.
 */
#include "tools/capture/picture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <cstddef>

Picture CreatePicture(int32_t width, int32_t height) {
    Picture p{0, 0, 0, width, height};
    glGenTextures(1, &p.color);
    glBindTexture(GL_TEXTURE_2D, p.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &p.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, width, height);
    glGenFramebuffers(1, &p.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    // Restores the default binding; callers bind p.framebuffer themselves when they draw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return p;
}

void DestroyPicture(Picture* p) {
    glDeleteFramebuffers(1, &p->framebuffer);
    glDeleteRenderbuffers(1, &p->depth);
    glDeleteTextures(1, &p->color);
    *p = Picture{0, 0, 0, 0, 0};
}

std::vector<uint8_t> ReadPicture(const Picture& picture) {
    // Four bytes per pixel; e.g. 1920x1080 needs 8294400 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Asks for tightly packed rows of width*4 bytes, the layout the buffer above is sized for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}
