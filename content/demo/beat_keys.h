#pragma once
// Scalar keys that follow the music, made at compile time from the beat grid
// (a row of the song's patterns is 6 ticks, a beat 24, a bar 96) and from the
// drum rows the soundtrack plays (content/song/soundtrack.song): pulses once
// per beat through stretches of the show, hits where a drum pattern hits,
// and gusts that add one loop per four-bar pattern.

#include "animation/uniform_track.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace demo::music {

inline constexpr int32_t Row = 6;
inline constexpr int32_t Beat = 24;
inline constexpr int32_t Bar = 96;
inline constexpr int32_t RowsPerBar = 16;

constexpr ScalarKey Key(int32_t tick, uint8_t value, uint8_t mode) {
    return ScalarKey{tick, value, mode, {0, 0}};
}

// A stretch of whole bars in which a track pulses once per beat: it jumps to
// the peak of the beat (one per beat of the bar) and falls back to 0.
struct BeatPulse {
    int32_t firstBar;
    int32_t endBar; // exclusive
    uint8_t peaks[4];
};

template <size_t N> constexpr size_t PulseKeyCount(const BeatPulse (&stretches)[N]) {
    size_t beats = 0;
    for (const BeatPulse& s : stretches) {
        beats += static_cast<size_t>(4 * (s.endBar - s.firstBar));
    }
    return 1 + 2 * beats;
}

// 0 until the first stretch; on every beat of a stretch a step up to its
// peak and a cosine fall back to 0 over `fall` ticks. Stretches are in show
// order and do not overlap.
template <size_t Count, size_t N>
constexpr std::array<ScalarKey, Count> PulseKeys(const BeatPulse (&stretches)[N], int32_t fall) {
    std::array<ScalarKey, Count> keys{};
    size_t k = 0;
    keys[k++] = Key(0, 0, Step);
    for (const BeatPulse& s : stretches) {
        for (int32_t beat = 4 * s.firstBar; beat < 4 * s.endBar; ++beat) {
            keys[k++] = Key(beat * Beat, s.peaks[beat % 4], Step);
            keys[k++] = Key(beat * Beat + fall, 0, Cosine);
        }
    }
    return keys;
}

// A drum pattern placed in the song: from `firstBar` for `bars` bars, its
// rows (16 a bar, bar after bar, repeating) marking hits as the song writes
// them: 'X' full, 'x' three quarters, 'o' soft, anything else none.
struct DrumLane {
    int32_t firstBar;
    int32_t bars;
    const char* rows;
};

// How far a track moves on each kind of hit; 0 ignores that kind.
struct HitShape {
    uint8_t rest;
    uint8_t full, strong, soft; // 'X', 'x', 'o'
    int32_t fall;               // ticks back to the rest, cut short by the next hit
};

constexpr size_t Length(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

constexpr uint8_t HitValue(char mark, const HitShape& shape) {
    return mark == 'X' ? shape.full : mark == 'x' ? shape.strong : mark == 'o' ? shape.soft : 0;
}

// The value of the hit at `tick` (the strongest where lanes meet), 0 for none.
template <size_t N> constexpr uint8_t HitAt(const DrumLane (&lanes)[N], const HitShape& shape, int32_t tick) {
    uint8_t value = 0;
    if (tick % Row != 0) {
        return 0;
    }
    const int32_t row = tick / Row;
    for (const DrumLane& lane : lanes) {
        const int32_t first = lane.firstBar * RowsPerBar;
        if (row < first || row >= first + lane.bars * RowsPerBar) {
            continue;
        }
        const size_t length = Length(lane.rows);
        const uint8_t v = HitValue(lane.rows[static_cast<size_t>(row - first) % length], shape);
        value = v > value ? v : value;
    }
    return value;
}

template <size_t N> constexpr int32_t LastRow(const DrumLane (&lanes)[N]) {
    int32_t last = 0;
    for (const DrumLane& lane : lanes) {
        const int32_t end = (lane.firstBar + lane.bars) * RowsPerBar;
        last = end > last ? end : last;
    }
    return last;
}

template <size_t N> constexpr size_t HitKeyCount(const DrumLane (&lanes)[N], const HitShape& shape) {
    size_t hits = 0;
    for (int32_t row = 0; row < LastRow(lanes); ++row) {
        hits += HitAt(lanes, shape, row * Row) != 0 ? 1 : 0;
    }
    return 1 + 2 * hits;
}

// The rest from tick 0; on every hit a step to its value and a cosine return
// to the rest, over `fall` ticks or until a tick before the next hit.
template <size_t Count, size_t N>
constexpr std::array<ScalarKey, Count> HitKeys(const DrumLane (&lanes)[N], const HitShape& shape) {
    std::array<ScalarKey, Count> keys{};
    size_t k = 0;
    keys[k++] = Key(0, shape.rest, Step);
    const int32_t rows = LastRow(lanes);
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t value = HitAt(lanes, shape, row * Row);
        if (value == 0) {
            continue;
        }
        int32_t next = row + 1;
        while (next < rows && HitAt(lanes, shape, next * Row) == 0) {
            ++next;
        }
        const int32_t gap = next < rows ? (next - row) * Row - 1 : shape.fall;
        keys[k++] = Key(row * Row, value, Step);
        keys[k++] = Key(row * Row + (shape.fall < gap ? shape.fall : gap), shape.rest, Cosine);
    }
    return keys;
}

// Gusts through `patterns` four-bar patterns from `firstBar`: in each the
// value eases up by half in its first bar, holds through the second, eases
// up to 1 in the third and holds through the fourth; it drops back to 0 as
// the next begins. Added to a loop's position, the drop skips exactly one
// loop, so the motion runs on smoothly, faster in the gusts.
template <int32_t Patterns> constexpr std::array<ScalarKey, 4 * Patterns + 1> GustKeys(int32_t firstBar) {
    std::array<ScalarKey, 4 * Patterns + 1> keys{};
    for (int32_t p = 0; p < Patterns; ++p) {
        const int32_t start = (firstBar + 4 * p) * Bar;
        const size_t k = static_cast<size_t>(4 * p);
        keys[k] = Key(start, 0, Step);
        keys[k + 1] = Key(start + Bar, 128, Cosine);
        keys[k + 2] = Key(start + 2 * Bar, 128, Step);
        keys[k + 3] = Key(start + 3 * Bar, 255, Cosine);
    }
    keys[static_cast<size_t>(4 * Patterns)] = Key((firstBar + 4 * Patterns) * Bar, 0, Step);
    return keys;
}

// Two key lists one after the other (the second starts after the first ends).
template <size_t A, size_t B>
constexpr std::array<ScalarKey, A + B> Then(const std::array<ScalarKey, A>& a,
                                            const std::array<ScalarKey, B>& b) {
    std::array<ScalarKey, A + B> keys{};
    for (size_t i = 0; i < A; ++i) {
        keys[i] = a[i];
    }
    for (size_t i = 0; i < B; ++i) {
        keys[A + i] = b[i];
    }
    return keys;
}

} // namespace demo::music
