/*
 * Turns a parsed song into interleaved 16-bit stereo. Placements are unrolled into time-sorted
 * events, and the render loop walks the timeline in blocks of at most ControlFrames that never
 * cross an event row, so each event fires at the start of a block. In each block, automation
 * updates the live patch copies, the duck envelope runs, and each instrument's active voices are
 * summed into scratch buffers. Those buffers are then width-scaled, panned and ducked, and added
 * to the mix and to the reverb and delay sends. After the loop, delay, reverb and the master chain
 * process the whole buffer, which is then rounded and clamped to PCM.
 */
#include "tools/synth/render.h"

#include "tools/synth/dsp_math.h"
#include "tools/synth/master_effects.h"
#include "tools/synth/voice.h"

#include <algorithm>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using namespace dsp;

namespace {

// Fixed size of the voice pool: when every voice is busy, FreeVoice steals one instead of the pool
// growing.
constexpr int MaxVoices = 160;
// Longest span between control-rate updates (automation, duck step setup, voice pitch and filter),
// so ramps take effect within 32 frames and events land exactly on their row's frame.
constexpr int ControlFrames = 32;

// One non-empty cell copied out of a placement with its absolute row and transpose, so playback
// needs no further pattern lookups.
struct Event {
    int64_t row;
    int order; // releases before notes on the same row
    int instrument;
    Cell cell;
    int transpose;
};

// State carried across render blocks. live starts as a copy of each instrument patch and is the
// only patch voices see. serial numbers each started voice to seed its randomness. duck is the
// shared sidechain level that duckAttacking drives up to 1.
struct Mixer {
    const Song& song;
    std::vector<Patch> live; // instrument patches with automation applied
    std::vector<Voice> voices;
    uint32_t serial = 0;
    double duck = 0.0;
    bool duckAttacking = false;
};

// Unrolls every placement into row events, reading pattern rows modulo the pattern length. For
// example, a 32-row pattern placed at bar 2 for 3 bars yields rows 32..79, reading pattern rows
// 0..31 and then 0..15. The stable sort keeps events with equal row and order in placement order.
std::vector<Event> CollectEvents(const Song& song) {
    std::vector<Event> events;
    for (const Placement& placement : song.placements) {
        const Pattern& pattern = song.patterns[placement.pattern];
        const int64_t first = static_cast<int64_t>(placement.startBar) * RowsPerBar;
        const int64_t rows = static_cast<int64_t>(placement.bars) * RowsPerBar;
        for (int64_t r = 0; r < rows; ++r) {
            const Cell& cell = pattern.rows[static_cast<size_t>(r) % pattern.rows.size()];
            if (cell.kind != CellKind::Empty) {
                events.push_back(Event{first + r, cell.kind == CellKind::Release ? 0 : 1,
                                       placement.instrument, cell, placement.transpose});
            }
        }
        // Held notes end with their placement; percussive ones (no sustain)
        // ring out on their own.
        if (song.instruments[placement.instrument].patch.v[AmpSustain] != 0.0) {
            // The synthetic release lands on the first row after the placement, where the next
            // placement may start a note; the sort puts the release first so it does not cut that
            // note.
            Cell end;
            end.kind = CellKind::Release;
            events.push_back(Event{first + rows, 0, placement.instrument, end, 0});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.row != b.row) {
            return a.row < b.row;
        }
        return a.order < b.order;
    });
    return events;
}

// Value of one instrument parameter at a fractional bar. Among the ramps for that instrument and
// parameter that have started, the one with the latest start wins, and on equal starts the later
// one in the list wins. Past its end it holds endValue; otherwise it interpolates. For example, a
// linear 0 to 1 ramp over bars 4 to 8 gives 0.25 at bar 5. Before any ramp starts, base is
// returned.
double RampedValue(const Song& song, int instrument, int param, double bar, double base) {
    double value = base;
    double latestStart = -1.0;
    for (const Ramp& ramp : song.ramps) {
        if (ramp.instrument != instrument || ramp.param != param || ramp.startBar > bar ||
            ramp.startBar < latestStart) {
            continue;
        }
        latestStart = ramp.startBar;
        if (bar >= ramp.endBar) {
            value = ramp.endValue;
            continue;
        }
        // Exponential ramps move by equal ratios: 100 to 400 reaches 200 halfway. The parser
        // guarantees endBar > startBar and positive values for exp ramps, so the division and
        // logarithm are defined.
        const double t = (bar - ramp.startBar) / (ramp.endBar - ramp.startBar);
        value = ramp.exponential ? ramp.startValue * Exp2(t * Log2(ramp.endValue / ramp.startValue))
                                 : ramp.startValue + (ramp.endValue - ramp.startValue) * t;
    }
    return value;
}

// Converts the block's first frame to bars and rewrites every ramped parameter in the live
// patches; parameters with no ramp keep their initial copy. A parameter with several ramps is
// recomputed once per ramp, each time to the same result.
void ApplyAutomation(Mixer& mixer, int64_t frame) {
    const double bar = static_cast<double>(frame) / (SamplesPerTick * TicksPerRow * RowsPerBar);
    for (const Ramp& ramp : mixer.song.ramps) {
        const double base = mixer.song.instruments[ramp.instrument].patch.v[ramp.param];
        mixer.live[ramp.instrument].v[ramp.param] =
            RampedValue(mixer.song, ramp.instrument, ramp.param, bar, base);
    }
}

// Picks the voice for a new note: the first inactive one; otherwise the released voice with the
// lowest amp level; and if every voice is still held, the first voice in the pool is taken over.
Voice* FreeVoice(Mixer& mixer) {
    Voice* quietest = nullptr;
    for (Voice& voice : mixer.voices) {
        if (!voice.active) {
            return &voice;
        }
        if (voice.released && (quietest == nullptr || voice.amp.level < quietest->amp.level)) {
            quietest = &voice;
        }
    }
    return quietest != nullptr ? quietest : &mixer.voices.front();
}

// Sends every held voice of the instrument into release; voices already releasing keep their
// current release.
void ReleaseHeld(Mixer& mixer, int instrument) {
    for (Voice& voice : mixer.voices) {
        if (voice.active && voice.instrument == instrument && !voice.released) {
            ReleaseVoice(voice);
        }
    }
}

// Applies one event to the voice pool. A note first releases, with the fast release, every active
// voice in the same nonzero choke group, its own instrument's voices included. It may then start
// the duck. A glide patch playing one note retunes a held voice instead of starting one. A
// non-stacking patch releases its held voices before new ones start, one voice per chord note.
void PlayEvent(Mixer& mixer, const Event& event) {
    const Patch& patch = mixer.live[event.instrument];
    if (event.cell.kind == CellKind::Release) {
        ReleaseHeld(mixer, event.instrument);
        return;
    }
    const double choke = patch.v[Choke];
    if (choke != 0.0) {
        for (Voice& voice : mixer.voices) {
            if (voice.active && mixer.live[voice.instrument].v[Choke] == choke) {
                ReleaseVoice(voice);
                voice.fastRelease = true;
            }
        }
    }
    if (patch.v[DuckSource] != 0.0) {
        mixer.duckAttacking = true;
    }
    // A base-note hit has noteCount 0, so it counts as a single note for legato.
    const bool legato = patch.v[Glide] > 0.0 && event.cell.noteCount <= 1;
    if (legato) {
        const double note = (event.cell.baseNote ? patch.v[BaseNote] : event.cell.notes[0]) + event.transpose;
        for (Voice& voice : mixer.voices) {
            if (voice.active && voice.instrument == event.instrument && !voice.released) {
                voice.targetNote = note;
                voice.velocity = event.cell.velocity;
                // Only the first held voice of the instrument is retuned; its envelopes are not
                // retriggered and no new voice starts.
                return;
            }
        }
    }
    if (patch.v[Stack] == 0.0) {
        ReleaseHeld(mixer, event.instrument);
    }
    // An 'x' hit always plays one voice at the patch's BaseNote, shifted by the placement's
    // transpose.
    const int count = event.cell.baseNote ? 1 : event.cell.noteCount;
    for (int n = 0; n < count; ++n) {
        const double note = (event.cell.baseNote ? patch.v[BaseNote] : event.cell.notes[n]) + event.transpose;
        Voice* voice = FreeVoice(mixer);
        // Pre-incrementing gives each started voice a distinct serial, and with it distinct noise
        // and unison phases.
        StartVoice(*voice, event.instrument, patch, note, event.cell.velocity, ++mixer.serial);
    }
}

// The sidechain envelope for the next `frames` samples, 0 (no ducking) to 1.
void RunDuck(Mixer& mixer, double* curve, int frames) {
    // rise is a linear step that climbs from 0 to 1 in DuckAttack seconds; afterwards the level is
    // multiplied each sample by the factor derived from DuckRelease. A new duck source resumes the
    // climb from the current level, not from 0.
    const double rise = 1.0 / (mixer.song.master[DuckAttack] * SampleRate);
    const double fall = DecayCoefficient(mixer.song.master[DuckRelease]);
    for (int i = 0; i < frames; ++i) {
        if (mixer.duckAttacking) {
            mixer.duck += rise;
            if (mixer.duck >= 1.0) {
                mixer.duck = 1.0;
                mixer.duckAttacking = false;
            }
        } else {
            mixer.duck *= fall;
        }
        curve[i] = mixer.duck;
    }
}

} // namespace

// Works from the row's absolute tick count and rounds to the nearest frame, so rounding never
// accumulates from row to row.
int64_t RowFrame(int64_t row) {
    return static_cast<int64_t>(std::floor(static_cast<double>(row * TicksPerRow) * SamplesPerTick + 0.5));
}

std::vector<int16_t> RenderSong(const Song& song, int64_t frames, RenderReport* report) {
    RenderReport unused;
    if (report == nullptr) {
        report = &unused;
    }
    // One level entry per instrument, reset on every render.
    report->instruments.assign(song.instruments.size(), InstrumentLevel{});
#if defined(__SSE__)
    // Decaying filters and tails would otherwise crawl through denormals;
    // flushing them to zero is part of the arithmetic, so it is always on.
    const unsigned savedCsr = _mm_getcsr();
    _mm_setcsr(savedCsr | 0x8040);
#endif
    const size_t count = static_cast<size_t>(frames);
    StereoBuffer mix{std::vector<double>(count, 0.0), std::vector<double>(count, 0.0)};
    std::vector<double> reverbSend(count, 0.0);
    std::vector<double> delaySend(count, 0.0);

    Mixer mixer{song, {}, std::vector<Voice>(MaxVoices)};
    for (const Instrument& instrument : song.instruments) {
        mixer.live.push_back(instrument.patch);
    }
    const std::vector<Event> events = CollectEvents(song);
    size_t next = 0;
    double left[ControlFrames];
    double right[ControlFrames];
    double duck[ControlFrames];
    for (int64_t frame = 0; frame < frames;) {
        // Fires every event due at or before this frame. Several rows that round to the same frame
        // all fire here, in sorted order.
        while (next < events.size() && RowFrame(events[next].row) <= frame) {
            PlayEvent(mixer, events[next]);
            ++next;
        }
        // The block ends at whichever comes first: ControlFrames, the song's end or the next
        // event's frame. For example, at frame 100 with the next event at 110, the block is 10
        // frames. n is at least 1, because the loop above consumed every event at or before frame.
        int64_t end = std::min(frame + ControlFrames, frames);
        if (next < events.size()) {
            end = std::min(end, RowFrame(events[next].row));
        }
        const int n = static_cast<int>(end - frame);
        // Automation is sampled once at the block's first frame, so ramps move in steps of at most
        // 32 frames.
        ApplyAutomation(mixer, frame);
        RunDuck(mixer, duck, n);
        for (size_t instrument = 0; instrument < song.instruments.size(); ++instrument) {
            const Patch& patch = mixer.live[instrument];
            bool sounding = false;
            std::fill(left, left + n, 0.0);
            std::fill(right, right + n, 0.0);
            for (Voice& voice : mixer.voices) {
                if (voice.active && voice.instrument == static_cast<int>(instrument)) {
                    RenderVoice(voice, patch, left, right, n);
                    sounding = true;
                }
            }
            // Instruments with no active voice add nothing, and their frames count stays
            // unchanged.
            if (!sounding) {
                continue;
            }
            report->instruments[instrument].frames += n;
            const double gain = DbToGain(patch.v[Gain]);
            // Pan -1..1 maps to 0..1 and then to an angle of up to a quarter turn. The √2 factor
            // makes centre pan unity on both sides: pan 0 gives cos(45°)·√2 = 1.
            const double pan = 0.5 + 0.5 * patch.v[Pan];
            const double gainLeft = gain * Cos2Pi(pan * 0.25) * 1.41421356237309505;
            const double gainRight = gain * Sin2Pi(pan * 0.25) * 1.41421356237309505;
            const double width = patch.v[Width];
            const double duckDepth = patch.v[Duck];
            const double reverb = patch.v[ReverbSend];
            const double delay = patch.v[DelaySend];
            for (int i = 0; i < n; ++i) {
                const double mid = 0.5 * (left[i] + right[i]);
                // Width scales only the side signal: 0 folds the instrument to mono, and 1 keeps
                // it as rendered.
                const double side = 0.5 * (left[i] - right[i]) * width;
                // With Duck depth 1, the instrument is silent at full duck; with 0, the duck has
                // no effect.
                const double ducked = 1.0 - duckDepth * duck[i];
                const double l = (mid + side) * gainLeft * ducked;
                const double r = (mid - side) * gainRight * ducked;
                const size_t at = static_cast<size_t>(frame + i);
                InstrumentLevel& level = report->instruments[instrument];
                // Averages the two channels' squares, so sumSquares divided by frames is the
                // instrument's mean square.
                level.sumSquares += 0.5 * (l * l + r * r);
                level.peak = std::max(level.peak, std::max(l < 0.0 ? -l : l, r < 0.0 ? -r : r));
                mix.left[at] += l;
                mix.right[at] += r;
                // Sends take the mono sum after gain, pan and ducking, so a ducked instrument also
                // ducks its reverb and delay.
                reverbSend[at] += reverb * 0.5 * (l + r);
                delaySend[at] += delay * 0.5 * (l + r);
            }
        }
        frame = end;
    }

    // The delay and reverb returns are added into the mix before the master chain processes it.
    AddDelay(delaySend, song, mix);
    AddReverb(reverbSend, song, mix);
    MasterChain(song, mix, &report->master);

    std::vector<int16_t> pcm(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const double channels[2] = {mix.left[i], mix.right[i]};
        for (int c = 0; c < 2; ++c) {
            // Rounds to nearest and clamps to int16. For example, 1.0 gives 32767 and -1.0 gives
            // -32767; only values below -1 reach -32768.
            double s = std::floor(channels[c] * 32767.0 + 0.5);
            s = s > 32767.0 ? 32767.0 : s < -32768.0 ? -32768.0 : s;
            pcm[i * 2 + c] = static_cast<int16_t>(s);
        }
    }
#if defined(__SSE__)
    // Restores the caller's floating-point control state before returning.
    _mm_setcsr(savedCsr);
#endif
    return pcm;
}
