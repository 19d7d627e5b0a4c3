#pragma once
// ContentTables: everything the engine knows about the content it plays. The
// engine walks these tables; `intro` links the demo's content, tests link
// small fixture contents that provide the same record.

#include <cstdint>

struct RenderTargetDesc;
struct StorageBufferDesc;
struct EffectDesc;
struct PassDesc;
struct ClipData;
struct ClipDesc;

struct ContentTables {
    RenderTargetDesc* renderTargets;
    int32_t renderTargetCount;
    StorageBufferDesc* storageBuffers;
    int32_t storageBufferCount;
    EffectDesc* const* effectTable; // build order
    int32_t effectCount;
    PassDesc* passes;
    int32_t passCount;
    const ClipDesc** runOnceMemory; // one slot per pass, all null at start
    ClipData* const* clipDataList;
    int32_t clipDataCount;
    const char* shaderSourceBlob;
    const char* storageBlockNameBlob;
    const char* samplerNameBlob;
    const uint8_t* soundtrackStream;
    const uint32_t* soundtrackPackedSize;
};

// The content linked into this program. Not const: tests point it at their
// own fixture tables.
extern ContentTables Content;
