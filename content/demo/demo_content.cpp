/*
 * Gathers the demo's render target, storage buffer, effect, pass, clip and run-once tables and its
 * shader and name blobs into one ContentTables, leaving its last two fields null.
 */
#include "content/demo/block_names.h"
#include "content/demo/sampler_names.h"
#include "content/demo/shader_sources.h"
#include "content/demo/tables.h"

ContentTables DemoContent() {
    using namespace demo;
    // The entries are positional, so each must stay in the order of ContentTables' fields; the
    // effect entry passes the pointers to Effects in build order.
    return ContentTables{
        RenderTargetTable,
        RenderTargetCount,
        StorageBufferTable,
        StorageBufferCount,
        EffectTable.data(),
        EffectCount,
        PassTable,
        PassCount,
        RunOnceSlots,
        ClipDataEntries.data(),
        ClipDataCount,
        ShaderSourceBlob,
        StorageBlockNameBlob,
        SamplerNameBlob,
        nullptr,
        nullptr,
    };
}
