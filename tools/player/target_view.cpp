#include "tools/player/target_view.h"

#include "core/content_tables.h"
#include "resources/render_target.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <cstdlib>

namespace {

// One framebuffer that reads the viewed level and layer, made on first use.
uint32_t ViewFramebuffer = 0;

bool IsLayered(const RenderTargetDesc& target) {
    const uint32_t kind = RenderTargetTextureKind(target);
    return kind != GL_TEXTURE_2D;
}

int32_t LayersOf(const RenderTargetDesc& target, int32_t level) {
    const uint32_t kind = RenderTargetTextureKind(target);
    if (kind == GL_TEXTURE_2D) {
        return 1;
    }
    if (kind == GL_TEXTURE_3D) {
        return std::max(target.depth >> level, 1);
    }
    if (kind == GL_TEXTURE_CUBE_MAP) {
        return 6;
    }
    if (kind == GL_TEXTURE_CUBE_MAP_ARRAY) {
        return std::max(target.depth, 1) * 6;
    }
    return std::max(target.depth, 1);
}

// The last level a target's textures hold: every level of a generated mip
// chain, else the levels the target is drawn at.
int32_t LastLevel(const RenderTargetDesc& target) {
    if (!HasGeneratedMipmaps(target)) {
        return target.maxLevel;
    }
    int32_t level = 0;
    while ((std::max(target.width, target.height) >> (level + 1)) > 0) {
        ++level;
    }
    return level;
}

// The largest rectangle of the source's shape centred in the window.
void Fit(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight, int32_t* x, int32_t* y,
         int32_t* w, int32_t* h) {
    const double scale =
        std::min(static_cast<double>(windowWidth) / width, static_cast<double>(windowHeight) / height);
    *w = std::max(1, static_cast<int32_t>(width * scale));
    *h = std::max(1, static_cast<int32_t>(height * scale));
    *x = (windowWidth - *w) / 2;
    *y = (windowHeight - *h) / 2;
}

} // namespace

bool ChooseTargetView(const std::string& id, int32_t level, int32_t layer, TargetView* view,
                      std::string* error) {
    if (id == "screen") {
        *view = TargetView{};
        return true;
    }
    char* end = nullptr;
    const long wanted = std::strtol(id.c_str(), &end, 10);
    for (int32_t i = 0; end != id.c_str() && *end == '\0' && i < Content.renderTargetCount; ++i) {
        const RenderTargetDesc& target = Content.renderTargets[i];
        if (target.id != wanted) {
            continue;
        }
        if (level < 0 || level > LastLevel(target)) {
            *error = "target " + id + " has levels 0 to " + std::to_string(LastLevel(target));
            return false;
        }
        if (layer < 0 || layer >= LayersOf(target, level)) {
            *error = "target " + id + " has layers 0 to " + std::to_string(LayersOf(target, level) - 1);
            return false;
        }
        *view = TargetView{i, level, layer};
        return true;
    }
    *error = "no render target has the id '" + id + "' (or say screen)";
    return false;
}

void ShowInWindow(const Picture& picture, const TargetView& view, int32_t windowWidth, int32_t windowHeight) {
    int32_t width = picture.width;
    int32_t height = picture.height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
    if (view.target >= 0) {
        const RenderTargetDesc& target = Content.renderTargets[view.target];
        width = std::max(target.width >> view.level, 1);
        height = std::max(target.height >> view.level, 1);
        if (ViewFramebuffer == 0) {
            glGenFramebuffers(1, &ViewFramebuffer);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ViewFramebuffer);
        if (IsLayered(target)) {
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.textures[0],
                                      view.level, view.layer);
        } else {
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   target.textures[0], view.level);
        }
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    Fit(width, height, windowWidth, windowHeight, &x, &y, &w, &h);
    glBlitFramebuffer(0, 0, width, height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
