/*
 * Adds the reverb and ping-pong delay of mono send buffers into a stereo mix, then processes the
 * whole mix in place through high-pass, compressor with master gain, look-ahead true-peak limiter
 * and fade. All settings come from song.master. All arithmetic goes through the dsp helpers, so
 * the output is the same bits on every build. Every filter memory and delay line is local to one
 * call, so each render starts from silence. The send and mix buffers are walked by index, so `out`
 * must be at least as long as `send`, and both mix channels must have the same length.
 */
#include "tools/synth/master_effects.h"

#include "tools/synth/dsp_math.h"

#include <algorithm>
#include <deque>

using namespace dsp;

namespace {

// A feedback comb with a one-pole damping filter in its loop.
struct Comb {
    // The line's length is the delay in samples; it must be non-empty, because Run indexes it.
    std::vector<double> line;
    size_t index = 0;
    double store = 0.0;

    // Reads the oldest sample before overwriting it, so the delay equals line.size(). With damp 0
    // the loop filter passes the echo unchanged; values near 1 make the feedback duller.
    double Run(double input, double feedback, double damp) {
        const double out = line[index];
        store = out * (1.0 - damp) + store * damp;
        line[index] = input + store * feedback;
        index = index + 1 == line.size() ? 0 : index + 1;
        return out;
    }
};

struct Allpass {
    std::vector<double> line;
    size_t index = 0;

    // Allpass stage with a fixed gain of 0.5: it adds echo density without colouring the long-term
    // spectrum.
    double Run(double input) {
        const double delayed = line[index];
        const double out = delayed - input;
        line[index] = input + delayed * 0.5;
        index = index + 1 == line.size() ? 0 : index + 1;
        return out;
    }
};

struct ReverbChannel {
    Comb combs[8];
    Allpass allpasses[4];
};

// Adding `stereoOffset` to every length makes the two channels' echo patterns differ; the first
// comb is 1116 samples on the left and 1139 on the right.
ReverbChannel MakeReverbChannel(int stereoOffset) {
    static const int combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpassLengths[4] = {556, 441, 341, 225};
    ReverbChannel channel;
    for (int i = 0; i < 8; ++i) {
        channel.combs[i].line.assign(static_cast<size_t>(combLengths[i] + stereoOffset), 0.0);
    }
    for (int i = 0; i < 4; ++i) {
        channel.allpasses[i].line.assign(static_cast<size_t>(allpassLengths[i] + stereoOffset), 0.0);
    }
    return channel;
}

// The eight combs run in parallel and their sum passes through the four allpasses in series.
double RunReverbChannel(ReverbChannel& channel, double input, double feedback, double damp) {
    double out = 0.0;
    for (Comb& comb : channel.combs) {
        out += comb.Run(input, feedback, damp);
    }
    for (Allpass& allpass : channel.allpasses) {
        out = allpass.Run(out);
    }
    return out;
}

// Multiplying by 1/ln 2 turns Exp2 into exp. A cutoff of 0 gives 1, a filter that never moves, and
// higher cutoffs approach 0.
double OnePoleCoefficient(double cutoffHz) {
    // Pole of a one-pole low-pass: exp(-2 pi fc / fs).
    return Exp2(-2.0 * Pi * cutoffHz / SampleRate * 1.44269504088896340736);
}

} // namespace

void AddReverb(const std::vector<double>& send, const Song& song, StereoBuffer& out) {
    // ReverbSize 0 gives feedback 0.7 and 1 gives 0.98, where the tail rings longest.
    const double feedback = 0.7 + 0.28 * song.master[ReverbSize];
    const double damp = song.master[ReverbDamp];
    const double wet = song.master[ReverbReturn] * 0.05;
    // The +1 keeps the line non-empty; because each sample is read before it is written, a
    // pre-delay of 0 still delays by one sample.
    const size_t preDelay = static_cast<size_t>(song.master[ReverbPreDelay] * SampleRate) + 1;
    // The reverb input is band-limited between ReverbLowCut and 9000 Hz before the combs.
    const SvfCoefficients lowCut = MakeSvf(song.master[ReverbLowCut], 0.0);
    const SvfCoefficients highCut = MakeSvf(9000.0, 0.0);
    Svf lowCutState;
    Svf highCutState;
    ReverbChannel left = MakeReverbChannel(0);
    ReverbChannel right = MakeReverbChannel(23);
    std::vector<double> preLine(preDelay, 0.0);
    size_t preIndex = 0;
    for (size_t i = 0; i < send.size(); ++i) {
        double input = preLine[preIndex];
        preLine[preIndex] = send[i];
        preIndex = preIndex + 1 == preDelay ? 0 : preIndex + 1;
        input = RunSvf(lowCutState, lowCut, input, SvfMode::High);
        input = RunSvf(highCutState, highCut, input, SvfMode::Low);
        out.left[i] += wet * RunReverbChannel(left, input, feedback, damp);
        out.right[i] += wet * RunReverbChannel(right, input, feedback, damp);
    }
}

void AddDelay(const std::vector<double>& send, const Song& song, StereoBuffer& out) {
    // Rows are converted to samples through the song's tempo, so the echo stays locked to the
    // beat; the length is rounded to the nearest sample.
    const double delayFrames = song.master[DelayRows] * TicksPerRow * SamplesPerTick;
    const size_t length = static_cast<size_t>(delayFrames + 0.5);
    const double feedback = song.master[DelayFeedback];
    const double wet = song.master[DelayReturn];
    const double toneCoefficient = OnePoleCoefficient(song.master[DelayTone]);
    const SvfCoefficients lowCut = MakeSvf(song.master[DelayLowCut], 0.0);
    std::vector<double> lineLeft(length, 0.0);
    std::vector<double> lineRight(length, 0.0);
    Svf lowCutLeft;
    Svf lowCutRight;
    double toneLeft = 0.0;
    double toneRight = 0.0;
    size_t index = 0;
    for (size_t i = 0; i < send.size(); ++i) {
        const double echoLeft = lineLeft[index];
        const double echoRight = lineRight[index];
        // A one-pole low-pass on each echo; a coefficient closer to 1 gives darker repeats.
        toneLeft = echoLeft + (toneLeft - echoLeft) * toneCoefficient;
        toneRight = echoRight + (toneRight - echoRight) * toneCoefficient;
        const double filteredLeft = RunSvf(lowCutLeft, lowCut, toneLeft, SvfMode::High);
        const double filteredRight = RunSvf(lowCutRight, lowCut, toneRight, SvfMode::High);
        // Ping-pong: the input enters on the left, each echo crosses over.
        lineLeft[index] = send[i] + filteredRight * feedback;
        // Each pass around the loop goes through the tone and low-cut filters again, so later
        // echoes get progressively darker and thinner.
        lineRight[index] = filteredLeft * feedback;
        index = index + 1 == length ? 0 : index + 1;
        out.left[i] += wet * filteredLeft;
        out.right[i] += wet * filteredRight;
    }
}

namespace {

void RemoveRumble(const Song& song, StereoBuffer& mix) {
    const SvfCoefficients c = MakeSvf(song.master[MasterHighPass], 0.0);
    Svf left;
    Svf right;
    for (size_t i = 0; i < mix.left.size(); ++i) {
        mix.left[i] = RunSvf(left, c, mix.left[i], SvfMode::High);
        mix.right[i] = RunSvf(right, c, mix.right[i], SvfMode::High);
    }
}

// Stereo-linked feed-forward compressor on a smoothed peak detector, then the
// master gain.
void Compress(const Song& song, StereoBuffer& mix, MasterReport* report) {
    const double threshold = song.master[CompThreshold];
    // For ratio 4 the slope is 0.75, so an envelope 8 dB over the threshold is reduced by 6 dB.
    const double slope = 1.0 - 1.0 / song.master[CompRatio];
    // A time constant τ becomes the cutoff 1/(2πτ), so the coefficient is exp(-1/(τ·fs)).
    const double attack = OnePoleCoefficient(1.0 / (2.0 * Pi * song.master[CompAttack]));
    const double release = OnePoleCoefficient(1.0 / (2.0 * Pi * song.master[CompRelease]));
    const double gain = DbToGain(song.master[MasterGain]);
    double envelope = 0.0;
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double l = mix.left[i] < 0.0 ? -mix.left[i] : mix.left[i];
        const double r = mix.right[i] < 0.0 ? -mix.right[i] : mix.right[i];
        // The louder channel drives one shared envelope and both channels get the same gain, so
        // the stereo image does not shift under compression.
        const double peak = l > r ? l : r;
        const double coefficient = peak > envelope ? attack : release;
        envelope = peak + (envelope - peak) * coefficient;
        double reduction = 1.0;
        // Skips the logarithm for a near-silent envelope, where GainToDb would approach minus
        // infinity.
        if (envelope > 1e-6) {
            const double over = GainToDb(envelope) - threshold;
            if (over > 0.0) {
                reduction = DbToGain(-over * slope);
                report->compressorMaxDb = std::max(report->compressorMaxDb, over * slope);
            }
        }
        // Master gain comes after the reduction, so the threshold is compared with the level
        // before gain.
        mix.left[i] *= reduction * gain;
        mix.right[i] *= reduction * gain;
    }
}

// Reconstructs the waveform between samples (windowed sinc, 4 times
// oversampled), so that the limiter also catches the peaks that a converter
// produces between two samples.
constexpr int Oversampling = 4;
constexpr int InterpolatorTaps = 8; // on each side

struct Interpolator {
    // Row 0 is never filled or read: phase 0 is the sample itself.
    double taps[Oversampling][2 * InterpolatorTaps];
};

Interpolator MakeInterpolator() {
    Interpolator f{};
    for (int phase = 1; phase < Oversampling; ++phase) {
        const double offset = static_cast<double>(phase) / Oversampling;
        for (int k = 0; k < 2 * InterpolatorTaps; ++k) {
            // Distance from the point between samples i and i + 1 to sample i - 7 + k.
            const double t = offset + (InterpolatorTaps - 1) - k;
            const double sinc = Sin2Pi(0.5 * t) / (Pi * t);
            // A Hann window that falls to zero at |t| = 8, the edge of the taps.
            const double window = 0.5 + 0.5 * Cos2Pi(0.5 * t / InterpolatorTaps);
            f.taps[phase][k] = sinc * window;
        }
    }
    return f;
}

// The largest magnitude of the waveform from sample i up to sample i + 1.
double TruePeak(const Interpolator& f, const std::vector<double>& x, size_t i) {
    double peak = x[i] < 0.0 ? -x[i] : x[i];
    // Near either end of the buffer the 16-sample window would run outside it, so only the sample
    // itself counts there.
    if (i < InterpolatorTaps - 1 || i + InterpolatorTaps >= x.size()) {
        return peak;
    }
    const double* window = &x[i - (InterpolatorTaps - 1)];
    for (int phase = 1; phase < Oversampling; ++phase) {
        double v = 0.0;
        for (int k = 0; k < 2 * InterpolatorTaps; ++k) {
            v += f.taps[phase][k] * window[k];
        }
        v = v < 0.0 ? -v : v;
        peak = v > peak ? v : peak;
    }
    return peak;
}

// Look-ahead limiter: the gain at every sample is at most what the loudest
// sample of the next `window` samples allows, reached through a moving
// average so that it never jumps, and recovering slowly.
void Limit(const Song& song, StereoBuffer& mix, MasterReport* report) {
    const double ceiling = DbToGain(song.master[MasterCeiling]);
    const size_t count = mix.left.size();
    constexpr size_t window = 96;
    const Interpolator interpolator = MakeInterpolator();
    std::vector<double> required(count);
    for (size_t i = 0; i < count; ++i) {
        const double peak =
            std::max(TruePeak(interpolator, mix.left, i), TruePeak(interpolator, mix.right, i));
        // For example, a true peak of 1.2 under a ceiling of 1.0 requires a gain of about 0.833.
        required[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    // Minimum of required[i .. i + window - 1] with a monotonic queue.
    std::vector<double> lowest(count);
    std::deque<size_t> queue;
    // Walks j backwards; the queue front is the index of the smallest required gain in [j, j +
    // window - 1]. A later entry that is not smaller than required[j] can never be the minimum
    // again, since j stays in every window that entry does.
    for (size_t j = count + window - 1; j-- > 0;) {
        if (j < count) {
            while (!queue.empty() && required[queue.back()] >= required[j]) {
                queue.pop_back();
            }
            queue.push_back(j);
        }
        while (!queue.empty() && queue.front() >= j + window) {
            queue.pop_front();
        }
        if (j < count) {
            lowest[j] = required[queue.front()];
        }
    }
    // Recovery toward unity gain uses a 0.12-second time constant.
    const double recover = 1.0 - OnePoleCoefficient(1.0 / (2.0 * Pi * 0.12));
    double held = 1.0;
    for (size_t i = 0; i < count; ++i) {
        // First recover, then clamp. This keeps the held gain from exceeding what any sample in
        // the coming window needs.
        held = held + (1.0 - held) * recover;
        if (lowest[i] < held) {
            held = lowest[i];
        }
        lowest[i] = held;
    }
    // Average of the last `window` held gains: each is at most the gain the
    // sample needs, so their mean is too.
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sum += lowest[i];
        if (i >= window) {
            sum -= lowest[i - window];
        }
        // Before `window` gains exist, the missing ones count as 1; at i = 0 the average is
        // (lowest[0] + 95) / 96.
        const double average = i + 1 >= window ? sum / window : (sum + (window - 1 - i)) / window;
        // Taking the smaller value covers the start, where padding with 1 could lift the average
        // above the needed gain.
        const double g = average < lowest[i] ? average : lowest[i];
        if (g < 1.0) {
            const double db = -GainToDb(g);
            report->limiterMaxDb = std::max(report->limiterMaxDb, db);
            report->limitedFrames += db > 1.0 ? 1 : 0;
        }
        mix.left[i] *= g;
        mix.right[i] *= g;
    }
}

// From FadeStart a raised cosine takes the gain from 1 to 0 at FadeEnd, and every later sample is
// silent. If FadeEnd is not after FadeStart, everything from FadeStart is muted at once and
// nothing is divided.
void Fade(const Song& song, StereoBuffer& mix) {
    const double start = song.master[FadeStart] * SampleRate;
    const double end = song.master[FadeEnd] * SampleRate;
    for (size_t i = 0; i < mix.left.size(); ++i) {
        const double t = static_cast<double>(i);
        if (t < start) {
            continue;
        }
        double g = 0.0;
        if (t < end) {
            // Halfway through the fade the gain is 0.5.
            g = 0.5 + 0.5 * Cos2Pi(0.5 * (t - start) / (end - start));
        }
        mix.left[i] *= g;
        mix.right[i] *= g;
    }
}

} // namespace

// The order matters. The high-pass runs first so that rumble does not drive the compressor. The
// limiter follows the master gain so that the ceiling holds on the final level. The fade, with
// gain at most 1, cannot push peaks back over the ceiling.
void MasterChain(const Song& song, StereoBuffer& mix, MasterReport* report) {
    RemoveRumble(song, mix);
    Compress(song, mix, report);
    Limit(song, mix, report);
    Fade(song, mix);
}
