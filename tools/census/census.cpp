/*
 * TakeCensus walks the content tables once, in a fixed order: render targets, storage buffers, the
 * soundtrack stream, effects, the shader source blob, passes with their clips, the clip data list,
 * then the two name blobs. Each step adds to one zero-initialised ContentCensus. Every packed
 * stream goes through AddStream, which reads the stated size from the stream's header. Sets of ids
 * and pointers turn repeated uses into distinct counts. FormatCensus only renders a finished
 * census and needs nothing else.
 */
#include "tools/census/census.h"

#include "animation/uniform_track.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// The unpacked size an LZMA alone header states (bytes 5 to 12).
int64_t DecodedSize(const uint8_t* stream) {
    // memcpy rather than a pointer cast, because offset 5 is not aligned for a uint64_t. The eight
    // bytes are taken in the host's byte order.
    uint64_t size = 0;
    std::memcpy(&size, stream + 5, sizeof size);
    return static_cast<int64_t>(size);
}

// Strings of a blob that starts with a NUL and ends at `end` or at two NULs.
int32_t CountBlobStrings(const char* blob, int64_t* bytes = nullptr) {
    // A null blob counts as zero strings and leaves `*bytes` untouched.
    if (blob == nullptr) {
        return 0;
    }
    int32_t count = 0;
    // Skips the leading NUL. Each string moves `p` past its own terminator, and the loop stops at
    // the empty string the second NUL makes. For "\0ab\0c\0\0", "ab" takes p from 1 to 4 and "c"
    // takes it to 6, so the count is 2.
    const char* p = blob + 1;
    while (*p != '\0') {
        p += std::strlen(p) + 1;
        ++count;
    }
    // The byte count takes in the leading NUL and every terminator but leaves out the final NUL,
    // so it is 6 in the example above.
    if (bytes != nullptr) {
        *bytes = p - blob;
    }
    return count;
}

// A stream counts only when both its data and its packed-size slot are present. A missing one adds
// nothing to any stream total.
void AddStream(ContentCensus& c, const uint8_t* stream, const uint32_t* packedSize, bool texture) {
    if (stream == nullptr || packedSize == nullptr) {
        return;
    }
    const int64_t decoded = DecodedSize(stream);
    ++c.streams;
    c.packedBytes += *packedSize;
    c.decodedBytes += decoded;
    if (texture) {
        c.decodedTextureBytes += decoded;
    }
    // The largest single decoded stream, textures and buffers alike.
    c.largestAllocation = std::max(c.largestAllocation, decoded);
}

} // namespace

ContentCensus TakeCensus(const ContentTables& content) {
    // Value-initialised, so every counter starts at zero and the loops below only add.
    ContentCensus c{};
    c.renderTargets = content.renderTargetCount;
    for (int32_t i = 0; i < content.renderTargetCount; ++i) {
        const RenderTargetDesc& t = content.renderTargets[i];
        // An image stream takes precedence. A target with an image counts as loaded even if a
        // dimension is zero. Otherwise a zero width or a zero height alone makes it
        // render-relative.
        if (t.imageStream != nullptr) {
            ++c.loadedTargets;
        } else if (t.width == 0 || t.height == 0) {
            ++c.relativeTargets;
        } else {
            ++c.fixedTargets;
        }
        AddStream(c, t.imageStream, t.packedSizeRef, true);
    }
    c.storageBuffers = content.storageBufferCount;
    for (int32_t i = 0; i < content.storageBufferCount; ++i) {
        const StorageBufferDesc& b = content.storageBuffers[i];
        c.bufferBytes += b.size;
        if (b.dataStream != nullptr) {
            ++c.buffersWithData;
        }
        AddStream(c, b.dataStream, b.packedSizeRef, false);
    }
    AddStream(c, content.soundtrackStream, content.soundtrackPackedSize, false);

    std::set<int32_t> vertexSources, fragmentSources, computeSources;
    c.effects = content.effectCount;
    for (int32_t i = 0; i < content.effectCount; ++i) {
        // A compute source takes precedence. An effect with both compute and draw stages counts as
        // compute only. One with neither stage set counts in neither group but still counts in
        // `effects`.
        const EffectDesc& e = *content.effectTable[i];
        if (e.computeSource > 0) {
            ++c.computeEffects;
            computeSources.insert(e.computeSource);
        } else if (e.vertexSource > 0 && e.fragmentSource > 0) {
            ++c.drawEffects;
        }
        // These run whatever the group above was, so a compute effect's vertex or fragment source
        // still joins the distinct sets. Ids of 0 or below mean no stage.
        if (e.vertexSource > 0) {
            vertexSources.insert(e.vertexSource);
        }
        if (e.fragmentSource > 0) {
            fragmentSources.insert(e.fragmentSource);
        }
        c.samplerBindings += e.samplerBindingCount;
        c.storageBlockBindings += e.storageBlockBindingCount;
        c.uniformBindings += e.uniformBindingCount;
        c.imageBindings += e.imageBindingCount;
    }
    c.distinctVertexSources = static_cast<int32_t>(vertexSources.size());
    c.distinctFragmentSources = static_cast<int32_t>(fragmentSources.size());
    c.distinctComputeSources = static_cast<int32_t>(computeSources.size());
    c.shaderSources = CountBlobStrings(content.shaderSourceBlob, &c.shaderSourceBytes);

    std::set<int32_t> targets;
    std::set<const ClipData*> referenced;
    c.passes = content.passCount;
    for (int32_t p = 0; p < content.passCount; ++p) {
        const PassDesc& pass = content.passes[p];
        // The three special target values are tested first. Any other value counts as a
        // render-target index, and its distinct values are collected.
        if (pass.target == AnimationOnlyTarget) {
            ++c.animationOnlyPasses;
        } else if (pass.target == ComputeTarget) {
            ++c.computePasses;
        } else if (pass.target == ScreenTarget) {
            ++c.screenPasses;
        } else {
            ++c.renderTargetPasses;
            targets.insert(pass.target);
        }
        // A clear is counted only for a non-negative target value.
        if (pass.clearTarget != 0 && pass.target >= 0) {
            ++c.clearingPasses;
        }
        c.clips += pass.clipCount;
        for (int32_t k = 0; k < pass.clipCount; ++k) {
            if (pass.clips[k].clipData != nullptr) {
                // Clip data is matched by pointer identity. Null clip data is not recorded.
                referenced.insert(pass.clips[k].clipData);
            }
        }
    }
    c.distinctPassTargets = static_cast<int32_t>(targets.size());

    c.clipData = content.clipDataCount;
    for (int32_t i = 0; i < content.clipDataCount; ++i) {
        const ClipData* data = content.clipDataList[i];
        // Null entries are still counted in `clipData` above but in nothing else.
        if (data == nullptr) {
            continue;
        }
        // A list entry counts as referenced when any clip of any pass points at it. The same
        // pointer listed twice counts twice.
        if (referenced.count(data) != 0) {
            ++c.referencedClipData;
        }
        c.uniformTracks += data->uniformTrackCount;
        if (data->uniformTrackCount > 0) {
            ++c.clipDataWithUniformTracks;
        }
        if (data->transformTrack != nullptr) {
            ++c.transformTracks;
        }
    }
    c.samplerNames = CountBlobStrings(content.samplerNameBlob);
    c.storageBlockNames = CountBlobStrings(content.storageBlockNameBlob);
    return c;
}

std::string FormatCensus(const ContentCensus& c) {
    struct Line {
        const char* name;
        int64_t value;
    };
    // Each int32_t field widens to int64_t here. This array's order is the output's order, one
    // "name: value" line each, e.g. "render targets: 3".
    const Line lines[] = {
        {"render targets", c.renderTargets},
        {"  render-relative", c.relativeTargets},
        {"  fixed size", c.fixedTargets},
        {"  loaded", c.loadedTargets},
        {"storage buffers", c.storageBuffers},
        {"  with data", c.buffersWithData},
        {"  bytes", c.bufferBytes},
        {"effects", c.effects},
        {"  vertex and fragment", c.drawEffects},
        {"  compute only", c.computeEffects},
        {"  distinct vertex sources", c.distinctVertexSources},
        {"  distinct fragment sources", c.distinctFragmentSources},
        {"  distinct compute sources", c.distinctComputeSources},
        {"shader sources", c.shaderSources},
        {"  blob bytes", c.shaderSourceBytes},
        {"passes", c.passes},
        {"  animation only", c.animationOnlyPasses},
        {"  compute", c.computePasses},
        {"  screen", c.screenPasses},
        {"  render target", c.renderTargetPasses},
        {"  distinct render targets", c.distinctPassTargets},
        {"  clearing", c.clearingPasses},
        {"clips", c.clips},
        {"clip data", c.clipData},
        {"  referenced by clips", c.referencedClipData},
        {"uniform tracks", c.uniformTracks},
        {"  in clip data", c.clipDataWithUniformTracks},
        {"transform tracks", c.transformTracks},
        {"sampler names", c.samplerNames},
        {"storage block names", c.storageBlockNames},
        {"sampler bindings", c.samplerBindings},
        {"storage block bindings", c.storageBlockBindings},
        {"uniform bindings", c.uniformBindings},
        {"image bindings", c.imageBindings},
        {"streams", c.streams},
        {"  packed bytes", c.packedBytes},
        {"  decoded bytes", c.decodedBytes},
        {"  decoded texture bytes", c.decodedTextureBytes},
        {"largest allocation", c.largestAllocation},
    };
    std::string out;
    for (const Line& line : lines) {
        out += std::string(line.name) + ": " + std::to_string(line.value) + "\n";
    }
    return out;
}
