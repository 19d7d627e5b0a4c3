/*
 * Converts times written by an author into ticks, and ticks back into text for display.
 * ParseShowTime tries its readings in a fixed order: section name, plain digits, minutes:seconds,
 * then bar.beat. So a section name wins over any numeric reading, and a colon is tested before a
 * dot. ParseShowRange reuses ParseShowTime on each possible split. SectionAt, BarBeatOf and
 * ClockTimeOf use the same sample-rate and bar constants as the parser.
 */
#include "tools/player/show_time.h"

#include "app/frame_range.h"
#include "audio/playback_clock.h"
#include "content/common/show_sections.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Only unsigned decimal digits pass, at most nine of them, so strtol cannot overflow a long. "-3",
// " 3" and "" all fail.
bool ParseWhole(const std::string& text, long* value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// Seconds with an optional fraction: "02.5", "7".
bool ParseSeconds(const std::string& text, double* seconds) {
    // With no dot, substr(0, npos) is the whole text. "7." and ".5" fail because one side is
    // empty.
    const size_t dot = text.find('.');
    long whole = 0;
    long fraction = 0;
    if (!ParseWhole(text.substr(0, dot), &whole) ||
        (dot != std::string::npos && !ParseWhole(text.substr(dot + 1), &fraction))) {
        return false;
    }
    *seconds = std::strtod(text.c_str(), nullptr);
    return true;
}

} // namespace

bool ParseShowTime(const std::string& text, double* ticks, std::string* error) {
    // Names are tried before numbers, so a name always takes precedence.
    for (const ShowSection& section : ShowSections) {
        if (text == section.name) {
            *ticks = section.startTick;
            return true;
        }
    }
    long whole = 0;
    // "4200" gives 4200 ticks.
    if (ParseWhole(text, &whole)) {
        *ticks = static_cast<double>(whole);
        return true;
    }
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        long minutes = 0;
        double seconds = 0.0;
        // "1:02.5" is 62.5 seconds, converted to samples and then to ticks. "1:60" fails the
        // seconds < 60 rule.
        if (!ParseWhole(text.substr(0, colon), &minutes) || !ParseSeconds(text.substr(colon + 1), &seconds) ||
            seconds >= 60.0) {
            *error = "'" + text + "': expected minutes:seconds such as 1:02.5";
            return false;
        }
        *ticks = (static_cast<double>(minutes) * 60.0 + seconds) * SoundtrackSampleRate / SamplesPerTick;
        return true;
    }
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        long bar = 0;
        long beat = 0;
        // The beat cannot exceed the beats in a bar, TicksPerBar / TicksPerBeat. "81.3" gives 80 *
        // TicksPerBar + 2 * TicksPerBeat.
        if (!ParseWhole(text.substr(0, dot), &bar) || !ParseWhole(text.substr(dot + 1), &beat) || bar < 1 ||
            beat < 1 || beat > TicksPerBar / TicksPerBeat) {
            *error = "'" + text + "': expected bar.beat such as 81.3 (bars from 1, beats 1 to 4)";
            return false;
        }
        *ticks = static_cast<double>((bar - 1) * TicksPerBar + (beat - 1) * TicksPerBeat);
        return true;
    }
    // The fallback reason lists every section name, separated by commas.
    std::string names;
    for (const ShowSection& section : ShowSections) {
        names += std::string(names.empty() ? "" : ", ") + section.name;
    }
    *error = "'" + text +
             "': expected ticks (4200), minutes:seconds (1:02.5), bar.beat (81.3) or a section (" + names +
             ")";
    return false;
}

bool ParseShowRange(const std::string& text, double* start, double* end, std::string* error) {
    std::string why;
    // Each colon is tried as the split, from left to right, because a minutes:seconds time holds a
    // colon itself. For "1:02:1:10", the split at the first colon fails on "02:1:10", and the
    // second colon gives "1:02" and "1:10". The first split where both halves parse decides the
    // result, even if its order is then rejected.
    for (size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        if (ParseShowTime(text.substr(0, colon), start, &why) &&
            ParseShowTime(text.substr(colon + 1), end, &why)) {
            // Equal times are rejected as well as reversed ones.
            if (!(*end > *start)) {
                *error = "'" + text + "': the loop must end after it starts";
                return false;
            }
            return true;
        }
    }
    *error = "'" + text + "': expected A:B, two times such as 81.1:89.1 or 1:02:1:10";
    return false;
}

double ShowEndTicks() {
    return TicksOfSample(SoundtrackFrames);
}

SectionSpan SectionAt(double ticks) {
    const int32_t count = static_cast<int32_t>(std::size(ShowSections));
    int32_t index = 0;
    // The scan stops at the first later section that starts after `ticks`, so it relies on section
    // starts ascending. Ticks before section 0's start count as section 0.
    while (index + 1 < count && ticks >= ShowSections[index + 1].startTick) {
        ++index;
    }
    const double end = index + 1 < count ? ShowSections[index + 1].startTick : ShowEndTicks();
    return SectionSpan{index, static_cast<double>(ShowSections[index].startTick), end};
}

std::string BarBeatOf(double ticks) {
    const long whole = static_cast<long>(std::floor(ticks));
    char text[32];
    // Tick 80 * TicksPerBar + 2 * TicksPerBeat + 5 prints "81.3". The ticks inside the beat are
    // dropped.
    std::snprintf(text, sizeof text, "%ld.%ld", whole / TicksPerBar + 1,
                  whole % TicksPerBar / TicksPerBeat + 1);
    return text;
}

std::string ClockTimeOf(double ticks) {
    const double seconds = ticks * SamplesPerTick / SoundtrackSampleRate;
    const int minutes = static_cast<int>(seconds / 60.0);
    char text[32];
    // %05.2f pads the seconds: 62.5 seconds prints "1:02.50".
    std::snprintf(text, sizeof text, "%d:%05.2f", minutes, seconds - minutes * 60.0);
    return text;
}
