// Direct GL calls (the tool links the system library): declared before the
// engine's header, which declares only what its entry-point table holds.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "tools/player/rebuild_effect.h"

#include "core/content_tables.h"
#include "effects/build_effect.h"

#include <vector>

namespace {

// The reported length counts the terminating null. The extra zeroed byte keeps the buffer
// terminated even when the length is zero.
std::string ShaderLog(uint32_t shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.data();
}

// As ShaderLog, for the program's link log.
std::string ProgramLog(uint32_t program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.data();
}

} // namespace

// index must name an entry of Content.effectTable. Every stage is compiled even after one fails,
// so all stage logs are collected in one pass. Linking is tried only when every stage compiled.
RebuiltEffect RebuildEffect(int32_t index, const char* const sources[EffectStageCount]) {
    EffectDesc& e = *Content.effectTable[index];
    RebuiltEffect result;
    uint32_t shaders[EffectStageCount] = {};
    const uint32_t program = glCreateProgram();
    bool compiled = true;
    for (int32_t s = 0; s < EffectStageCount; ++s) {
        if (sources[s] == nullptr) {
            continue;
        }
        shaders[s] = glCreateShader(EffectStages[s].type);
        glShaderSource(shaders[s], 1, &sources[s], nullptr);
        glCompileShader(shaders[s]);
        GLint status = GL_FALSE;
        glGetShaderiv(shaders[s], GL_COMPILE_STATUS, &status);
        if (status != GL_TRUE) {
            result.stageLogs[s] = ShaderLog(shaders[s]);
            compiled = false;
        }
        glAttachShader(program, shaders[s]);
    }
    if (compiled) {
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        result.linked = status == GL_TRUE;
        if (!result.linked) {
            result.linkLog = ProgramLog(program);
        }
    }
    // The loser of the two programs and its shaders go.
    uint32_t* const dropped = result.linked ? nullptr : shaders;
    // On success the effect's old shaders are deleted and the new ones take their place, zero for
    // a stage without source. On failure the new shaders are deleted and the effect keeps its own.
    for (int32_t s = 0; s < EffectStageCount; ++s) {
        uint32_t& old = e.*EffectStages[s].shader;
        const uint32_t gone = dropped != nullptr ? dropped[s] : old;
        if (gone != 0) {
            glDeleteShader(gone);
        }
        if (result.linked) {
            old = shaders[s];
        }
    }
    // The effect's program is replaced only after a successful link, so a failed edit leaves the
    // show drawing as before.
    if (!result.linked) {
        glDeleteProgram(program);
        return result;
    }
    glDeleteProgram(e.program);
    e.program = program;
    // The bindings are resolved again only after the new program is in place.
    ResolveEffectBindings(&e);
    return result;
}
