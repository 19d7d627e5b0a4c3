/*
 * Drives a headless capture from the command line to an exit code. RunCapture parses the options
 * and turns ticks into a frame range. It opens the output early, so a bad path fails before the
 * long load. It then points the screen at an offscreen Picture, loads content and rebuilds the
 * state of the frames before the range. Finally it renders the range as a video, a still PNG or
 * nothing. An interrupt only sets a flag, which the loops check between whole frames.
 */
#include "tools/capture/run_capture.h"

#include "app/display.h"
#include "app/frame_range.h"
#include "app/load_content.h"
#include "app/seek.h"
#include "audio/playback_clock.h"
#include "audio/soundtrack.h"
#include "core/gl_api.h"
#include "core/render_settings.h"
#include "timeline/render_frame.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/exit_handler.h"
#include "tools/capture/frame_readback.h"
#include "tools/capture/pass_profile.h"
#include "tools/capture/picture.h"
#include "tools/capture/progress.h"
#include "tools/capture/still_png.h"
#include "tools/capture/video_file.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// Written only by the signal handler and read between frames, so work stops at a frame boundary
// rather than partway through a pass.
volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) {
    Interrupted = 1;
}

// The file being written, for the cleanup when the engine ends the process.
VideoFile* OpenFile = nullptr;

// Installed with SetExitHandler; OpenFile is non-null only between opening a video and the end of
// the range, so only then is a partial file removed.
void AbandonOnExit() {
    if (OpenFile != nullptr) {
        AbandonVideoFile(OpenFile);
    }
    std::fputs("capture: stopped before the end; nothing written\n", stderr);
}

// Polled by LoadContent while loading; it returns true once an interrupt has arrived, and a true
// LoadContent result is treated as an interrupted load.
bool LoadingFramesHeadless(float, uint32_t, int32_t) {
    return Interrupted != 0;
}

// CPU seconds of all the process's threads (llvmpipe's and the encoder's
// included): a cost that other load on the machine inflates less than wall time.
double ProcessCpuSeconds() {
    rusage usage{};
    // Seconds and microseconds are summed separately; e.g. 2 s 700000 us user plus 1 s 500000 us
    // system gives 3 + 1.2 = 4.2 s.
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "capture: %s\n", message.c_str());
    return 1;
}

// A file can be created where the output goes; checked before the long load.
bool CanWrite(const std::string& path, std::string* error) {
    // Probes the same temporary name that WriteStillPng writes to, so an existing output file is
    // left alone.
    const std::string probe = TemporaryPathFor(path);
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path;
        return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

// Frames before the range, drawn and dropped: their history (the previous
// frame's picture, the frame counter, targets that keep their last picture,
// the run-once memory) shapes the first frame kept.
bool ReplayHistory(int64_t frames, int32_t fps) {
    Progress progress = StartProgress("history", frames);
    // Renders frames 0 to frames-1 in order; an interrupt returns false with the history only
    // partly replayed.
    for (int64_t n = 0; n < frames; ++n) {
        if (Interrupted != 0) {
            EndProgress(progress);
            return false;
        }
        SetClockToFrame(n, fps);
        RenderFrame();
        ShowProgress(&progress, n + 1);
    }
    EndProgress(progress);
    return true;
}

void RenderCaptureFrame(const CaptureOptions& o, int64_t frame, PassTimes* times) {
    SetClockToFrame(frame, o.fps);
    // Per-pass timing happens only with --profile; otherwise times stays empty.
    if (o.profile) {
        RenderFrameProfiled(times);
    } else {
        RenderFrame();
    }
}

// Encodes the oldest frame read back and the sound up to its end.
bool EncodeOldest(FrameReadback* readback, VideoFile* file, const FrameRange& range, int32_t fps,
                  std::string* error) {
    // TakeOldestFrame may return null; ReleaseFrame runs in either case, before any return.
    const uint8_t* pixels = TakeOldestFrame(readback);
    const bool written = pixels != nullptr && WriteVideoFrame(file, pixels, error);
    ReleaseFrame(readback);
    if (!written) {
        if (pixels == nullptr) {
            *error = "reading the frame back failed";
        }
        return false;
    }
    // framesWritten already counts the frame just encoded, so range.first + framesWritten is the
    // next frame, and audio goes up to its first sample, clamped to the soundtrack's length.
    const uint32_t end = std::min(SampleOfFrame(range.first + file->framesWritten, fps), SoundtrackFrames);
    // pcm starts at the range's first sample, two int16 per stereo sample, so the end passed on is
    // relative to firstSample.
    const int16_t* pcm =
        reinterpret_cast<const int16_t*>(SoundtrackPcm) + 2 * static_cast<size_t>(range.firstSample);
    // false holds back a remainder shorter than one audio frame until the final call.
    return WriteAudioUpTo(file, pcm, end - range.firstSample, false, error);
}

struct RunResult {
    int64_t framesDone;
    bool interrupted;
};

bool CaptureVideo(const CaptureOptions& o, const FrameRange& range, VideoFile* file, PassTimes* times,
                  RunResult* result, std::string* error) {
    // Rendering overlaps readback: each drawn frame is queued, and only when the queue is full is
    // the oldest one encoded, so the GPU draws while earlier frames are copied and encoded.
    FrameReadback readback = CreateFrameReadback(ScreenFramebuffer, o.width, o.height);
    Progress progress = StartProgress("capture", range.end - range.first);
    bool ok = true;
    for (int64_t n = range.first; n < range.end && ok; ++n) {
        if (Interrupted != 0) {
            result->interrupted = true;
            break;
        }
        RenderCaptureFrame(o, n, times);
        if (ReadbackFull(readback)) {
            ok = EncodeOldest(&readback, file, range, o.fps, error);
        }
        QueueFrameReadback(&readback);
        ShowProgress(&progress, n + 1 - range.first);
    }
    // Encodes the frames still queued after the loop, oldest first, stopping at the first failure.
    while (ok && ReadbackPending(readback)) {
        ok = EncodeOldest(&readback, file, range, o.fps, error);
    }
    EndProgress(progress);
    DestroyFrameReadback(&readback);
    // Counts encoded frames, not rendered ones, so after an interrupt it is the number of frames
    // in the file.
    result->framesDone = file->framesWritten;
    if (!ok) {
        return false;
    }
    const uint32_t end = std::min(SampleOfFrame(range.first + file->framesWritten, o.fps), SoundtrackFrames);
    const int16_t* pcm =
        reinterpret_cast<const int16_t*>(SoundtrackPcm) + 2 * static_cast<size_t>(range.firstSample);
    // true also writes the short final audio frame.
    return WriteAudioUpTo(file, pcm, end - range.firstSample, true, error);
}

// The frames of a capture without reading them back or encoding them, paced
// as a capture paces them: the measure the encoder's cost is judged against.
void RenderOnly(const CaptureOptions& o, const FrameRange& range, PassTimes* times, RunResult* result) {
    // A 1x1 readback is used only for its fences: waiting on the oldest one when full limits how
    // far the CPU runs ahead of the GPU, as in a capture, without copying pixels.
    FrameReadback pacing = CreateFrameReadback(ScreenFramebuffer, 1, 1);
    Progress progress = StartProgress("render", range.end - range.first);
    for (int64_t n = range.first; n < range.end; ++n) {
        if (Interrupted != 0) {
            result->interrupted = true;
            break;
        }
        RenderCaptureFrame(o, n, times);
        if (ReadbackFull(pacing)) {
            WaitOldestFrame(&pacing);
        }
        QueueFrameFence(&pacing);
        ++result->framesDone;
        ShowProgress(&progress, n + 1 - range.first);
    }
    // Waits for the last fences, so the range time includes their GPU work.
    while (ReadbackPending(pacing)) {
        WaitOldestFrame(&pacing);
    }
    EndProgress(progress);
    DestroyFrameReadback(&pacing);
}

bool CaptureStill(const CaptureOptions& o, const Picture& picture, int64_t frame, PassTimes* times,
                  std::string* error) {
    RenderCaptureFrame(o, frame, times);
    // A still is read straight from the picture, without the readback queue.
    const std::vector<uint8_t> pixels = ReadPicture(picture);
    return WriteStillPng(o.output, o.width, o.height, pixels.data(), error);
}

} // namespace

int RunCapture(int argc, const char* const* argv) {
    // From here on an interrupt is a request to stop at the next whole step.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Installed before anything else, so from here on an interrupt only sets the flag.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    CaptureOptions o;
    std::string error;
    if (!ParseCaptureOptions(argc, argv, &o, &error)) {
        std::fprintf(stderr, "capture: %s\n(capture --help lists the options)\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(CaptureUsage, stdout);
        return 0;
    }

    FrameRange range{};
    if (o.mode == CaptureMode::Still) {
        // A still is the first frame starting at or after the tick; its range is that one frame
        // and its samples.
        const int64_t frame = FirstFrameAtOrAfter(o.stillTicks, o.fps);
        range = FrameRange{frame, frame + 1, SampleOfFrame(frame, o.fps), SampleOfFrame(frame + 1, o.fps)};
        if (frame >= ShowFrameCount(o.fps)) {
            return Fail("--still: the show has ended by that tick");
        }
    } else {
        range = FramesBetween(o.fromTicks, o.toTicks, o.fps);
        // An empty range means no frame starts between the two ticks.
        if (range.first == range.end) {
            return Fail("no frame of the show lies in that range");
        }
    }

    VideoFile file;
    if (o.mode == CaptureMode::Video) {
        const VideoFileSettings settings{o.output, o.width, o.height, o.fps, o.crf, o.preset, o.audio};
        // Opening the encoders and writing the header now makes a bad container or path fail
        // before loading.
        if (!OpenVideoFile(settings, &file, &error)) {
            return Fail(error);
        }
        OpenFile = &file;
    } else if (o.mode == CaptureMode::Still && !CanWrite(o.output, &error)) {
        return Fail(error);
    }
    // Installed in every mode; outside video mode OpenFile is null and only the message is
    // printed.
    SetExitHandler(AbandonOnExit);

    // The window is the picture's size; sync "Off", which nothing here uses.
    Settings = DeriveRenderSettings(SetupChoices{o.width, o.height, o.fps, false, 1, o.qualityIndex});
    OpenDisplayAndContext(Settings);
    Picture picture = CreatePicture(o.width, o.height);
    // Screen passes now draw into the picture instead of a window.
    ScreenFramebuffer = picture.framebuffer;
    const auto loadStart = std::chrono::steady_clock::now();
    if (LoadContent(LoadingFramesHeadless)) {
        AbandonVideoFile(&file);
        std::fputs("capture: interrupted while loading; nothing written\n", stderr);
        return 130;
    }
    const double loadSeconds = SecondsSince(loadStart);
    ResetClockForPlayback();

    const auto historyStart = std::chrono::steady_clock::now();
    int64_t historyFrames = range.first;
    if (!o.exactHistory) {
        ShowHistory history = StartShowHistory();
        // historyFrames becomes the count that SeekToFrame reports rather than range.first.
        historyFrames = SeekToFrame(&history, range.first, o.fps).framesRendered;
    } else if (!ReplayHistory(range.first, o.fps)) {
        AbandonVideoFile(&file);
        std::fputs("capture: interrupted before the first frame; nothing written\n", stderr);
        return 130;
    }
    const double historySeconds = SecondsSince(historyStart);

    PassTimes times;
    RunResult result{0, false};
    const auto rangeStart = std::chrono::steady_clock::now();
    // Measures CPU time over the range alone, leaving out loading and history.
    const double rangeCpuStart = ProcessCpuSeconds();
    bool ok = true;
    if (o.mode == CaptureMode::Video) {
        // FinishVideoFile runs only if every frame was encoded; if either step fails, the partial
        // file is abandoned.
        ok = CaptureVideo(o, range, &file, &times, &result, &error) && FinishVideoFile(&file, &error);
        if (!ok) {
            AbandonVideoFile(&file);
        }
    } else if (o.mode == CaptureMode::Still) {
        ok = CaptureStill(o, picture, range.first, &times, &error);
        result.framesDone = ok ? 1 : 0;
    } else {
        RenderOnly(o, range, &times, &result);
    }
    // Cleared once the range is done, so the exit handler no longer touches the file.
    OpenFile = nullptr;
    ScreenFramebuffer = 0;
    DestroyPicture(&picture);
    const double rangeSeconds = SecondsSince(rangeStart);
    const double rangeCpuSeconds = ProcessCpuSeconds() - rangeCpuStart;
    // Checked only after cleanup, so the picture is freed on this path too.
    if (!ok) {
        return Fail(error);
    }
    if (o.profile) {
        PrintPassTimes(times);
    }
    if (o.timing) {
        const double frames = static_cast<double>(result.framesDone);
        // e.g. 12 s of process CPU over 600 frames prints cpu_ms_per_frame=20.00; both ratios
        // print 0 when there were no frames or no elapsed time.
        std::printf("timing: load_s=%.3f history_frames=%lld history_s=%.3f frames=%lld frames_s=%.3f "
                    "cpu_ms_per_frame=%.2f fps=%.2f\n",
                    loadSeconds, static_cast<long long>(historyFrames), historySeconds,
                    static_cast<long long>(result.framesDone), rangeSeconds,
                    frames > 0.0 ? rangeCpuSeconds * 1e3 / frames : 0.0,
                    rangeSeconds > 0.0 ? frames / rangeSeconds : 0.0);
    }
    // An interrupted video still went through FinishVideoFile, so the file is complete up to
    // framesDone; 130 is the shell's code for a SIGINT exit.
    if (result.interrupted) {
        std::fprintf(stderr, "capture: interrupted; %s holds the first %lld frames\n", o.output.c_str(),
                     static_cast<long long>(result.framesDone));
        return 130;
    }
    return 0;
}
