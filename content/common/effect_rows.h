#pragma once
// Helpers that fill the common fields of effect rows and binding tables, so
// that each row says only what is particular to its effect. Every default of
// an effect record is named here once, for every content and the tests.

#include "core/gl_api.h"
#include "effects/effect.h"

#include <cstdint>
#include <span>

inline constexpr uint32_t WriteColour =
    EffectFlags::WriteRed | EffectFlags::WriteGreen | EffectFlags::WriteBlue | EffectFlags::WriteAlpha;
inline constexpr uint32_t Precompute = EffectFlags::RunOnce | EffectFlags::PrecomputeOnly;
// Full-screen effects that write their own depth: every fragment passes.
inline constexpr uint32_t WritesDepth = EffectFlags::DepthTest | EffectFlags::DepthWrite | WriteColour;

// Animated uniform k (0-based) is "e<k+1>", fed by the clip's track k.
constexpr UniformBinding Animated(int32_t k) {
    constexpr const char* Names[] = {"e1", "e2", "e3", "e4", "e5", "e6"};
    return UniformBinding{nullptr, k + 1, 0, Names[k], nullptr, -1, -1};
}

// Texture 0 of a target, under "fbo<id>" or "fbo<id>a".
constexpr SamplerBinding Texture(int32_t target, int32_t name, int32_t alternateName) {
    return SamplerBinding{target, 0, name, alternateName, -1};
}

// Texture k > 0 of a target, under "fbo<id>" and the k-th letter.
constexpr SamplerBinding LetteredTexture(int32_t target, int32_t k, int32_t name) {
    return SamplerBinding{target, k, name, -1, -1};
}

constexpr StorageBlockBinding Block(int32_t buffer, int32_t name) {
    return StorageBlockBinding{buffer, name, 0xFFFFFFFFu, -1};
}

// A compute effect of `groupsX` work groups.
constexpr EffectDesc Compute(int32_t source, uint32_t flags, uint32_t groupsX, uint32_t groupsY = 1) {
    EffectDesc e{};
    e.stateFlags = flags;
    e.workGroupsX = groupsX;
    e.workGroupsY = groupsY;
    e.workGroupsZ = 1;
    e.primitiveMode = -1;
    e.vertexCount = 1;
    e.patchVertices = 4;
    e.iterationCount = 1;
    e.blendEquation = GL_FUNC_ADD;
    e.blendSrcFactor = GL_SRC_ALPHA;
    e.blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    e.depthFunc = GL_LESS;
    e.computeSource = source;
    return e;
}

// A draw; a negative primitive mode is the full-screen triangle.
constexpr EffectDesc Draw(int32_t vertexSource, int32_t fragmentSource, uint32_t flags, int32_t primitiveMode,
                          int32_t vertexCount, uint32_t depthFunc) {
    EffectDesc e = Compute(0, flags, 1);
    e.primitiveMode = primitiveMode;
    e.vertexCount = vertexCount;
    e.depthFunc = depthFunc;
    e.vertexSource = vertexSource;
    e.fragmentSource = fragmentSource;
    return e;
}

// Attaches the binding tables; an empty table becomes a null pointer.
constexpr EffectDesc Bind(EffectDesc e, std::span<UniformBinding> uniforms,
                          std::span<SamplerBinding> samplers, std::span<StorageBlockBinding> blocks) {
    e.uniformBindings = uniforms.empty() ? nullptr : uniforms.data();
    e.uniformBindingCount = static_cast<int32_t>(uniforms.size());
    e.samplerBindings = samplers.empty() ? nullptr : samplers.data();
    e.samplerBindingCount = static_cast<int32_t>(samplers.size());
    e.storageBlockBindings = blocks.empty() ? nullptr : blocks.data();
    e.storageBlockBindingCount = static_cast<int32_t>(blocks.size());
    return e;
}
