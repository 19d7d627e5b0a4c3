#pragma once
// An instrument patch: one flat list of named numeric parameters, so that the
// song file can set any of them by name and automate them over time.

#include <cstddef>

enum Param {
    Osc1Wave,
    Osc1Voices,
    Osc1Detune,
    Osc1Spread,
    Osc1Pitch,
    Osc1Width,
    Osc1Level,
    Osc2Wave,
    Osc2Voices,
    Osc2Detune,
    Osc2Spread,
    Osc2Pitch,
    Osc2Width,
    Osc2Level,
    SubLevel,
    NoiseLevel,
    AmpAttack,
    AmpDecay,
    AmpSustain,
    AmpRelease,
    FilterType,
    FilterPoles,
    FilterCutoff,
    FilterResonance,
    FilterEnv,
    FilterAttack,
    FilterDecay,
    FilterSustain,
    FilterRelease,
    FilterKeyTrack,
    FilterVelocity,
    PitchEnv,
    PitchDecay,
    VibratoRate,
    VibratoDepth,
    VibratoDelay,
    Glide,
    Drive,
    HighPass,
    Gain,
    Pan,
    Width,
    ReverbSend,
    DelaySend,
    Duck,
    DuckSource,
    Stack,
    Choke,
    BaseNote,
    Burst,
    BurstGap,
    ParamCount
};

// Oscillator waves and filter types as the song file names them.
enum Wave { WaveOff, WaveSaw, WavePulse, WaveSine, WaveTriangle, WaveNoise };
enum FilterKind { FilterOff, FilterLow, FilterBand, FilterHigh };

struct ParamInfo {
    const char* name;
    double defaultValue;
};

// Names and defaults, indexed by Param.
extern const ParamInfo ParamTable[ParamCount];

struct Patch {
    double v[ParamCount];
};

Patch DefaultPatch();

// The parameter of that name, or -1.
int FindParam(const char* name);

// Word values: wave and filter names. True and the value when `word` is one.
bool ParamWordValue(int param, const char* word, double* value);
