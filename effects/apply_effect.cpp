/*
 * Runs one effect for one draw in a fixed sequence. It sets blend, depth, colour-mask and cull
 * state from stateFlags, then makes the program current. Next it uploads the clock, camera and
 * target-size uniforms, then one float per animated binding. It then binds textures, images and
 * storage buffers, and finally draws or dispatches. The uniform steps come after glUseProgram
 * because glUniform* writes to the current program. Negative locations, out-of-range indices and
 * missing tracks are skipped rather than treated as errors, so an effect whose shader lacks an
 * input still runs.
 */
#include "effects/apply_effect.h"

#include "animation/camera.h"
#include "animation/uniform_track.h"
#include "audio/playback_clock.h"
#include "core/content_tables.h"
#include "core/gl_api.h"
#include "core/shared_vertex_array.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"

namespace {

// Each piece of state is switched explicitly on or off, so nothing set by the previously applied
// effect carries over.
void ApplyRenderState(uint32_t flags, const EffectDesc& e) {
    if (flags & EffectFlags::Blend) {
        glEnable(GL_BLEND);
        // The blend equation and factors come from the effect record and are only applied when
        // Blend is set; otherwise they are ignored.
        Gl.glBlendEquation(e.blendEquation);
        glBlendFunc(e.blendSrcFactor, e.blendDstFactor);
    } else {
        glDisable(GL_BLEND);
    }
    if (flags & EffectFlags::DepthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(e.depthFunc);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask((flags & EffectFlags::DepthWrite) != 0);
    glColorMask((flags & EffectFlags::WriteRed) != 0, (flags & EffectFlags::WriteGreen) != 0,
                (flags & EffectFlags::WriteBlue) != 0, (flags & EffectFlags::WriteAlpha) != 0);
    if (flags & EffectFlags::CullFace) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

// Any location the build resolved to -1 is skipped. The clock values are narrowed to float, and tc
// packs seconds, global ticks and clip-local ticks into one vec3.
void UploadStandardUniforms(const EffectDesc& e, const DrawTarget& at, double localTicks) {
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
        // The size of the current level iteration's target, so a smaller mip level of a render
        // target reports its own smaller size.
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
    // Example: remapIndex 2 with trackRemap {5, 0, 1} and three tracks picks uniformTracks[1]. A
    // remap entry of 5, or a remapIndex of 3, falls back to defaultTrack.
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
        // When neither the remap nor the default yields a track, the uniform is set to 0 rather
        // than keeping its previous value.
        const float value = track != nullptr ? track->value : 0.0f;
        if (b.uniformLocation >= 0) {
            Gl.glUniform1f(b.uniformLocation, value);
        }
        // The same value also goes to the alias name, so a shader using either name receives it.
        if (b.aliasLocation >= 0) {
            Gl.glUniform1f(b.aliasLocation, value);
        }
    }
}

// The render target and texture a sampler or image binding names, or null
// when the binding addresses something that does not exist.
const RenderTargetDesc* BoundTarget(int32_t location, int32_t renderTarget, int32_t textureIndex) {
    // A negative location means the program lacks the sampler or image; a negative or too-large
    // renderTarget names no target.
    if (location < 0 || renderTarget < 0 || renderTarget >= Content.renderTargetCount) {
        return nullptr;
    }
    const RenderTargetDesc& target = Content.renderTargets[renderTarget];
    return textureIndex >= 0 && textureIndex < target.textureCount ? &target : nullptr;
}

void BindResources(const EffectDesc& e) {
    // Texture units are assigned densely in binding order, counting only bindings that resolved.
    // For example, bindings that are valid, invalid, valid use units 0 and 1.
    GLint unit = 0;
    for (int32_t i = 0; i < e.samplerBindingCount; ++i) {
        const SamplerBinding& b = e.samplerBindings[i];
        const RenderTargetDesc* target = BoundTarget(b.samplerLocation, b.renderTarget, b.textureIndex);
        if (target == nullptr) {
            continue;
        }
        Gl.glUniform1i(b.samplerLocation, unit);
        Gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        // Binds under the texture kind the render target records for that texture index, with the
        // matching unit already active.
        glBindTexture(RenderTargetTextureKindAt(*target, b.textureIndex), target->textures[b.textureIndex]);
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
        // Binds mip level 0, non-layered, read-write, using the image format the render target
        // records for that texture.
        Gl.glBindImageTexture(static_cast<GLuint>(imageUnit), target->textures[b.textureIndex], 0, GL_FALSE,
                              0, GL_READ_WRITE, target->imageFormats[b.textureIndex]);
        ++imageUnit;
    }
    for (int32_t i = 0; i < e.storageBlockBindingCount; ++i) {
        const StorageBlockBinding& b = e.storageBlockBindings[i];
        // Blocks the build found missing carry storageBuffer -1 and are skipped here, leaving
        // their binding point unbound.
        if (b.storageBuffer >= 0 && b.storageBuffer < Content.storageBufferCount) {
            Gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(b.bindingPoint),
                                Content.storageBuffers[b.storageBuffer].buffer);
        }
    }
}

// Draws or dispatches the effect iterationCount times. True when it drew.
bool Issue(const EffectDesc& e, bool computePass) {
    bool drew = false;
    // The shader receives m, from 0 to iterationCount-1, as "iteration". An iterationCount of 0 or
    // less issues nothing and returns false.
    for (int32_t m = 0; m < e.iterationCount; ++m) {
        if (e.iterationLocation >= 0) {
            Gl.glUniform1i(e.iterationLocation, m);
        }
        if (computePass) {
            if (e.computeShader != 0) {
                Gl.glDispatchCompute(e.workGroupsX, e.workGroupsY, e.workGroupsZ);
                // A full barrier after every dispatch makes its writes visible to the next
                // iteration and to later passes.
                Gl.glMemoryBarrier(GL_ALL_BARRIER_BITS);
            }
            // A compute pass never sets drew, even when it dispatched.
            continue;
        }
        Gl.glBindVertexArray(SharedVertexArray);
        // With primitiveMode -1 the draw is 3 vertices as GL_TRIANGLES; otherwise the effect's
        // mode and vertexCount are used.
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 3;
        if (e.primitiveMode >= 0) {
            mode = static_cast<GLenum>(e.primitiveMode);
            count = e.vertexCount;
        }
        // Tessellated draws need the patch size set before the draw call.
        if (mode == GL_PATCHES) {
            Gl.glPatchParameteri(GL_PATCH_VERTICES, e.patchVertices);
        }
        if (e.instanceCount > 0) {
            Gl.glDrawArraysInstanced(mode, 0, count, e.instanceCount);
        } else {
            glDrawArrays(mode, 0, count);
        }
        // Unbinds after each draw, so the shared array is bound only around draws.
        Gl.glBindVertexArray(0);
        drew = true;
    }
    return drew;
}

} // namespace

// The first three steps must stay in this order. Render state does not depend on the program, but
// the uniform uploads and sampler/image unit assignments act on the program made current here.
bool ApplyEffect(const EffectDesc& e, const ClipData& data, const DrawTarget& at, double localTicks,
                 bool computePass) {
    ApplyRenderState(e.stateFlags, e);
    Gl.glUseProgram(e.program);
    UploadStandardUniforms(e, at, localTicks);
    UploadAnimatedUniforms(e, data);
    BindResources(e);
    return Issue(e, computePass);
}
