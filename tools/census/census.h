#pragma once
// The census of a content: what its tables hold, counted the way an author
// compares them with the show's plan. No GL; it reads the tables and the
// headers of the packed streams.

#include "core/content_tables.h"

#include <cstdint>
#include <string>

struct ContentCensus {
    // Render targets by group.
    int32_t renderTargets;
    int32_t relativeTargets; // follow the render size
    int32_t fixedTargets;    // fixed size, no image
    int32_t loadedTargets;   // with an initial image
    // Storage buffers.
    int32_t storageBuffers;
    int32_t buffersWithData;
    int64_t bufferBytes;
    // Effects by stage set, and the distinct sources they use.
    int32_t effects;
    int32_t drawEffects;    // vertex and fragment stages
    int32_t computeEffects; // a compute stage only
    int32_t distinctVertexSources;
    int32_t distinctFragmentSources;
    int32_t distinctComputeSources;
    int32_t shaderSources; // sources in the blob
    int64_t shaderSourceBytes;
    // Passes by kind.
    int32_t passes;
    int32_t animationOnlyPasses;
    int32_t computePasses;
    int32_t screenPasses;
    int32_t renderTargetPasses;
    int32_t distinctPassTargets;
    int32_t clearingPasses;
    int32_t clips;
    // Clip data and tracks.
    int32_t clipData;
    int32_t referencedClipData;
    int32_t uniformTracks;
    int32_t clipDataWithUniformTracks;
    int32_t transformTracks;
    // Names and bindings.
    int32_t samplerNames;
    int32_t storageBlockNames;
    int32_t samplerBindings;
    int32_t storageBlockBindings;
    int32_t uniformBindings;
    int32_t imageBindings;
    // Packed streams, the soundtrack included.
    int32_t streams;
    int64_t packedBytes;
    int64_t decodedBytes;
    int64_t decodedTextureBytes;
    int64_t largestAllocation; // the largest decoded stream
};

// Counts everything in `content`.
ContentCensus TakeCensus(const ContentTables& content);

// The census as "name: value" lines, one per field, in field order.
std::string FormatCensus(const ContentCensus& census);
