#include "app/seek.h"

#include "animation/transform_track.h"
#include "app/frame_range.h"
#include "audio/playback_clock.h"
#include "core/clip_activity.h"
#include "core/content_tables.h"
#include "core/gl_api.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "timeline/render_frame.h"

#include <algorithm>

namespace {

// State keys: 0 the screen and 1.. the render targets (as PassDesc::target
// numbers them), then one per compute pass (the buffers it writes), then the
// camera pose.
int32_t ComputeKey(int32_t pass) {
    return Content.renderTargetCount + 1 + pass;
}
int32_t CameraKey() {
    return Content.renderTargetCount + 1 + Content.passCount;
}
int32_t KeyCount() {
    return CameraKey() + 1;
}

// The key pass p writes; -1 for an animation-only pass or a target the
// table does not have.
int32_t KeyOfPass(int32_t p) {
    const PassDesc& pass = Content.passes[p];
    if (pass.target == ComputeTarget) {
        return ComputeKey(p);
    }
    return pass.target >= 0 && pass.target <= Content.renderTargetCount ? pass.target : -1;
}

// The level iterations the frame renderer makes for a pass: one for the
// screen and compute, every level of a render target, none for anything else.
int32_t LevelIterations(const PassDesc& pass) {
    if (pass.target == ComputeTarget || pass.target == ScreenTarget) {
        return 1;
    }
    if (pass.target < 1 || pass.target > Content.renderTargetCount) {
        return 0;
    }
    return std::min(Content.renderTargets[pass.target - 1].maxLevel + 1, 1000);
}

bool CameraClipActive(const PassDesc& pass, double ticks) {
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipData* data = pass.clips[c].clipData;
        if (data != nullptr && data->transformTrack != nullptr && data->transformTrack->keyCount > 0 &&
            IsAnimationActive(pass.clips[c], ticks)) {
            return true;
        }
    }
    return false;
}

// One frame at `ticks` as RenderFrame walks it, without drawing: steps the
// run-once memory and calls `wrote(key)` for each state key the frame writes.
template <typename Wrote> void DryRunFrame(double ticks, const ClipDesc** memory, Wrote wrote) {
    for (int32_t p = 0; p < Content.passCount; ++p) {
        const PassDesc& pass = Content.passes[p];
        if (CameraClipActive(pass, ticks)) {
            wrote(CameraKey());
        }
        const int32_t key = KeyOfPass(p);
        if (key < 0) {
            continue;
        }
        const int32_t levels = LevelIterations(pass);
        bool written = false;
        for (int32_t j = 0; j < levels; ++j) {
            written = written || (pass.target >= 0 && pass.clearTarget != 0);
            const bool last = j == levels - 1;
            for (int32_t c = 0; c < pass.clipCount; ++c) {
                const ClipDesc& clip = pass.clips[c];
                const EffectDesc* effect = clip.clipData != nullptr ? clip.clipData->effect : nullptr;
                if (effect != nullptr &&
                    IsDrawActive(clip, ticks, (effect->stateFlags & EffectFlags::PrecomputeOnly) != 0) &&
                    ApplyRunOnceRule(memory[p], clip, (effect->stateFlags & EffectFlags::RunOnce) != 0,
                                     last)) {
                    written = true;
                }
            }
        }
        if (written) {
            wrote(key);
        }
    }
}

double TicksOfFrame(int64_t frame, int32_t fps) {
    return TicksOfSample(SampleOfFrame(frame, fps));
}

constexpr int64_t Never = -2;
constexpr int64_t LoadFrame = -1;

// Dry run of a whole run's frames 0 .. frame - 1 from the loaded state.
struct DryRun {
    std::vector<int64_t> lastWrite;       // per key, before `frame`: frame, LoadFrame or Never
    std::vector<int64_t> lastBeforeStart; // per key, before the settle frames
    std::vector<int64_t> cameraFrames;    // frames that evaluate a camera clip, ascending
};

DryRun DryRunTo(const ShowHistory& history, int64_t frame, int32_t fps, int64_t settleFrames) {
    DryRun run;
    run.lastWrite.assign(KeyCount(), Never);
    for (int32_t k = 0; k < KeyCount(); ++k) {
        if (history.loadWrote[k] != 0) {
            run.lastWrite[k] = LoadFrame;
        }
    }
    std::vector<const ClipDesc*> memory = history.loadedMemory;
    const int64_t settleStart = std::max<int64_t>(frame - settleFrames, 0);
    for (int64_t n = 0; n < frame; ++n) {
        if (n == settleStart) {
            run.lastBeforeStart = run.lastWrite;
        }
        DryRunFrame(TicksOfFrame(n, fps), memory.data(), [&](int32_t key) {
            run.lastWrite[key] = n;
            if (key == CameraKey()) {
                run.cameraFrames.push_back(n);
            }
        });
    }
    if (run.lastBeforeStart.empty()) {
        run.lastBeforeStart = run.lastWrite;
    }
    return run;
}

// The frames to render, ascending: each key's last write before the settle
// frames, the camera pose any of those frames holds, and the settle frames.
std::vector<int64_t> FramesOf(const DryRun& run, int64_t frame, int64_t settleFrames) {
    std::vector<int64_t> frames;
    for (int64_t last : run.lastBeforeStart) {
        if (last >= 0) {
            frames.push_back(last);
        }
    }
    const std::vector<int64_t> lastWrites = frames;
    for (int64_t f : lastWrites) {
        // A frame that evaluates no camera clip draws with the pose held from
        // the last one that did.
        auto next = std::upper_bound(run.cameraFrames.begin(), run.cameraFrames.end(), f);
        if (next == run.cameraFrames.begin() || *(next - 1) != f) {
            if (next != run.cameraFrames.begin()) {
                frames.push_back(*(next - 1));
            }
        }
    }
    for (int64_t n = std::max<int64_t>(frame - settleFrames, 0); n < frame; ++n) {
        frames.push_back(n);
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// Zeroes every level of a target that holds no loaded image, as it was built.
void ClearRenderTarget(const RenderTargetDesc& target) {
    if (target.imageStream != nullptr) {
        return;
    }
    static const GLenum Attachments[8] = {
        GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
        GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
    };
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    for (int32_t level = 0; level <= target.maxLevel && level < MaxLevels; ++level) {
        if (target.framebuffers[level] == 0) {
            continue;
        }
        Gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffers[level]);
        Gl.glDrawBuffers(target.textureCount, Attachments);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Puts back what loading left in every key playback changed that no frame
// before the sought one writes: zeroed targets, then, when loading wrote one
// of them, the precomputation frame with the run-once memory of process
// start, so that its run-once clips draw again. The whole frame: its passes
// read what the passes before them drew.
bool ReloadState(const ShowHistory& history, const DryRun& run) {
    bool precompute = false;
    for (int32_t k = 0; k < KeyCount(); ++k) {
        if (history.changed[k] == 0 || run.lastWrite[k] >= 0) {
            continue;
        }
        precompute = precompute || history.loadWrote[k] != 0;
        if (k >= 1 && k <= Content.renderTargetCount) {
            ClearRenderTarget(Content.renderTargets[k - 1]);
        }
    }
    if (precompute) {
        SetPrecomputationClock();
        std::fill(Content.runOnceMemory, Content.runOnceMemory + Content.passCount, nullptr);
        RenderFrame();
        RefreshGeneratedMipmaps();
    }
    return precompute;
}

// The run-once memory a whole run holds at the start of each of `frames`
// (ascending), and at the start of `frame`.
std::vector<std::vector<const ClipDesc*>>
MemoryAt(const ShowHistory& history, const std::vector<int64_t>& frames, int64_t frame, int32_t fps) {
    std::vector<std::vector<const ClipDesc*>> at;
    std::vector<const ClipDesc*> memory = history.loadedMemory;
    size_t next = 0;
    for (int64_t n = 0; n <= frame; ++n) {
        while (next < frames.size() && frames[next] == n) {
            at.push_back(memory);
            ++next;
        }
        if (n == frame) {
            at.push_back(memory);
            break;
        }
        DryRunFrame(TicksOfFrame(n, fps), memory.data(), [](int32_t) {});
    }
    return at;
}

} // namespace

void SetClockToFrame(int64_t frame, int32_t fps) {
    PlaybackClock.previousSeconds = frame > 0 ? static_cast<double>(SampleOfFrame(frame - 1, fps)) /
                                                    static_cast<double>(SoundtrackSampleRate)
                                              : 0.0;
    UpdatePlaybackClock(SampleOfFrame(frame, fps));
    PlaybackClock.frameCounter = static_cast<uint32_t>(frame % FrameCounterModulus);
}

ShowHistory StartShowHistory() {
    ShowHistory history;
    history.loadedMemory.assign(Content.runOnceMemory, Content.runOnceMemory + Content.passCount);
    history.loadWrote.assign(KeyCount(), 0);
    history.changed.assign(KeyCount(), 0);
    // The precomputation frame's writes, from the memory it started with.
    std::vector<const ClipDesc*> memory(Content.passCount, nullptr);
    DryRunFrame(-1.0, memory.data(), [&](int32_t key) { history.loadWrote[key] = 1; });
    return history;
}

void NoteFrameWrites(ShowHistory* history, double ticks) {
    std::vector<const ClipDesc*> memory(Content.runOnceMemory, Content.runOnceMemory + Content.passCount);
    DryRunFrame(ticks, memory.data(), [&](int32_t key) { history->changed[key] = 1; });
}

std::vector<int64_t> SeekFrames(const ShowHistory& history, int64_t frame, int32_t fps,
                                int64_t settleFrames) {
    return FramesOf(DryRunTo(history, frame, fps, settleFrames), frame, settleFrames);
}

int32_t CameraStateKey() {
    return CameraKey();
}

std::vector<int32_t> StateToReload(const ShowHistory& history, int64_t frame, int32_t fps) {
    const DryRun run = DryRunTo(history, frame, fps, SettleFrames);
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < KeyCount(); ++k) {
        if (history.changed[k] != 0 && run.lastWrite[k] < 0 && history.loadWrote[k] != 0) {
            keys.push_back(k);
        }
    }
    return keys;
}

void MarkAsLoaded(ShowHistory* history, int32_t key) {
    history->changed[key] = 0;
}

bool PlaybackMayWrite(int32_t key) {
    for (int32_t p = 0; p < Content.passCount; ++p) {
        const PassDesc& pass = Content.passes[p];
        if (KeyOfPass(p) != key) {
            continue;
        }
        if (pass.clearTarget != 0) {
            return true;
        }
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipData* data = pass.clips[c].clipData;
            if (data != nullptr && data->effect != nullptr &&
                (data->effect->stateFlags & EffectFlags::PrecomputeOnly) == 0) {
                return true;
            }
        }
    }
    return false;
}

SeekResult SeekToFrame(ShowHistory* history, int64_t frame, int32_t fps, int64_t settleFrames) {
    const DryRun run = DryRunTo(*history, frame, fps, settleFrames);
    const std::vector<int64_t> frames = FramesOf(run, frame, settleFrames);
    const std::vector<std::vector<const ClipDesc*>> memory = MemoryAt(*history, frames, frame, fps);
    SeekResult result{0, ReloadState(*history, run)};
    for (size_t i = 0; i < frames.size(); ++i) {
        std::copy(memory[i].begin(), memory[i].end(), Content.runOnceMemory);
        SetClockToFrame(frames[i], fps);
        RenderFrame();
        ++result.framesRendered;
    }
    std::copy(memory.back().begin(), memory.back().end(), Content.runOnceMemory);
    for (int32_t k = 0; k < KeyCount(); ++k) {
        history->changed[k] = run.lastWrite[k] >= 0 ? 1 : 0;
    }
    if (frame > 0) {
        SetClockToFrame(frame - 1, fps);
        PlaybackClock.frameCounter = static_cast<uint32_t>(frame % FrameCounterModulus);
    } else {
        ResetClockForPlayback();
    }
    return result;
}
