/*
 * Keeps GPU copies of the render targets that loading wrote and playback may overwrite, and of the
 * camera, so that a seek can copy them back. KeepLoadedState gives each chosen target a twin with
 * the same format and sizes, built by CopyTexture or CopyRenderbuffer and filled through
 * CopyLevels, and stores it in Copies under its history key. PutBackLoadedState asks StateToReload
 * which keys a seek needs and runs CopyLevels the other way. KeepLoadedState must run while the
 * targets still hold what loading left.
 */
#include "tools/player/loaded_state.h"

#include "animation/camera.h"
#include "app/seek.h"
#include "core/content_tables.h"
#include "resources/render_target.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <vector>

namespace {

// One texture or renderbuffer and its twin; the size lists hold one entry per mip level, and for a
// cube map the depth counts its six faces.
struct TextureCopy {
    GLenum kind;
    GLuint original;
    GLuint copy;
    std::vector<GLint> width, height, depth; // per level
};

struct TargetCopy {
    int32_t key;
    std::vector<TextureCopy> textures;
};

std::vector<TargetCopy> Copies;
CameraState LoadedCamera;

// Copies each recorded level whole; swapping `from` and `to` is how a kept copy is put back.
void CopyLevels(const TextureCopy& t, GLuint from, GLuint to) {
    for (size_t level = 0; level < t.width.size(); ++level) {
        glCopyImageSubData(from, t.kind, static_cast<GLint>(level), 0, 0, 0, to, t.kind,
                           static_cast<GLint>(level), 0, 0, 0, t.width[level], t.height[level],
                           t.depth[level]);
    }
}

// An immutable texture of the same kind, format and levels, holding a copy.
TextureCopy CopyTexture(GLenum kind, GLuint texture) {
    TextureCopy t{kind, texture, 0, {}, {}, {}};
    glBindTexture(kind, texture);
    // The format and the level sizes of a cube map are read from its +X face, which all its faces
    // share.
    const GLenum levelTarget = kind == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : kind;
    GLint format = 0;
    glGetTexLevelParameteriv(levelTarget, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // Counts levels until one reports zero width or MaxLevels is reached, so a texture without
    // mipmaps yields one level.
    for (GLint level = 0;; ++level) {
        GLint w = 0, h = 0, d = 1;
        glGetTexLevelParameteriv(levelTarget, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(levelTarget, level, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(levelTarget, level, GL_TEXTURE_DEPTH, &d);
        if (w <= 0 || level >= MaxLevels) {
            break;
        }
        t.width.push_back(w);
        t.height.push_back(h);
        // glCopyImageSubData treats a cube map's faces as six layers, so six is the depth copied.
        t.depth.push_back(kind == GL_TEXTURE_CUBE_MAP ? 6 : d);
    }
    glBindTexture(kind, 0);
    glGenTextures(1, &t.copy);
    glBindTexture(kind, t.copy);
    const GLsizei levels = static_cast<GLsizei>(t.width.size());
    // The storage is immutable and sized from level 0: 2D and cube maps take glTexStorage2D, and
    // every other kind takes glTexStorage3D with the level-0 depth.
    if (kind == GL_TEXTURE_2D || kind == GL_TEXTURE_CUBE_MAP) {
        glTexStorage2D(kind, levels, static_cast<GLenum>(format), t.width[0], t.height[0]);
    } else {
        glTexStorage3D(kind, levels, static_cast<GLenum>(format), t.width[0], t.height[0], t.depth[0]);
    }
    glBindTexture(kind, 0);
    CopyLevels(t, texture, t.copy);
    return t;
}

// The depth renderbuffer of a target, as one level of one layer.
TextureCopy CopyRenderbuffer(GLuint renderbuffer) {
    // A renderbuffer has one level and one layer, so the lists start with a single entry that the
    // queries below fill.
    TextureCopy t{GL_RENDERBUFFER, renderbuffer, 0, {0}, {0}, {1}};
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &t.width[0]);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &t.height[0]);
    glGenRenderbuffers(1, &t.copy);
    glBindRenderbuffer(GL_RENDERBUFFER, t.copy);
    glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(format), t.width[0], t.height[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    CopyLevels(t, renderbuffer, t.copy);
    return t;
}

} // namespace

void KeepLoadedState(const ShowHistory& history) {
    LoadedCamera = Camera;
    for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
        // Render target i has history key i + 1.
        const int32_t key = i + 1;
        // Only a target that loading wrote and that playback may overwrite needs a copy.
        if (history.loadWrote[key] == 0 || !PlaybackMayWrite(key)) {
            continue;
        }
        const RenderTargetDesc& target = Content.renderTargets[i];
        TargetCopy copy{key, {}};
        for (int32_t k = 0; k < target.textureCount; ++k) {
            copy.textures.push_back(CopyTexture(RenderTargetTextureKindAt(target, k), target.textures[k]));
        }
        if (target.depthRenderbuffer != 0) {
            // The depth renderbuffer, when there is one, is the last entry, after the colour
            // textures.
            copy.textures.push_back(CopyRenderbuffer(target.depthRenderbuffer));
        }
        Copies.push_back(copy);
    }
}

void PutBackLoadedState(ShowHistory* history, int64_t frame, int32_t fps) {
    for (int32_t key : StateToReload(*history, frame, fps)) {
        if (key == CameraStateKey()) {
            Camera = LoadedCamera;
            MarkAsLoaded(history, key);
            continue;
        }
        for (const TargetCopy& copy : Copies) {
            if (copy.key != key) {
                continue;
            }
            for (const TextureCopy& t : copy.textures) {
                CopyLevels(t, t.copy, t.original);
            }
            MarkAsLoaded(history, key);
        }
    }
}
