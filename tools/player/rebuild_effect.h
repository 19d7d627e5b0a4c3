#pragma once
// Rebuilding one effect's program from new stage sources while the show runs,
// for authoring tools: the old program stays until the new one links.

#include "effects/effect_stages.h"

#include <cstdint>
#include <string>

struct RebuiltEffect {
    bool linked = false;
    std::string stageLogs[EffectStageCount]; // the compiler's messages per stage
    std::string linkLog;
};

// Compiles effect `index`'s stages from `sources` (one per stage in
// EffectStages' order; null where the effect has no such stage) and links
// them. On success the new shaders and program replace the old ones and the
// bindings are resolved again; otherwise nothing changes.
RebuiltEffect RebuildEffect(int32_t index, const char* const sources[EffectStageCount]);
