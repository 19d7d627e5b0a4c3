/*
 * Collects the starter namespace's tables, counts and name blobs into one ContentTables value for
 * the engine. The fields are positional and the last two are left null.
 */
#include "content/starter/block_names.h"
#include "content/starter/sampler_names.h"
#include "content/starter/shader_sources.h"
#include "content/starter/tables.h"

ContentTables StarterContent() {
    using namespace starter;
    return ContentTables{
        RenderTargetTable,
        RenderTargetCount,
        StorageBufferTable,
        StorageBufferCount,
        EffectTable,
        EffectCount,
        PassTable,
        PassCount,
        RunOnceSlots,
        ClipDataEntries,
        ClipDataEntryCount,
        ShaderSourceBlob,
        StorageBlockNameBlob,
        SamplerNameBlob,
        nullptr,
        nullptr,
    };
}
