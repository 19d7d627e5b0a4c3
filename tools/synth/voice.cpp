/*
 * Generates one voice's audio in blocks. StartVoice resets a pooled Voice and seeds its noise and
 * phases from a serial; ReleaseVoice moves both envelopes to release; RenderVoice adds one block
 * of stereo samples into the caller's buffers. RenderVoice works at two rates. Once per block it
 * updates glide, vibrato, the pitch envelope, the oscillator steps and pans, the filter envelope
 * and the filter coefficients. Per sample it runs the oscillators, sub and noise, the filters,
 * drive and the amp envelope. When the amp envelope reaches Done, the voice clears its active flag
 * and can be reused.
 */
#include "tools/synth/voice.h"

using namespace dsp;

namespace {

// The level under which a fading voice is silent enough to stop (-100 dB).
constexpr double SilentLevel = 1e-5;
// Release time, in seconds, used in place of AmpRelease once a voice is marked fastRelease.
constexpr double FastReleaseSeconds = 0.004;

// Mixes the bits of x into a spread 32-bit value; a zero result is replaced by 1, so the result is
// never zero.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x == 0 ? 1u : x;
}

// Truncates and clamps to 1..MaxUnison: 0 or a negative value gives 1, and 3.7 gives 3.
int UnisonCount(double value) {
    const int n = static_cast<int>(value);
    return n < 1 ? 1 : n > MaxUnison ? MaxUnison : n;
}

// Advances an envelope by `frames` samples at once; used for the filter
// envelope, which only needs the control rate.
void AdvanceBlock(Envelope& env, double attack, double decay, double sustain, double release, int frames) {
    switch (env.stage) {
    case EnvStage::Attack:
        env.level += attack > 0.0 ? frames / (attack * SampleRate) : 1.0;
        if (env.level >= 1.0) {
            env.level = 1.0;
            env.stage = EnvStage::Decay;
        }
        break;
    case EnvStage::Decay:
        env.level = sustain + (env.level - sustain) * DecayCoefficient(decay / frames);
        break;
    case EnvStage::Release:
        env.level *= DecayCoefficient(release / frames);
        break;
    case EnvStage::Done:
        break;
    }
}

// Per-block settings for one oscillator and its unison copies, with each copy's phase step and
// left and right gains.
struct OscBlock {
    int wave;
    int count;
    double level;
    double width;
    double dt[MaxUnison];
    double gainLeft[MaxUnison];
    double gainRight[MaxUnison];
};

// base is the oscillator's wave parameter, and every other field is read at the same offset from
// it as oscillator 1's, so one routine serves both oscillators.
void PrepareOsc(OscBlock& osc, const Patch& patch, int base, double pitch) {
    osc.wave = static_cast<int>(patch.v[base + (Osc1Wave - Osc1Wave)]);
    osc.count = UnisonCount(patch.v[base + (Osc1Voices - Osc1Wave)]);
    const double detune = patch.v[base + (Osc1Detune - Osc1Wave)];
    const double spread = patch.v[base + (Osc1Spread - Osc1Wave)];
    const double semis = pitch + patch.v[base + (Osc1Pitch - Osc1Wave)];
    osc.width = patch.v[base + (Osc1Width - Osc1Wave)];
    // Unison voices add up with random phases: keep the loudness of one.
    osc.level = patch.v[base + (Osc1Level - Osc1Wave)] / std::sqrt(static_cast<double>(osc.count));
    for (int u = 0; u < osc.count; ++u) {
        // Copies spread evenly from -0.5 to +0.5 and detune is in cents across that span. With 3
        // copies at detune 20, the outer copies sit 10 cents either side of the centre.
        const double position = osc.count == 1 ? 0.0 : static_cast<double>(u) / (osc.count - 1) - 0.5;
        osc.dt[u] = NoteHz(semis + detune * position / 100.0) / SampleRate;
        // Steps are capped at 0.45 cycles per sample, which keeps every copy below half the sample
        // rate.
        if (osc.dt[u] > 0.45) {
            osc.dt[u] = 0.45;
        }
        // Constant-power pan of each unison voice across the stereo field.
        const double pan = 0.5 + spread * position;
        osc.gainLeft[u] = Cos2Pi(pan * 0.25) * 1.41421356237309505;
        osc.gainRight[u] = Sin2Pi(pan * 0.25) * 1.41421356237309505;
    }
}

// One sample at phase t in [0,1). Saw and pulse subtract PolyBlep corrections at their jumps, with
// t2 placing the pulse's falling edge at phase width. Noise ignores phase and advances the voice's
// noise state, and an unknown wave gives 0.
double OscSample(int wave, double t, double dt, double width, uint32_t& noise) {
    switch (wave) {
    case WaveSaw:
        return 2.0 * t - 1.0 - PolyBlep(t, dt);
    case WavePulse: {
        double t2 = t + 1.0 - width;
        t2 -= std::floor(t2);
        const double naive = t < width ? 1.0 : -1.0;
        return naive + PolyBlep(t, dt) - PolyBlep(t2, dt);
    }
    case WaveSine:
        return Sin2Pi(t);
    case WaveTriangle:
        return 4.0 * (t < 0.5 ? t : 1.0 - t) - 1.0;
    case WaveNoise:
        return Noise(noise);
    default:
        return 0.0;
    }
}

} // namespace

void StartVoice(Voice& voice, int instrument, const Patch& patch, double note, double velocity,
                uint32_t serial) {
    // The whole voice is reset before the note is set, so nothing from its previous use carries
    // over; the same serial always gives the same noise and phases.
    voice = Voice{};
    voice.active = true;
    voice.instrument = instrument;
    voice.note = note;
    voice.targetNote = note;
    voice.velocity = velocity;
    voice.noiseState = Hash(serial * 2u + 1u);
    // Burst re-hits: after BurstGap seconds, and again after each further gap, the amp envelope
    // jumps back to full, Burst times in all.
    voice.burstsLeft = static_cast<int>(patch.v[Burst]);
    voice.nextBurstAge = static_cast<int64_t>(patch.v[BurstGap] * SampleRate);
    // Single oscillators start at phase 0 so that drums hit the same way
    // every time; unison voices start spread out to avoid a phased attack.
    uint32_t seed = Hash(serial ^ 0x9e3779b9u);
    for (int o = 0; o < 2; ++o) {
        const int count = UnisonCount(patch.v[o == 0 ? Osc1Voices : Osc2Voices]);
        // The seed advances for all MaxUnison slots, so oscillator 2's phases do not depend on
        // oscillator 1's voice count.
        for (int u = 0; u < MaxUnison; ++u) {
            seed = Hash(seed);
            voice.phase[o][u] = count == 1 ? 0.0 : seed / 4294967296.0;
        }
    }
}

// Both envelopes release from their current level, and the voice stays active until RenderVoice
// sees the amp envelope reach Done.
void ReleaseVoice(Voice& voice) {
    voice.released = true;
    voice.amp.stage = EnvStage::Release;
    voice.filter.stage = EnvStage::Release;
}

void RenderVoice(Voice& voice, const Patch& patch, double* left, double* right, int frames) {
    // Control rate: pitch, filter and oscillator steps once per block.
    const double glide = patch.v[Glide];
    if (glide > 0.0) {
        // Glide moves the note toward its target by one block's step of an exponential approach,
        // so a retuned legato note slides instead of jumping.
        voice.note = voice.targetNote + (voice.note - voice.targetNote) * DecayCoefficient(glide / frames);
    } else {
        voice.note = voice.targetNote;
    }
    const double seconds = voice.age / SampleRate;
    double vibrato = 0.0;
    if (patch.v[VibratoDepth] > 0.0 && seconds > patch.v[VibratoDelay]) {
        // Vibrato starts after VibratoDelay seconds and fades in linearly over half a second. Its
        // value is held for the whole block, and its phase advances only while it is active.
        const double fadeIn = (seconds - patch.v[VibratoDelay]) / 0.5;
        vibrato = patch.v[VibratoDepth] * (fadeIn < 1.0 ? fadeIn : 1.0) * Sin2Pi(voice.vibratoPhase);
        voice.vibratoPhase += patch.v[VibratoRate] * frames / SampleRate;
        voice.vibratoPhase -= std::floor(voice.vibratoPhase);
    }
    const double pitch = voice.note + patch.v[PitchEnv] * voice.pitchEnvLevel + vibrato;
    // The pitch envelope adds PitchEnv semitones scaled by its level, which decays once per block.
    voice.pitchEnvLevel *= DecayCoefficient(patch.v[PitchDecay] / frames);

    OscBlock osc[2];
    PrepareOsc(osc[0], patch, Osc1Wave, pitch);
    PrepareOsc(osc[1], patch, Osc2Wave, pitch);
    const double subDt = NoteHz(pitch - 12.0) / SampleRate;
    const double subLevel = patch.v[SubLevel];
    const double noiseLevel = patch.v[NoiseLevel];

    const int filterType = static_cast<int>(patch.v[FilterType]);
    // FilterPoles of 4 or more runs two filter stages in series; anything less runs one.
    const int filterStages = patch.v[FilterPoles] >= 4.0 ? 2 : 1;
    const SvfMode mode = filterType == FilterBand   ? SvfMode::Band
                         : filterType == FilterHigh ? SvfMode::High
                                                    : SvfMode::Low;
    AdvanceBlock(voice.filter, patch.v[FilterAttack], patch.v[FilterDecay], patch.v[FilterSustain],
                 patch.v[FilterRelease], frames);
    // The modulations add octaves to FilterCutoff. For example, FilterKeyTrack 1 doubles the
    // cutoff for a note 12 semitones above 60: (72-60)/12 = 1, and 2^1 = 2.
    const double cutoff = patch.v[FilterCutoff] * Exp2(patch.v[FilterEnv] * voice.filter.level +
                                                       patch.v[FilterKeyTrack] * (pitch - 60.0) / 12.0 +
                                                       patch.v[FilterVelocity] * voice.velocity);
    const SvfCoefficients filter = MakeSvf(cutoff, patch.v[FilterResonance]);
    const double highPassHz = patch.v[HighPass];
    const SvfCoefficients highPass = MakeSvf(highPassHz, 0.0);
    const double drive = patch.v[Drive];
    // driveNorm makes an input of 1 come out at 1 after the drive; with drive 1, the output is
    // divided by SoftClip(2).
    const double driveNorm = drive > 0.0 ? 1.0 / SoftClip(1.0 + drive) : 1.0;

    // A zero attack reaches full level on the first sample.
    const double attackStep = patch.v[AmpAttack] > 0.0 ? 1.0 / (patch.v[AmpAttack] * SampleRate) : 1.0;
    const double sustain = patch.v[AmpSustain];
    const double decay = DecayCoefficient(patch.v[AmpDecay]);
    const double release = DecayCoefficient(voice.fastRelease ? FastReleaseSeconds : patch.v[AmpRelease]);
    const int64_t burstGap = static_cast<int64_t>(patch.v[BurstGap] * SampleRate);

    for (int i = 0; i < frames; ++i) {
        double l = 0.0;
        double r = 0.0;
        for (int o = 0; o < 2; ++o) {
            const OscBlock& b = osc[o];
            if (b.wave == WaveOff || b.level == 0.0) {
                continue;
            }
            for (int u = 0; u < b.count; ++u) {
                double& t = voice.phase[o][u];
                const double s = OscSample(b.wave, t, b.dt[u], b.width, voice.noiseState) * b.level;
                t += b.dt[u];
                // The step is at most 0.45, so one subtraction wraps the phase back into [0,1).
                if (t >= 1.0) {
                    t -= 1.0;
                }
                l += s * b.gainLeft[u];
                r += s * b.gainRight[u];
            }
        }
        // The sub (a sine an octave below) and the noise are mono and go equally into both
        // channels before the filter.
        double mono = 0.0;
        if (subLevel != 0.0) {
            mono += subLevel * Sin2Pi(voice.subPhase);
            voice.subPhase += subDt;
            voice.subPhase -= std::floor(voice.subPhase);
        }
        if (noiseLevel != 0.0) {
            mono += noiseLevel * Noise(voice.noiseState);
        }
        l += mono;
        r += mono;
        if (filterType != FilterOff) {
            for (int s = 0; s < filterStages; ++s) {
                l = RunSvf(voice.filterState[0][s], filter, l, mode);
                r = RunSvf(voice.filterState[1][s], filter, r, mode);
            }
        }
        if (drive > 0.0) {
            l = SoftClip(l * (1.0 + drive)) * driveNorm;
            r = SoftClip(r * (1.0 + drive)) * driveNorm;
        }
        if (highPassHz > 0.0) {
            l = RunSvf(voice.highPassState[0], highPass, l, SvfMode::High);
            r = RunSvf(voice.highPassState[1], highPass, r, SvfMode::High);
        }

        Envelope& amp = voice.amp;
        // A burst resets the amp envelope to full and restarts its decay at its scheduled age.
        // Once the voice is released, the remaining bursts are skipped.
        if (voice.burstsLeft > 0 && voice.age >= voice.nextBurstAge && !voice.released) {
            amp.level = 1.0;
            amp.stage = EnvStage::Decay;
            voice.burstsLeft -= 1;
            voice.nextBurstAge += burstGap;
        }
        switch (amp.stage) {
        case EnvStage::Attack:
            amp.level += attackStep;
            if (amp.level >= 1.0) {
                amp.level = 1.0;
                amp.stage = EnvStage::Decay;
            }
            break;
        case EnvStage::Decay:
            amp.level = sustain + (amp.level - sustain) * decay;
            // With sustain 0, a voice ends by itself once the decay falls below SilentLevel, but
            // not while bursts remain; voices with sustain above 0 end only through release.
            if (sustain == 0.0 && amp.level < SilentLevel && voice.burstsLeft == 0) {
                amp.stage = EnvStage::Done;
            }
            break;
        case EnvStage::Release:
            amp.level *= release;
            if (amp.level < SilentLevel) {
                amp.stage = EnvStage::Done;
            }
            break;
        case EnvStage::Done:
            amp.level = 0.0;
            break;
        }
        const double gain = amp.level * voice.velocity;
        left[i] += l * gain;
        right[i] += r * gain;
        voice.age += 1;
    }
    // The voice is freed only at the end of the block; any frames after Done within it render as
    // silence.
    if (voice.amp.stage == EnvStage::Done) {
        voice.active = false;
    }
}
