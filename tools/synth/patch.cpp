#include "tools/synth/patch.h"

#include <cstring>

const ParamInfo ParamTable[ParamCount] = {
    {"osc1.wave", WaveSaw},
    {"osc1.voices", 1},
    {"osc1.detune", 0},  // cents between the outermost unison voices
    {"osc1.spread", 0},  // stereo spread of the unison voices, 0 to 1
    {"osc1.pitch", 0},   // semitones
    {"osc1.width", 0.5}, // pulse width
    {"osc1.level", 1},
    {"osc2.wave", WaveOff},
    {"osc2.voices", 1},
    {"osc2.detune", 0},
    {"osc2.spread", 0},
    {"osc2.pitch", 0},
    {"osc2.width", 0.5},
    {"osc2.level", 1},
    {"sub.level", 0}, // sine an octave below the note
    {"noise.level", 0},
    {"amp.attack", 0.002}, // seconds
    {"amp.decay", 0.3},    // seconds to fall 60 dB towards the sustain level
    {"amp.sustain", 1},
    {"amp.release", 0.1},
    {"filter.type", FilterOff},
    {"filter.poles", 2},
    {"filter.cutoff", 20000}, // Hz
    {"filter.resonance", 0},
    {"filter.env", 0}, // octaves the filter envelope adds at its peak
    {"filter.attack", 0.002},
    {"filter.decay", 0.3},
    {"filter.sustain", 0},
    {"filter.release", 0.1},
    {"filter.keytrack", 0}, // 1: cutoff follows the note
    {"filter.velocity", 0}, // octaves added at full velocity
    {"pitch.env", 0},       // semitones added at the start of a note
    {"pitch.decay", 0.05},  // seconds for the pitch envelope to fall 60 dB
    {"vibrato.rate", 5},    // Hz
    {"vibrato.depth", 0},   // semitones
    {"vibrato.delay", 0.2},
    {"glide", 0},    // seconds; legato notes slide instead of restarting
    {"drive", 0},    // soft saturation after the filter
    {"highpass", 0}, // Hz, a clean-up filter on the voice output
    {"gain", 0},     // dB
    {"pan", 0},      // -1 left to 1 right
    {"width", 1},    // 0 folds the track to mono
    {"send.reverb", 0},
    {"send.delay", 0},
    {"duck", 0},        // how deep the kick's sidechain pushes this track down
    {"duck.source", 0}, // 1: notes of this track trigger the sidechain
    {"stack", 0},       // 1: a new note leaves earlier ones ringing
    {"choke", 0},       // tracks of the same non-zero group cut each other
    {"note", 60},       // the note that an 'x' hit plays
    {"burst", 0},       // extra attacks in quick succession (claps)
    {"burst.gap", 0.012},
};

Patch DefaultPatch() {
    Patch patch;
    for (int i = 0; i < ParamCount; ++i) {
        patch.v[i] = ParamTable[i].defaultValue;
    }
    return patch;
}

int FindParam(const char* name) {
    for (int i = 0; i < ParamCount; ++i) {
        if (std::strcmp(ParamTable[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

bool ParamWordValue(int param, const char* word, double* value) {
    static const char* const waves[] = {"off", "saw", "pulse", "sine", "triangle", "noise"};
    static const char* const filters[] = {"off", "lowpass", "bandpass", "highpass"};
    const bool isWave = param == Osc1Wave || param == Osc2Wave;
    const char* const* names = isWave ? waves : filters;
    const int count = isWave ? 6 : 4;
    if (!isWave && param != FilterType) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(names[i], word) == 0) {
            *value = i;
            return true;
        }
    }
    return false;
}
