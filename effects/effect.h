/*
 * Lays out the effect record and its four binding tables with sizes and offsets fixed by the
 * static_asserts at the end, so the content tables must match byte for byte. Each binding pairs
 * content-supplied inputs (a track, names or name offsets, resource indices) with a location or
 * block index that is written at build time. A negative location means the program has no such
 * input, and ApplyEffect skips it.
 */
#pragma once
// EffectDesc: one shader program with its render state, draw or dispatch
// parameters and the binding tables that connect shader inputs to engine
// resources. The build writes GL names and resolved locations back into the
// same record, which the frame renderer then reads.

#include <cstddef>
#include <cstdint>

struct UniformTrack;

// stateFlags bits
namespace EffectFlags {
// RunOnce and PrecomputeOnly decide whether a clip draws at all. The remaining bits are render
// state that ApplyRenderState applies on every draw.
inline constexpr uint32_t RunOnce = 0x1;
inline constexpr uint32_t Blend = 0x2;
inline constexpr uint32_t DepthTest = 0x4;
inline constexpr uint32_t DepthWrite = 0x8;
inline constexpr uint32_t WriteRed = 0x10;
inline constexpr uint32_t WriteGreen = 0x20;
inline constexpr uint32_t WriteBlue = 0x40;
inline constexpr uint32_t WriteAlpha = 0x80;
inline constexpr uint32_t CullFace = 0x100;
inline constexpr uint32_t PrecomputeOnly = 0x200;
} // namespace EffectFlags

// remapIndex picks a clip's track through ClipData::trackRemap, and defaultTrack is used when that
// lookup fails. A null name resolves to location -1.
struct UniformBinding {
    UniformTrack* defaultTrack;
    int32_t remapIndex;
    uint32_t reserved;
    const char* uniformName;
    const char* aliasName;
    int32_t uniformLocation;
    int32_t aliasLocation;
};

// nameOffset and alternateNameOffset index the sampler-name blob, with a negative value meaning
// none. renderTarget and textureIndex pick the texture; an out-of-range value makes BindResources
// skip the binding.
struct SamplerBinding {
    int32_t renderTarget;
    int32_t textureIndex;
    int32_t nameOffset;
    int32_t alternateNameOffset;
    int32_t samplerLocation;
};

// renderTarget indexes Content.renderTargets and textureIndex a texture within it. BindResources
// skips the binding when either is out of range or imageLocation is negative.
struct ImageBinding {
    int32_t renderTarget;
    int32_t textureIndex;
    int32_t nameOffset;
    int32_t alternateNameOffset;
    int32_t imageLocation;
};

// storageBuffer indexes Content.storageBuffers and is set to -1 when the program lacks the block.
// blockIndex and bindingPoint are written by ResolveEffectBindings.
struct StorageBlockBinding {
    int32_t storageBuffer;
    int32_t nameOffset;
    uint32_t blockIndex;
    int32_t bindingPoint;
};

// Shader and program names are filled by BuildEffect; a stage without source keeps shader name 0,
// and a compute pass dispatches only when computeShader is non-zero.
struct EffectDesc {
    uint32_t vertexShader;
    uint32_t tessControlShader;
    uint32_t tessEvaluationShader;
    uint32_t geometryShader;
    uint32_t fragmentShader;
    uint32_t computeShader;
    uint32_t program;
    uint32_t stateFlags;
    uint32_t workGroupsX;
    uint32_t workGroupsY;
    uint32_t workGroupsZ;
    // A value of -1 draws 3 vertices as GL_TRIANGLES; otherwise it is the GL primitive mode and
    // vertexCount is the vertex count.
    int32_t primitiveMode;
    int32_t vertexCount;
    int32_t patchVertices;
    int32_t iterationCount;
    // Greater than 0 draws instanced with this many instances; otherwise a single non-instanced
    // draw is made.
    int32_t instanceCount;
    uint32_t blendEquation;
    uint32_t blendSrcFactor;
    uint32_t blendDstFactor;
    uint32_t depthFunc;
    // Byte offsets into the shader source blob, one per stage in stage order; 0 or less means the
    // stage is absent.
    int32_t vertexSource;
    int32_t tessControlSource;
    int32_t tessEvaluationSource;
    int32_t geometrySource;
    int32_t fragmentSource;
    int32_t computeSource;
    UniformBinding* uniformBindings;
    int32_t uniformBindingCount;
    uint32_t reserved;
    SamplerBinding* samplerBindings;
    ImageBinding* imageBindings;
    StorageBlockBinding* storageBlockBindings;
    int32_t samplerBindingCount;
    int32_t imageBindingCount;
    int32_t storageBlockBindingCount;
    // Locations of the standard uniforms, each -1 when the program lacks it, filled by
    // ResolveEffectBindings and read by UploadStandardUniforms.
    int32_t cameraMatrixLocation;
    int32_t tcLocation;
    int32_t deltaTimeLocation;
    int32_t resolutionLocation;
    int32_t frameNumberLocation;
    int32_t mipMapLevelLocation;
    int32_t iterationLocation;
};

static_assert(sizeof(UniformBinding) == 40);
static_assert(offsetof(UniformBinding, remapIndex) == 8 && offsetof(UniformBinding, uniformName) == 16);
static_assert(offsetof(UniformBinding, aliasName) == 24 && offsetof(UniformBinding, uniformLocation) == 32);
static_assert(offsetof(UniformBinding, aliasLocation) == 36);
static_assert(sizeof(SamplerBinding) == 20 && offsetof(SamplerBinding, samplerLocation) == 16);
static_assert(sizeof(ImageBinding) == 20 && offsetof(ImageBinding, imageLocation) == 16);
static_assert(sizeof(StorageBlockBinding) == 16 && offsetof(StorageBlockBinding, bindingPoint) == 12);
// Any field that is added, removed or resized shifts these offsets, so the content tables and
// these asserts must change together.
static_assert(sizeof(EffectDesc) == 184);
static_assert(offsetof(EffectDesc, program) == 24 && offsetof(EffectDesc, stateFlags) == 28);
static_assert(offsetof(EffectDesc, primitiveMode) == 44 && offsetof(EffectDesc, instanceCount) == 60);
static_assert(offsetof(EffectDesc, depthFunc) == 76 && offsetof(EffectDesc, vertexSource) == 80);
static_assert(offsetof(EffectDesc, computeSource) == 100 && offsetof(EffectDesc, uniformBindings) == 104);
static_assert(offsetof(EffectDesc, uniformBindingCount) == 112 &&
              offsetof(EffectDesc, samplerBindings) == 120);
static_assert(offsetof(EffectDesc, imageBindings) == 128 &&
              offsetof(EffectDesc, storageBlockBindings) == 136);
static_assert(offsetof(EffectDesc, samplerBindingCount) == 144);
static_assert(offsetof(EffectDesc, storageBlockBindingCount) == 152);
static_assert(offsetof(EffectDesc, cameraMatrixLocation) == 156 &&
              offsetof(EffectDesc, iterationLocation) == 180);
