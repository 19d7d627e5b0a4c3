#pragma once
// One sounding note: unison oscillators, sub and noise, a resonant filter with
// its envelope, pitch envelope, vibrato, saturation and the amplitude envelope.

#include "tools/synth/dsp_math.h"
#include "tools/synth/patch.h"

#include <cstdint>

inline constexpr int MaxUnison = 8;

enum class EnvStage { Attack, Decay, Release, Done };

struct Envelope {
    EnvStage stage = EnvStage::Attack;
    double level = 0.0;
};

struct Voice {
    bool active = false;
    int instrument = -1;
    double note = 60.0; // current pitch, sliding towards targetNote
    double targetNote = 60.0;
    double velocity = 1.0;
    bool released = false;
    bool fastRelease = false;
    int64_t age = 0; // samples since the note started
    Envelope amp;
    Envelope filter;
    double pitchEnvLevel = 1.0;
    double vibratoPhase = 0.0;
    int burstsLeft = 0;
    int64_t nextBurstAge = 0;
    double phase[2][MaxUnison] = {};
    double subPhase = 0.0;
    uint32_t noiseState = 1;
    dsp::Svf filterState[2][2]; // channel, stage
    dsp::Svf highPassState[2];
};

// Starts a note. `serial` seeds the free-running phases and the noise, so that
// every note of a render starts the same way on every run.
void StartVoice(Voice& voice, int instrument, const Patch& patch, double note, double velocity,
                uint32_t serial);

void ReleaseVoice(Voice& voice);

// Adds `frames` stereo samples of the voice to left and right; ends the voice
// when it has faded out.
void RenderVoice(Voice& voice, const Patch& patch, double* left, double* right, int frames);
