#pragma once
// Seeking a run at a fixed frame rate without rendering every earlier frame.
//
// Besides its tick a frame depends on: the previous frame's final picture,
// the frame counter (the jitter's parity), every target, buffer and camera
// pose that keeps what was last written into it while its clips are idle,
// and the run-once memory. A dry run of the timeline (no GL) finds, for each
// of these, the last frame before the sought one that wrote it; the seek
// renders only those frames, in order, each with the clock and run-once
// memory a whole run gives it, then the settle frames just before the sought
// one. What the seek leaves equals what a whole run from tick 0 leaves.

#include <cstdint>
#include <vector>

struct ClipDesc;

// What playback has done to the state loading left. `capture` seeks once
// from the loaded state; the player keeps one across seeks and frames.
struct ShowHistory {
    std::vector<const ClipDesc*> loadedMemory; // the run-once memory as loading left it
    std::vector<uint8_t> loadWrote;            // per state key: the precomputation frame wrote it
    std::vector<uint8_t> changed;              // per state key: written by a playback frame since
};

// Frames rendered just before the sought one whatever they write. A target
// written every frame has its last write before them, the frame before
// that, so the previous picture and what a pass reads of the frame before
// (the dazzle counts) are rebuilt with one; more change no pixel of either
// show (measured up to six).
inline constexpr int64_t SettleFrames = 1;

// Records the state loading left. Called right after LoadContent.
ShowHistory StartShowHistory();

// Marks what a playback frame at `ticks` writes; called just before its
// RenderFrame, with the run-once memory that frame starts with.
void NoteFrameWrites(ShowHistory* history, double ticks);

// The frames a seek to `frame` renders, in order, before the sought one.
std::vector<int64_t> SeekFrames(const ShowHistory& history, int64_t frame, int32_t fps,
                                int64_t settleFrames = SettleFrames);

// State keys name what a seek rebuilds: 0 the screen and 1.. the render
// targets (render-target index + 1), then the compute passes' buffers and
// the camera pose.
int32_t CameraStateKey();

// The keys a seek to `frame` puts back as loading left them: playback
// changed them and no frame before `frame` writes them. A caller that kept
// a copy of one may put it back itself and mark it (MarkAsLoaded), sparing
// the seek the precomputation frame.
std::vector<int32_t> StateToReload(const ShowHistory& history, int64_t frame, int32_t fps);
void MarkAsLoaded(ShowHistory* history, int32_t key);

// True when a pass may write `key` during playback (it clears it, or has a
// clip that draws after the precomputation frame).
bool PlaybackMayWrite(int32_t key);

struct SeekResult {
    int32_t framesRendered; // playback frames rendered before the sought one
    bool precomputed;       // the precomputation frame was drawn again first
};

// Leaves the engine as a whole run at `fps` leaves it just before `frame`:
// the caller then sets the clock to that frame (SetClockToFrame) and renders it.
SeekResult SeekToFrame(ShowHistory* history, int64_t frame, int32_t fps, int64_t settleFrames = SettleFrames);

// The clock as a whole run at `fps` sets it for `frame`: its tick, and the
// previous frame's seconds for the step, and the frame counter it had.
void SetClockToFrame(int64_t frame, int32_t fps);
