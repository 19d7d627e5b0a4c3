/*
 * Builds an effect's GL program from source offsets into the content's shader blob. It then
 * resolves every uniform location and storage-block binding point the frame renderer needs,
 * writing them back into the EffectDesc. BuildEffect creates shaders per stage, then links the
 * program and makes it current. It runs ResolveEffectBindings and shows the warm-up loading
 * frames, then unbinds the program. ResolveEffectBindings must run after the link, since locations
 * and block indices only exist on a linked program.
 */
#include "effects/build_effect.h"

#include "core/content_tables.h"
#include "core/gl_api.h"
#include "effects/effect.h"
#include "effects/effect_stages.h"

namespace {

int32_t NamedLocation(uint32_t program, const char* name) {
    return name != nullptr ? Gl.glGetUniformLocation(program, name) : -1;
}

// A negative offset means no name; otherwise the name starts at that offset in the sampler-name
// blob.
int32_t SamplerLocation(uint32_t program, int32_t nameOffset) {
    return nameOffset >= 0 ? Gl.glGetUniformLocation(program, Content.samplerNameBlob + nameOffset) : -1;
}

} // namespace

// Maps build progress onto 0.125 to 0.8. For example, index 0 of 10 gives 0.125 and index 5 gives
// 0.4625.
float EffectLoadingProgress(int32_t index, int32_t count) {
    return 0.125f + static_cast<float>(index) / static_cast<float>(count) * 0.675f;
}

void ResolveEffectBindings(EffectDesc* effect) {
    EffectDesc& e = *effect;
    for (int32_t i = 0; i < e.uniformBindingCount; ++i) {
        UniformBinding& b = e.uniformBindings[i];
        b.uniformLocation = NamedLocation(e.program, b.uniformName);
        b.aliasLocation = NamedLocation(e.program, b.aliasName);
    }
    for (int32_t i = 0; i < e.samplerBindingCount; ++i) {
        SamplerBinding& b = e.samplerBindings[i];
        b.samplerLocation = SamplerLocation(e.program, b.nameOffset);
        if (b.samplerLocation < 0) {
            // The alternate name is tried only when the first one is absent or not found in the
            // linked program.
            b.samplerLocation = SamplerLocation(e.program, b.alternateNameOffset);
        }
    }
    // Binding points are dense over the blocks the linked program really has;
    // a block it lacks is disabled and takes no point.
    int32_t bindingPoint = 0;
    for (int32_t i = 0; i < e.storageBlockBindingCount; ++i) {
        StorageBlockBinding& b = e.storageBlockBindings[i];
        if (b.nameOffset >= 0) {
            b.blockIndex = Gl.glGetProgramResourceIndex(e.program, GL_SHADER_STORAGE_BLOCK,
                                                        Content.storageBlockNameBlob + b.nameOffset);
            // GL_INVALID_INDEX means the linked program has no active block of that name.
            if (b.blockIndex != GL_INVALID_INDEX) {
                b.bindingPoint = bindingPoint;
                Gl.glShaderStorageBlockBinding(e.program, b.blockIndex, static_cast<GLuint>(bindingPoint));
                ++bindingPoint;
                continue;
            }
        }
        // Disables the block; BindResources skips any binding whose storageBuffer is -1.
        b.storageBuffer = -1;
    }
    e.cameraMatrixLocation = Gl.glGetUniformLocation(e.program, "uCameraMatrix4x4");
    e.tcLocation = Gl.glGetUniformLocation(e.program, "tc");
    e.deltaTimeLocation = Gl.glGetUniformLocation(e.program, "deltaTime");
    e.resolutionLocation = Gl.glGetUniformLocation(e.program, "resolution");
    e.frameNumberLocation = Gl.glGetUniformLocation(e.program, "frameNumber");
    e.mipMapLevelLocation = Gl.glGetUniformLocation(e.program, "mipMapLevel");
    e.iterationLocation = Gl.glGetUniformLocation(e.program, "iteration");
}

bool BuildEffect(int32_t index, LoadingFrames showFrames) {
    EffectDesc& e = *Content.effectTable[index];
    e.program = Gl.glCreateProgram();
    bool anyStage = false;
    for (const EffectStage& stage : EffectStages) {
        const int32_t offset = e.*stage.source;
        // An offset of 0 or less means the stage has no source. Its shader name is set to 0, so
        // source text cannot begin at blob offset 0.
        if (offset <= 0) {
            e.*stage.shader = 0;
            continue;
        }
        const char* source = Content.shaderSourceBlob + offset;
        const GLuint shader = Gl.glCreateShader(stage.type);
        e.*stage.shader = shader;
        Gl.glShaderSource(shader, 1, &source, nullptr);
        Gl.glCompileShader(shader);
        Gl.glAttachShader(e.program, shader);
        anyStage = true;
    }
    // With no stage at all, it returns false without linking or showing frames, so the caller sees
    // no stop request.
    if (!anyStage) {
        return false;
    }
    Gl.glLinkProgram(e.program);
    Gl.glUseProgram(e.program);
    ResolveEffectBindings(&e);

    // Shows four frames, each also drawing once with the new program, and passes on the stop
    // request they report.
    const bool stop = showFrames(EffectLoadingProgress(index, Content.effectCount), e.program, 4);
    Gl.glUseProgram(0);
    return stop;
}
