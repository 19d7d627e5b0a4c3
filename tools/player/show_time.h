#pragma once
// Times as an author writes them, and the show's sections around a tick.

#include <string>

// Parses TIME: ticks ("4200", "4200.5" is not one: a dot means bar.beat),
// minutes and seconds ("1:02.5"), bar.beat counted from 1 ("81.3", bar 81,
// its third beat) or a section's name ("ride"). False with a one-line
// reason when the text is none of these.
bool ParseShowTime(const std::string& text, double* ticks, std::string* error);

// Parses "A:B", two TIMEs (each may hold a colon itself), A before B.
bool ParseShowRange(const std::string& text, double* start, double* end, std::string* error);

// The tick of the show's end: the last sample of the soundtrack.
double ShowEndTicks();

// The section holding `ticks` (its index in ShowSections), its start and the next one's start
// (the show's end after the last).
struct SectionSpan {
    int32_t index;
    double start;
    double end;
};
SectionSpan SectionAt(double ticks);

// "bar.beat" of a tick, counted from 1, with the tick inside the beat.
std::string BarBeatOf(double ticks);
// "m:ss.ss" of a tick.
std::string ClockTimeOf(double ticks);
