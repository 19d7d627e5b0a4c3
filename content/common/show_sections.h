#pragma once
// The show's sections, which the pictures and the music share: where each
// starts, in ticks, and the name an author calls it by. Tools that seek by
// section (the development player) read this table.

#include <cstdint>

struct ShowSection {
    const char* name;
    int32_t startTick;
};

inline constexpr ShowSection ShowSections[] = {
    {"opening", 0}, {"fog", 1536},  {"still", 3456},   {"drop", 5376},   {"climb", 5664},
    {"wide", 6048}, {"ride", 7675}, {"finale", 13056}, {"black", 16128},
};

// One beat is 24 ticks, a bar four beats.
inline constexpr int32_t TicksPerBeat = 24;
inline constexpr int32_t TicksPerBar = 96;
