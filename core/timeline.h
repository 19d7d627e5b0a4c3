#pragma once
// The timeline as data: passes in processing order, each with clips active
// over half-open tick ranges; a clip points at what it runs (ClipData).

#include <cstddef>
#include <cstdint>

struct EffectDesc;
struct UniformTrack;
struct TransformTrack;

struct ClipData {
    EffectDesc* effect; // null for an animation-only clip
    uint8_t reserved0[8];
    UniformTrack* uniformTracks;
    int32_t uniformTrackCount;
    uint8_t reserved1[4];
    const int32_t* trackRemap; // effect remap index -> index into uniformTracks
    int32_t trackRemapCount;
    uint8_t reserved2[4];
    TransformTrack* transformTrack; // or null
};

struct ClipDesc {
    int32_t startTick;
    int32_t durationTicks; // covers startTick <= t < startTick + durationTicks
    uint8_t reserved[8];
    ClipData* clipData; // null makes the clip inert
};

// Values of PassDesc::target besides render-target index + 1.
inline constexpr int32_t AnimationOnlyTarget = -1;
inline constexpr int32_t ComputeTarget = -2;
inline constexpr int32_t ScreenTarget = 0;

struct PassDesc {
    int32_t target;      // -1 animation only, -2 compute, 0 screen, 1.. render target index + 1
    int32_t clearTarget; // non-zero: clear colour and depth at every level iteration
    ClipDesc* clips;
    int32_t clipCount;
    uint8_t reserved[4];
};

// ClipDataList: every ClipData of the content, for the per-frame track reset.
struct ClipDataList {
    ClipData* const* entries; // null entries are skipped
    int32_t count;
};

static_assert(sizeof(ClipData) == 56);
static_assert(offsetof(ClipData, effect) == 0);
static_assert(offsetof(ClipData, uniformTracks) == 16);
static_assert(offsetof(ClipData, uniformTrackCount) == 24);
static_assert(offsetof(ClipData, trackRemap) == 32);
static_assert(offsetof(ClipData, trackRemapCount) == 40);
static_assert(offsetof(ClipData, transformTrack) == 48);

static_assert(sizeof(ClipDesc) == 24);
static_assert(offsetof(ClipDesc, startTick) == 0);
static_assert(offsetof(ClipDesc, durationTicks) == 4);
static_assert(offsetof(ClipDesc, clipData) == 16);

static_assert(sizeof(PassDesc) == 24);
static_assert(offsetof(PassDesc, target) == 0);
static_assert(offsetof(PassDesc, clearTarget) == 4);
static_assert(offsetof(PassDesc, clips) == 8);
static_assert(offsetof(PassDesc, clipCount) == 16);
