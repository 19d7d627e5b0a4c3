#pragma once
// The song as the synthesizer reads it: instruments, note patterns on the
// tracker grid, where the patterns play, automation, and the master settings.

#include "audio/playback_clock.h"
#include "tools/synth/patch.h"

#include <cstdint>
#include <string>
#include <vector>

// The grid: 6 ticks per row, 16 rows per bar (4 rows per beat), in the
// demo clock's ticks (SamplesPerTick), so that the music meets the timeline.
inline constexpr int TicksPerRow = 6;
inline constexpr int RowsPerBar = 16;

inline constexpr int MaxChordNotes = 6;

enum class CellKind { Empty, Release, Notes };

struct Cell {
    CellKind kind = CellKind::Empty;
    int noteCount = 0;
    int notes[MaxChordNotes] = {};
    double velocity = 1.0;
    bool baseNote = false; // an 'x' hit: the instrument's own note
};

struct Instrument {
    std::string name;
    Patch patch;
};

struct Pattern {
    std::string name;
    std::vector<Cell> rows;
};

// A pattern played on an instrument from a bar on, looped for `bars` bars.
struct Placement {
    int instrument;
    int pattern;
    int startBar;
    int bars;
    int transpose;
};

// A parameter of an instrument moving from one value to another between two
// bars, and holding the end value afterwards.
struct Ramp {
    int instrument;
    int param;
    double startBar;
    double startValue;
    double endBar;
    double endValue;
    bool exponential;
};

enum MasterParam {
    MasterGain,
    MasterCeiling,
    MasterHighPass,
    CompThreshold,
    CompRatio,
    CompAttack,
    CompRelease,
    ReverbSize,
    ReverbDamp,
    ReverbPreDelay,
    ReverbLowCut,
    ReverbReturn,
    DelayRows,
    DelayFeedback,
    DelayTone,
    DelayLowCut,
    DelayReturn,
    DuckAttack,
    DuckRelease,
    FadeStart,
    FadeEnd,
    MasterParamCount
};

extern const ParamInfo MasterParamTable[MasterParamCount];

struct Song {
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Placement> placements;
    std::vector<Ramp> ramps;
    double master[MasterParamCount];
};

// Reads a song text. On error returns false with a message naming the line.
bool ParseSong(const std::string& text, Song* song, std::string* error);
