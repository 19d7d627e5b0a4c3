#include "timeline/render_frame.h"

#include "animation/animate_pass.h"
#include "animation/camera.h"
#include "animation/uniform_track.h"
#include "audio/playback_clock.h"
#include "core/clip_activity.h"
#include "core/content_tables.h"
#include "core/gl_api.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "effects/apply_effect.h"
#include "effects/effect.h"
#include "resources/render_target.h"

uint32_t ScreenFramebuffer = 0;
const bool* PassEnabled = nullptr;

namespace {

const GLenum ColorAttachmentList[8] = {
    GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
};

// The levels are visited at most this often, whatever maxLevel holds.
constexpr int32_t LevelIterationLimit = 1000;

// Where one level iteration of a pass draws, and whether it is the last.
struct PassTarget {
    DrawTarget draw;
    bool lastLevelIteration;
};

// Each texture on its own kind: a 3D target's depth texture is 2D.
void RegenerateMipmaps(const RenderTargetDesc& target) {
    Gl.glActiveTexture(GL_TEXTURE0);
    for (int32_t k = 0; k < target.textureCount; ++k) {
        const GLenum kind = RenderTargetTextureKindAt(target, k);
        glBindTexture(kind, target.textures[k]);
        Gl.glGenerateMipmap(kind);
    }
    const GLenum kind = RenderTargetTextureKind(target);
    glBindTexture(kind, 0);
    if (HasDepthTexture(target) && RenderTargetDepthTextureKind(target) != kind) {
        glBindTexture(RenderTargetDepthTextureKind(target), 0);
    }
}

// Sets the level range [base, top] of every texture of the target.
void SetLevelRange(const RenderTargetDesc& target, int32_t base, int32_t top) {
    Gl.glActiveTexture(GL_TEXTURE0);
    for (int32_t k = 0; k < target.textureCount; ++k) {
        const GLenum kind = RenderTargetTextureKindAt(target, k);
        glBindTexture(kind, target.textures[k]);
        glTexParameteri(kind, GL_TEXTURE_BASE_LEVEL, base);
        glTexParameteri(kind, GL_TEXTURE_MAX_LEVEL, top);
        glBindTexture(kind, 0);
    }
}

// While a level-by-level pass draws `level`, its own target samples only the
// levels the pass drew before it (finer ones going up, coarser ones going
// down), lod 0 being the first of them; at the first iteration, the levels
// after it instead. GL leaves a draw undefined whenever the attached level
// lies in the sampled texture's level range, whatever level the shader reads.
// A target of one level has no other: its range is left empty.
void RestrictToOtherLevels(const RenderTargetDesc& target, int32_t level) {
    const bool downwards = (target.flags & RenderTargetFlags::ReverseLevels) != 0;
    if (target.maxLevel == 0) {
        SetLevelRange(target, 1, 0);
    } else if (downwards ? level < target.maxLevel : level == 0) {
        SetLevelRange(target, level + 1, target.maxLevel);
    } else {
        SetLevelRange(target, 0, level - 1);
    }
}

// Binds what level iteration j of the pass draws into. False when the pass
// has no such iteration.
bool SelectTarget(const PassDesc& pass, int32_t j, PassTarget* at) {
    const RenderSettings& s = Settings;
    if (pass.target == ComputeTarget || pass.target == ScreenTarget) {
        if (j > 0) {
            return false;
        }
        Gl.glBindFramebuffer(GL_FRAMEBUFFER, pass.target == ScreenTarget ? ScreenFramebuffer : 0);
        if (pass.target == ComputeTarget) {
            glViewport(0, 0, 0, 0);
        } else {
            glViewport(s.viewportX, s.viewportY, s.viewportWidth, s.viewportHeight);
        }
        *at = PassTarget{{s.viewportWidth, s.viewportHeight, 0}, true};
        return true;
    }
    if (pass.target < 1 || pass.target > Content.renderTargetCount) {
        return false;
    }
    const RenderTargetDesc& target = Content.renderTargets[pass.target - 1];
    if (j > target.maxLevel) {
        return false;
    }
    const int32_t level = (target.flags & RenderTargetFlags::ReverseLevels) != 0 ? target.maxLevel - j : j;
    if (IsLevelByLevel(target)) {
        RestrictToOtherLevels(target, level);
    }
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffers[level]);
    Gl.glDrawBuffers(target.textureCount, ColorAttachmentList);
    const int32_t width = target.width >> level;
    const int32_t height = target.height >> level;
    *at = PassTarget{{width > 1 ? width : 1, height > 1 ? height : 1, level}, j == target.maxLevel};
    glViewport(0, 0, at->draw.width, at->draw.height);
    return true;
}

void RenderPass(int32_t p) {
    const PassDesc& pass = Content.passes[p];
    const double ticks = PlaybackClock.ticks;
    const bool computePass = pass.target == ComputeTarget;
    bool targetWritten = false;
    PassTarget at{};
    for (int32_t j = 0; j < LevelIterationLimit && SelectTarget(pass, j, &at); ++j) {
        if (pass.target >= 0 && pass.clearTarget != 0) {
            glDepthMask(GL_TRUE);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            targetWritten = true;
        }
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            const EffectDesc* effect = clip.clipData != nullptr ? clip.clipData->effect : nullptr;
            if (effect == nullptr ||
                !IsDrawActive(clip, ticks, (effect->stateFlags & EffectFlags::PrecomputeOnly) != 0) ||
                !ApplyRunOnceRule(Content.runOnceMemory[p], clip,
                                  (effect->stateFlags & EffectFlags::RunOnce) != 0, at.lastLevelIteration)) {
                continue;
            }
            const EffectDesc& e = *effect;
            targetWritten = ApplyEffect(e, *clip.clipData, at.draw, LocalTicks(clip, ticks), computePass) ||
                            targetWritten;
        }
    }
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (pass.target >= 1 && pass.target <= Content.renderTargetCount &&
        IsLevelByLevel(Content.renderTargets[pass.target - 1])) {
        const RenderTargetDesc& target = Content.renderTargets[pass.target - 1];
        SetLevelRange(target, 0, target.maxLevel);
    }
    if (targetWritten && pass.target >= 1 && pass.target <= Content.renderTargetCount &&
        HasGeneratedMipmaps(Content.renderTargets[pass.target - 1])) {
        RegenerateMipmaps(Content.renderTargets[pass.target - 1]);
    }
    if (ticks < 0.0) {
        // Each pass of the precomputation frame completes before the next.
        glFinish();
    }
}

} // namespace

void RenderOnePass(int32_t p) {
    AnimatePassClips(Content.passes[p], PlaybackClock.ticks, Camera);
    if (Content.passes[p].target != AnimationOnlyTarget && (PassEnabled == nullptr || PassEnabled[p])) {
        RenderPass(p);
    }
}

void RenderPasses() {
    for (int32_t p = 0; p < Content.passCount; ++p) {
        RenderOnePass(p);
    }
}

void RenderFrame() {
    ResetTrackValues(ClipDataList{Content.clipDataList, Content.clipDataCount});
    RenderPasses();
    PlaybackClock.frameCounter = NextFrameCounter(PlaybackClock.frameCounter);
}

void RefreshGeneratedMipmaps() {
    for (int32_t i = 0; i < Content.renderTargetCount; ++i) {
        if (HasGeneratedMipmaps(Content.renderTargets[i])) {
            RegenerateMipmaps(Content.renderTargets[i]);
        }
    }
}
