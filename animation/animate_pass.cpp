/*
 * Runs the per-frame animation over clip data. ResetTrackValues zeroes the cached uniform values
 * across a list. AnimatePassClips evaluates each active clip's uniform tracks and transform track
 * at clip-local time, and stores each result and time in the track itself. The camera matrix is
 * rebuilt after the loop over all clips, so several camera clips cost one rebuild.
 */
#include "animation/animate_pass.h"

#include "animation/uniform_track.h"
#include "core/clip_activity.h"

void ResetTrackValues(const ClipDataList& list) {
    for (int32_t n = 0; n < list.count; ++n) {
        const ClipData* data = list.entries[n];
        // Null entries are skipped, so a list may contain gaps.
        if (data == nullptr) {
            continue;
        }
        for (int32_t k = 0; k < data->uniformTrackCount; ++k) {
            data->uniformTracks[k].value = 0.0f;
        }
    }
}

void AnimatePassClips(const PassDesc& pass, double ticks, CameraState& camera) {
    bool cameraFresh = false;
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipDesc& clip = pass.clips[c];
        const ClipData* data = clip.clipData;
        // Skipped clips keep their cached values and times from earlier evaluations, unless
        // ResetTrackValues cleared them.
        if (data == nullptr || !IsAnimationActive(clip, ticks)) {
            continue;
        }
        const double local = LocalTicks(clip, ticks);
        for (int32_t k = 0; k < data->uniformTrackCount; ++k) {
            UniformTrack& track = data->uniformTracks[k];
            track.value = EvaluateUniformTrack(&track, local);
            track.localTime = local;
        }
        TransformTrack* transform = data->transformTrack;
        if (transform != nullptr && transform->keyCount > 0) {
            EvaluateTransformTrack(transform, local, camera.sample);
            transform->localTime = local;
            cameraFresh = true;
        }
    }
    if (cameraFresh) {
        RebuildCameraMatrix(camera);
    }
}
