/*
 * Plays the show in a window for authoring, with seeking, pausing, loops, speeds, a command
 * script, shader reload and a restart when the executable is rebuilt. RunPlayer parses the
 * options, loads content and keeps the loaded state for later seeks. Its loop then reloads
 * shaders, may re-exec, handles keys, runs script lines, advances playback or sleeps, draws the
 * picture and overlay, and acts on the overlay's requests. All playback state sits in one Player
 * record: frame and shownSample say what is on screen. anchorTime and anchorSample drive the
 * player's own clock, which StartClock re-anchors after every seek, pause or speed change.
 */
#include "tools/player/run_player.h"

#include "app/display.h"
#include "app/frame_range.h"
#include "app/load_content.h"
#include "app/loading_screen.h"
#include "app/seek.h"
#include "audio/playback_clock.h"
#include "audio/soundtrack.h"
#include "content/common/show_sections.h"
#include "core/render_settings.h"
#include "platform/platform.h"
#include "platform/player_platform.h"
#include "timeline/render_frame.h"
#include "tools/capture/still_png.h"
#include "tools/player/live_reload.h"
#include "tools/player/loaded_state.h"
#include "tools/player/overlay.h"
#include "tools/player/player_options.h"
#include "tools/player/reexec.h"
#include "tools/player/script.h"
#include "tools/player/show_time.h"
#include "tools/player/target_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Player::speed is an index into this table; NormalSpeed picks 1x.
constexpr double Speeds[] = {0.25, 0.5, 1.0, 2.0};
constexpr int32_t NormalSpeed = 2;

// The sources and generated stages of the build this player comes from.
constexpr char PlayerSourcesDir[] = INTRO_PLAYER_SOURCES;
constexpr char PlayerStagesDir[] = INTRO_PLAYER_STAGES;
constexpr char PlayerShaderList[] = INTRO_PLAYER_SHADER_LIST;

struct Player {
    PlayerOptions options;
    ShowHistory history;
    Picture picture;
    TargetView view;
    bool sound = false; // the device plays and answers
    bool paused = true;
    int32_t speed = NormalSpeed;
    bool loop = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    // Seeks and steps set frame to a grid frame. Free playback can land between grid frames, and
    // then only shownSample tells the time.
    int64_t frame = 0;        // the frame shown on the fps grid; -1 when playback left it
    uint32_t shownSample = 0; // the sample position of the frame shown
    Clock::time_point anchorTime;
    uint32_t anchorSample = 0; // where the player's own clock started
    bool quit = false;
    Clock::time_point waitUntil;
    LiveReload reload;
    ExecutableWatch executable;
};

double ShownTicks(const Player& p) {
    return TicksOfSample(p.shownSample);
}

int64_t LastFrame(const Player& p) {
    return ShowFrameCount(p.options.fps) - 1;
}

// The device is the clock while it plays at 1x, as in intro.
bool DeviceIsClock(const Player& p) {
    return p.sound && p.speed == NormalSpeed;
}

// Sets the clock to the frame, lets the history note that frame's writes before drawing, then
// records the frame as shown.
void RenderGridFrame(Player* p, int64_t frame) {
    SetClockToFrame(frame, p->options.fps);
    NoteFrameWrites(&p->history, PlaybackClock.ticks);
    RenderPlayerFrame();
    p->frame = frame;
    p->shownSample = SampleOfFrame(frame, p->options.fps);
}

// Draws the frame shown again after a change to what draws it (a shader
// reloaded, a pass switched): twice, as the screen blends each picture with
// the one before.
void Redraw(Player* p) {
    for (int32_t twice = 0; twice < 2; ++twice) {
        if (p->frame >= 0) {
            RenderGridFrame(p, p->frame);
            continue;
        }
        // Off the grid, the clock is set back to the shown sample instead.
        UpdatePlaybackClock(p->shownSample);
        NoteFrameWrites(&p->history, PlaybackClock.ticks);
        RenderPlayerFrame();
    }
}

// Called after each change of time, pause or speed, because the own clock measures elapsed time
// from here and would jump otherwise. The device is moved to the shown sample and kept silent
// while paused or not at 1x.
void StartClock(Player* p) {
    p->anchorTime = Clock::now();
    p->anchorSample = p->shownSample;
    if (p->sound) {
        PlatformWaveOutSeek(p->shownSample);
        PlatformWaveOutPause(p->paused || !DeviceIsClock(*p));
    }
}

void SetPaused(Player* p, bool paused) {
    p->paused = paused;
    StartClock(p);
}

// An exact seek: the frame a whole run at the player's frame rate shows there.
void SeekTo(Player* p, double ticks) {
    // Negative times start at frame 0, and times past the last frame stop on it. The loaded state
    // kept at start-up is put back before each seek.
    const int64_t frame = std::min(FirstFrameAtOrAfter(std::max(ticks, 0.0), p->options.fps), LastFrame(*p));
    PutBackLoadedState(&p->history, frame, p->options.fps);
    SeekToFrame(&p->history, frame, p->options.fps);
    RenderGridFrame(p, frame);
    StartClock(p);
}

// Frames on the grid: forwards one by one from a grid frame (a whole run's
// next frames), otherwise by a seek.
void Step(Player* p, int32_t count) {
    if (!p->paused) {
        SetPaused(p, true);
    }
    // Off the grid, the count starts from the first grid frame at or after the shown time.
    const int64_t base = p->frame >= 0 ? p->frame : FirstFrameAtOrAfter(ShownTicks(*p), p->options.fps);
    const int64_t target = std::clamp<int64_t>(base + count, 0, LastFrame(*p));
    // Up to 64 frames forward are rendered one after another, as a whole run would render them;
    // backward steps and longer jumps seek. From frame 10, step 5 renders 11 to 15, while step -1
    // seeks to frame 9.
    if (p->frame >= 0 && target > p->frame && target - p->frame <= 64) {
        for (int64_t n = p->frame + 1; n <= target; ++n) {
            RenderGridFrame(p, n);
        }
        return;
    }
    SeekTo(p, TicksOfSample(SampleOfFrame(target, p->options.fps)));
}

void PlayOneFrame(Player* p) {
    uint32_t sample = 0;
    // At 1x with sound, the device position is the time. Otherwise, or when the position cannot be
    // read, the own clock is used: at 0.5x, two seconds after the anchor, sample is anchorSample
    // plus one second's worth of samples.
    if (!DeviceIsClock(*p) || !PlatformWaveOutPosition(&sample)) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - p->anchorTime).count();
        sample = p->anchorSample + static_cast<uint32_t>(elapsed * SoundtrackSampleRate * Speeds[p->speed]);
    }
    // Reaching the loop end jumps back to the loop start, and SeekTo restarts the clock there.
    if (p->loop && TicksOfSample(sample) >= p->loopEnd) {
        SeekTo(p, p->loopStart);
        return;
    }
    const uint32_t last = SampleOfFrame(LastFrame(*p), p->options.fps);
    // Playback stops and pauses on the last grid frame instead of running past it.
    if (sample >= last) {
        SeekTo(p, TicksOfSample(last));
        SetPaused(p, true);
        return;
    }
    // Nothing is drawn when the clock has not moved since the last frame.
    if (sample == p->shownSample) {
        return;
    }
    UpdatePlaybackClock(sample);
    NoteFrameWrites(&p->history, PlaybackClock.ticks);
    RenderPlayerFrame();
    p->shownSample = sample;
    // The sample may lie between grid frames, so the grid position is given up.
    p->frame = -1;
}

void SetLoop(Player* p, double start, double end) {
    // A loop whose end is not after its start is switched off, though its bounds are still stored.
    p->loop = end > start;
    p->loopStart = start;
    p->loopEnd = end;
}

void OnKey(Player* p, const PlayerEvent& e) {
    const double ticks = ShownTicks(*p);
    const SectionSpan section = SectionAt(ticks);
    switch (e.key) {
    case PlayerKey::Escape:
        p->quit = true;
        break;
    case PlayerKey::Space:
        SetPaused(p, !p->paused);
        break;
    case PlayerKey::Left:
        // A beat, or a bar with Shift, from the shown time; SeekTo clamps the result at both ends
        // of the show.
        SeekTo(p, ticks - (e.shift ? TicksPerBar : TicksPerBeat));
        break;
    case PlayerKey::Right:
        SeekTo(p, ticks + (e.shift ? TicksPerBar : TicksPerBeat));
        break;
    case PlayerKey::PageDown:
        SeekTo(p, section.end);
        break;
    case PlayerKey::PageUp:
        // Within the first beat of a section, back to the one before.
        SeekTo(p, ticks - section.start < TicksPerBeat && section.index > 0
                      ? SectionAt(section.start - 1).start
                      : section.start);
        break;
    case PlayerKey::Home:
        SeekTo(p, 0.0);
        break;
    case PlayerKey::End:
        SeekTo(p, ShowEndTicks());
        break;
    case PlayerKey::Comma:
        Step(p, -1);
        break;
    case PlayerKey::Period:
        Step(p, 1);
        break;
    case PlayerKey::L:
        // L turns an active loop off, or otherwise loops the current section.
        if (p->loop) {
            p->loop = false;
        } else {
            SetLoop(p, section.start, section.end);
        }
        break;
    case PlayerKey::BracketLeft:
        // '[' moves the loop start to the shown time and keeps the loop's end, or the section's
        // end when no loop is set. ']' does the same for the end. A start not before the end turns
        // the loop off.
        SetLoop(p, ticks, p->loop ? p->loopEnd : section.end);
        break;
    case PlayerKey::BracketRight:
        SetLoop(p, p->loop ? p->loopStart : section.start, ticks);
        break;
    case PlayerKey::Digit1:
    case PlayerKey::Digit2:
    case PlayerKey::Digit3:
    case PlayerKey::Digit4:
        // The speed index is the key's distance from Digit1, so 0 to 3. The clock is re-anchored
        // so the new speed counts from the shown time.
        p->speed = static_cast<int32_t>(e.key) - static_cast<int32_t>(PlayerKey::Digit1);
        StartClock(p);
        break;
    case PlayerKey::Tab:
        ToggleOverlay();
        break;
    case PlayerKey::V:
        StepTargetView(&p->view, e.shift ? -1 : 1);
        break;
    case PlayerKey::Digit0:
        // Back to the picture, keeping only the exposure.
        p->view = TargetView{-1, 0, 0, 0, p->view.exposure};
        break;
    default:
        break;
    }
}

void Report(const std::string& line, const Player& p) {
    std::printf("%s -> tick %.3f\n", line.c_str(), ShownTicks(p));
    std::fflush(stdout);
}

// Prints any clamp notice first, then runs the command and reports the shown tick. A wait only
// sets its deadline and returns early; RunScript reports it once the deadline passes.
void RunCommand(Player* p, const std::string& line, const ScriptCommand& c) {
    if (!c.notice.empty()) {
        std::fprintf(stderr, "player: %s\n", c.notice.c_str());
    }
    std::string error;
    switch (c.verb) {
    case ScriptVerb::Seek:
        SeekTo(p, c.ticks);
        break;
    case ScriptVerb::Pause:
        SetPaused(p, true);
        break;
    case ScriptVerb::Play:
        SetPaused(p, false);
        break;
    case ScriptVerb::Step:
        Step(p, c.count);
        break;
    case ScriptVerb::Loop:
        SetLoop(p, c.ticks, c.endTicks);
        break;
    case ScriptVerb::View:
        if (!ChooseTargetView(c.name, c.level, c.layer, &p->view, &error)) {
            std::fprintf(stderr, "player: %s\n", error.c_str());
        }
        break;
    case ScriptVerb::Shot: {
        // Saves the rendered picture at the render size, not the window's size.
        const std::vector<uint8_t> pixels = ReadPicture(p->picture);
        if (!WriteStillPng(c.name, p->picture.width, p->picture.height, pixels.data(), &error)) {
            std::fprintf(stderr, "player: %s\n", error.c_str());
        }
        break;
    }
    case ScriptVerb::Wait:
        p->waitUntil = Clock::now() +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c.seconds));
        return;
    case ScriptVerb::Quit:
        p->quit = true;
        break;
    }
    Report(line, *p);
}

// Runs the script's commands that are ready, up to a wait.
void RunScript(Player* p, std::string* waitingLine) {
    // A pending wait holds back every later line until its deadline; then its own line is
    // reported.
    if (!waitingLine->empty()) {
        if (Clock::now() < p->waitUntil) {
            return;
        }
        Report(*waitingLine, *p);
        waitingLine->clear();
    }
    std::string line;
    while (!p->quit && NextScriptLine(&line)) {
        ScriptCommand command;
        std::string error;
        // Blank and comment lines fail with an empty error and are skipped quietly. Bad lines
        // print their error, and the script goes on.
        if (!ParseScriptLine(line, &command, &error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "player: %s\n", error.c_str());
            }
            continue;
        }
        RunCommand(p, line, command);
        // A wait ends this batch; the rest runs on later passes of the main loop.
        if (command.verb == ScriptVerb::Wait) {
            *waitingLine = line;
            return;
        }
    }
}

// Rebuilds the effects whose sources changed; tells the author what fails
// and when it builds again.
void ReloadShaders(Player* p) {
    // Only a change of message is reported, so an error that persists is not printed on every
    // pass. An empty message means every shader builds again.
    const std::string before = p->reload.message;
    const int32_t rebuilt = PollLiveReload(&p->reload);
    if (p->reload.message != before) {
        SetOverlayMessage(p->reload.message);
        std::fprintf(stderr, "%s",
                     p->reload.message.empty() ? "player: every shader builds again\n"
                                               : ("player: shader errors:\n" + p->reload.message).c_str());
    }
    // While playing, the next frame shows the change anyway.
    if (rebuilt > 0 && p->paused) {
        Redraw(p);
    }
}

void ReexecuteWhenReplaced(Player* p, int argc, const char* const* argv) {
    if (!ExecutableReplaced(&p->executable)) {
        return;
    }
    // Speeds turns the index back into the factor that --speed will take.
    const PlayerState state{ShownTicks(*p), p->paused, p->loop, p->loopStart, p->loopEnd, Speeds[p->speed]};
    std::fprintf(stderr, "player: %s changed: starting it at tick %.3f\n", p->executable.path.c_str(),
                 state.ticks);
    Reexecute(p->executable.path, ReexecArguments(argc, argv, state));
    // execv returned, so the new file could not start. Taking its stamp as the known one stops
    // retries until the file changes again.
    std::fprintf(stderr, "player: cannot start %s; going on\n", p->executable.path.c_str());
    p->executable.stamp = p->executable.changedStamp;
}

} // namespace

int RunPlayer(int argc, const char* const* argv) {
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "player: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(PlayerUsage, stdout);
        return 0;
    }
    if (!options.notice.empty()) {
        std::fprintf(stderr, "player: %s\n", options.notice.c_str());
    }
    if (!options.script.empty() && !OpenScript(options.script, &error)) {
        std::fprintf(stderr, "player: %s\n", error.c_str());
        return 2;
    }

    Settings = DeriveRenderSettings(
        SetupChoices{options.width, options.height, options.fps, false, 1, options.qualityIndex});
    if (!PlatformOpenPlayerWindow(options.width, options.height, options.fullScreen, "player")) {
        std::fputs("player: cannot open a window\n", stderr);
        return 1;
    }
    StartGlContext();
    Player p;
    p.options = options;
    // Watched from the start: a build may finish while the show loads.
    p.executable = WatchOwnExecutable();
    // Created where capture creates its own, so that loading sees the same.
    p.picture = CreatePicture(options.width, options.height);
    ScreenFramebuffer = p.picture.framebuffer;
    BuildLoadingBar();
    // A true result from LoadContent ends the process at once.
    if (LoadContent(ShowLoadingFrames)) {
        PlatformExitProcess();
    }
    p.history = StartShowHistory();
    KeepLoadedState(p.history);
    ResetClockForPlayback();
    if (!options.mute) {
        StartSoundtrackPlayback();
        uint32_t position = 0;
        // Sound counts as working only if the device reports a position; otherwise the own clock
        // keeps time.
        p.sound = PlatformWaveOutPosition(&position);
        if (!p.sound) {
            std::fputs("player: no sound device; the player's own clock keeps time\n", stderr);
        }
    }
    SetLoop(&p, options.loopStart, options.loopEnd);
    p.paused = options.paused;
    // Parsing admits only the four table values, so find always lands on one of them; the default
    // 1.0 gives index 2.
    p.speed = static_cast<int32_t>(std::find(std::begin(Speeds), std::end(Speeds), options.speed) -
                                   std::begin(Speeds));
    // A start before the loop moves to the loop's start.
    SeekTo(&p, options.loop && options.atTicks < options.loopStart ? options.loopStart : options.atTicks);
    if (!StartOverlay()) {
        std::fputs("player: the overlay cannot start; playing without it\n", stderr);
    }

    std::string reason;
    // If live reload cannot start, that is only reported and the player runs without it.
    if (StartLiveReload(options.sources.empty() ? PlayerSourcesDir : options.sources, PlayerStagesDir,
                        PlayerShaderList, &p.reload, &reason)) {
        std::fprintf(stderr, "player: live reload watches %zu shader sources in %s\n", p.reload.stages.size(),
                     p.reload.root.c_str());
    } else {
        std::fprintf(stderr, "player: %s\n", reason.c_str());
    }

    std::string waitingLine;
    // Each pass does one frame of playback, or a 5 ms sleep while paused, between handling input
    // and drawing. Escape, a window quit or a script quit ends it before drawing.
    while (!p.quit) {
        ReloadShaders(&p);
        ReexecuteWhenReplaced(&p, argc, argv);
        PlayerEvent event;
        while (!p.quit && PlatformNextPlayerEvent(&event)) {
            if (event.kind == PlayerEventKind::Quit) {
                p.quit = true;
            } else {
                OnKey(&p, event);
            }
        }
        RunScript(&p, &waitingLine);
        if (p.quit) {
            break;
        }
        if (!p.paused) {
            PlayOneFrame(&p);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        int32_t width = 0;
        int32_t height = 0;
        PlatformPlayerDrawableSize(&width, &height);
        ShowInWindow(p.picture, p.view, width, height);
        const OverlayActions asked = DrawOverlay(
            OverlayInput{ShownTicks(p), p.paused, p.loop, p.loopStart, p.loopEnd}, &p.view, width, height);
        PlatformPresent();
        // Overlay requests act after the present, so their effect shows on the next pass. A
        // rerender while playing is left to the next frame.
        if (asked.seek) {
            SeekTo(&p, asked.seekTicks);
        } else if (asked.rerender && p.paused) {
            Redraw(&p);
        }
    }
    std::fflush(stdout);
    PlatformExitProcess();
}
