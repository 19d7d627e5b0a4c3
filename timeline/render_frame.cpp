#include "timeline/render_frame.h"

#include "animation/animate_pass.h"
#include "animation/camera.h"
#include "animation/uniform_track.h"
#include "app/content_tables.h"
#include "app/display.h"
#include "app/gl_api.h"
#include "app/render_settings.h"
#include "audio/playback_clock.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "timeline/clip_activity.h"
#include "timeline/timeline.h"

namespace {

const GLenum ColorAttachmentList[8] = {
    GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
};

// The levels are visited at most this often, whatever maxLevel holds.
constexpr int32_t LevelIterationLimit = 1000;

// Where one level iteration of a pass draws.
struct PassTarget {
    int32_t width; // "resolution"
    int32_t height;
    int32_t level; // "mipMapLevel"
    bool lastLevelIteration;
};

void RegenerateMipmaps(const RenderTargetDesc& target) {
    const GLenum kind = RenderTargetTextureKind(target);
    Gl.glActiveTexture(GL_TEXTURE0);
    for (int32_t k = 0; k < target.textureCount; ++k) {
        glBindTexture(kind, target.textures[k]);
        Gl.glGenerateMipmap(kind);
    }
    glBindTexture(kind, 0);
}

void ApplyRenderState(uint32_t flags, const EffectDesc& e) {
    if (flags & Blend) {
        glEnable(GL_BLEND);
        Gl.glBlendEquation(e.blendEquation);
        glBlendFunc(e.blendSrcFactor, e.blendDstFactor);
    } else {
        glDisable(GL_BLEND);
    }
    if (flags & DepthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(e.depthFunc);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask((flags & DepthWrite) != 0);
    glColorMask((flags & WriteRed) != 0, (flags & WriteGreen) != 0, (flags & WriteBlue) != 0,
                (flags & WriteAlpha) != 0);
    if (flags & CullFace) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void UploadStandardUniforms(const EffectDesc& e, const PassTarget& at, double localTicks) {
    const PlaybackClockState& clock = PlaybackClock;
    if (e.cameraMatrixLocation >= 0) {
        Gl.glUniformMatrix4fv(e.cameraMatrixLocation, 1, GL_FALSE, Camera.matrix);
    }
    if (e.tcLocation >= 0) {
        Gl.glUniform3f(e.tcLocation, static_cast<float>(clock.seconds), static_cast<float>(clock.ticks),
                       static_cast<float>(localTicks));
    }
    if (e.deltaTimeLocation >= 0) {
        Gl.glUniform1f(e.deltaTimeLocation, static_cast<float>(clock.deltaSeconds));
    }
    if (e.resolutionLocation >= 0) {
        Gl.glUniform2f(e.resolutionLocation, static_cast<float>(at.width), static_cast<float>(at.height));
    }
    if (e.frameNumberLocation >= 0) {
        Gl.glUniform1f(e.frameNumberLocation, static_cast<float>(clock.frameCounter));
    }
    if (e.mipMapLevelLocation >= 0) {
        Gl.glUniform1i(e.mipMapLevelLocation, at.level);
    }
}

// The track a binding reads through the clip's remap table, else its default.
const UniformTrack* BoundTrack(const UniformBinding& b, const ClipData& data) {
    if (b.remapIndex >= 0 && b.remapIndex < data.trackRemapCount) {
        const int32_t track = data.trackRemap[b.remapIndex];
        if (track >= 0 && track < data.uniformTrackCount) {
            return &data.uniformTracks[track];
        }
    }
    return b.defaultTrack;
}

void UploadAnimatedUniforms(const EffectDesc& e, const ClipData& data) {
    for (int32_t i = 0; i < e.uniformBindingCount; ++i) {
        const UniformBinding& b = e.uniformBindings[i];
        const UniformTrack* track = BoundTrack(b, data);
        const float value = track != nullptr ? track->value : 0.0f;
        if (b.uniformLocation >= 0) {
            Gl.glUniform1f(b.uniformLocation, value);
        }
        if (b.aliasLocation >= 0) {
            Gl.glUniform1f(b.aliasLocation, value);
        }
    }
}

// The render target and texture a sampler or image binding names, or null
// when the binding addresses something that does not exist.
const RenderTargetDesc* BoundTarget(int32_t location, int32_t renderTarget, int32_t textureIndex) {
    if (location < 0 || renderTarget < 0 || renderTarget >= Content.renderTargetCount) {
        return nullptr;
    }
    const RenderTargetDesc& target = Content.renderTargets[renderTarget];
    return textureIndex >= 0 && textureIndex < target.textureCount ? &target : nullptr;
}

void BindResources(const EffectDesc& e) {
    GLint unit = 0;
    for (int32_t i = 0; i < e.samplerBindingCount; ++i) {
        const SamplerBinding& b = e.samplerBindings[i];
        const RenderTargetDesc* target = BoundTarget(b.samplerLocation, b.renderTarget, b.textureIndex);
        if (target == nullptr) {
            continue;
        }
        Gl.glUniform1i(b.samplerLocation, unit);
        Gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(RenderTargetTextureKind(*target), target->textures[b.textureIndex]);
        ++unit;
    }
    GLint imageUnit = 0;
    for (int32_t i = 0; i < e.imageBindingCount; ++i) {
        const ImageBinding& b = e.imageBindings[i];
        const RenderTargetDesc* target = BoundTarget(b.imageLocation, b.renderTarget, b.textureIndex);
        if (target == nullptr) {
            continue;
        }
        Gl.glUniform1i(b.imageLocation, imageUnit);
        Gl.glBindImageTexture(static_cast<GLuint>(imageUnit), target->textures[b.textureIndex], 0, GL_FALSE,
                              0, GL_READ_WRITE, target->imageFormats[b.textureIndex]);
        ++imageUnit;
    }
    for (int32_t i = 0; i < e.storageBlockBindingCount; ++i) {
        const StorageBlockBinding& b = e.storageBlockBindings[i];
        if (b.storageBuffer >= 0 && b.storageBuffer < Content.storageBufferCount) {
            Gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(b.bindingPoint),
                                Content.storageBuffers[b.storageBuffer].buffer);
        }
    }
}

// Draws or dispatches the effect iterationCount times. True when it drew.
bool Issue(const EffectDesc& e, bool computePass) {
    bool drew = false;
    for (int32_t m = 0; m < e.iterationCount; ++m) {
        if (e.iterationLocation >= 0) {
            Gl.glUniform1i(e.iterationLocation, m);
        }
        if (computePass) {
            if (e.computeShader != 0) {
                Gl.glDispatchCompute(e.workGroupsX, e.workGroupsY, e.workGroupsZ);
                Gl.glMemoryBarrier(GL_ALL_BARRIER_BITS);
            }
            continue;
        }
        Gl.glBindVertexArray(SharedVertexArray);
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 3;
        if (e.primitiveMode >= 0) {
            mode = static_cast<GLenum>(e.primitiveMode);
            count = e.vertexCount;
        }
        if (mode == GL_PATCHES) {
            Gl.glPatchParameteri(GL_PATCH_VERTICES, e.patchVertices);
        }
        if (e.instanceCount > 0) {
            Gl.glDrawArraysInstanced(mode, 0, count, e.instanceCount);
        } else {
            glDrawArrays(mode, 0, count);
        }
        Gl.glBindVertexArray(0);
        drew = true;
    }
    return drew;
}

// Binds what level iteration j of the pass draws into. False when the pass
// has no such iteration.
bool SelectTarget(const PassDesc& pass, int32_t j, PassTarget* at) {
    const RenderSettings& s = Settings;
    if (pass.target == ComputeTarget || pass.target == ScreenTarget) {
        if (j > 0) {
            return false;
        }
        Gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (pass.target == ComputeTarget) {
            glViewport(0, 0, 0, 0);
        } else {
            glViewport(s.viewportX, s.viewportY, s.viewportWidth, s.viewportHeight);
        }
        *at = PassTarget{s.viewportWidth, s.viewportHeight, 0, true};
        return true;
    }
    if (pass.target < 1 || pass.target > Content.renderTargetCount) {
        return false;
    }
    const RenderTargetDesc& target = Content.renderTargets[pass.target - 1];
    if (j > target.maxLevel) {
        return false;
    }
    const int32_t level = (target.flags & ReverseLevels) != 0 ? target.maxLevel - j : j;
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffers[level]);
    Gl.glDrawBuffers(target.textureCount, ColorAttachmentList);
    const int32_t width = target.width >> level;
    const int32_t height = target.height >> level;
    *at = PassTarget{width > 1 ? width : 1, height > 1 ? height : 1, level, j == target.maxLevel};
    glViewport(0, 0, at->width, at->height);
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
            if (effect == nullptr || !IsDrawActive(clip, ticks, (effect->stateFlags & PrecomputeOnly) != 0) ||
                !ApplyRunOnceRule(Content.runOnceMemory[p], clip, (effect->stateFlags & RunOnce) != 0,
                                  at.lastLevelIteration)) {
                continue;
            }
            const EffectDesc& e = *effect;
            ApplyRenderState(e.stateFlags, e);
            Gl.glUseProgram(e.program);
            UploadStandardUniforms(e, at, LocalTicks(clip, ticks));
            UploadAnimatedUniforms(e, *clip.clipData);
            BindResources(e);
            targetWritten = Issue(e, computePass) || targetWritten;
        }
    }
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

void RenderPasses() {
    for (int32_t p = 0; p < Content.passCount; ++p) {
        AnimatePassClips(Content.passes[p], PlaybackClock.ticks, Camera);
        if (Content.passes[p].target != AnimationOnlyTarget) {
            RenderPass(p);
        }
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
