#pragma once
// The shader stages of an effect: their GL type, the record's shader name and
// its source offset in the shader source blob, in the order stages are
// created and attached.

#include "core/gl_api.h"
#include "effects/effect.h"

struct EffectStage {
    GLenum type;
    uint32_t EffectDesc::*shader;
    int32_t EffectDesc::*source;
};

inline constexpr int32_t EffectStageCount = 6;

inline constexpr EffectStage EffectStages[EffectStageCount] = {
    {GL_VERTEX_SHADER, &EffectDesc::vertexShader, &EffectDesc::vertexSource},
    {GL_TESS_CONTROL_SHADER, &EffectDesc::tessControlShader, &EffectDesc::tessControlSource},
    {GL_TESS_EVALUATION_SHADER, &EffectDesc::tessEvaluationShader, &EffectDesc::tessEvaluationSource},
    {GL_GEOMETRY_SHADER, &EffectDesc::geometryShader, &EffectDesc::geometrySource},
    {GL_FRAGMENT_SHADER, &EffectDesc::fragmentShader, &EffectDesc::fragmentSource},
    {GL_COMPUTE_SHADER, &EffectDesc::computeShader, &EffectDesc::computeSource},
};
