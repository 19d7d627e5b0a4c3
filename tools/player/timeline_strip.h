#pragma once
// The strip along the bottom of the window with the overlay: the show's
// sections, the loop range, the play head and one pass's clips as bars. The
// pointer scrubs it: a click or a drag seeks to the tick under the pointer
// when the button is released, since an exact seek takes seconds.

#include <cstdint>

// The strip's extent in window pixels and the ticks it covers, from 0.
struct StripSpan {
    float x;
    float width;
    double endTicks;
};

// The tick under window x, clamped to the show; and back.
double TickAtX(float x, const StripSpan& span);
float XAtTick(double ticks, const StripSpan& span);

struct StripInput {
    double ticks; // the play head
    bool loop;
    double loopStart;
    double loopEnd;
    int32_t pass; // whose clips the strip shows; -1 none
};

// Draws the strip (inside an ImGui frame) across the window's bottom,
// `height` pixels high. True with `*seekTicks` when the pointer let go on it.
bool DrawTimelineStrip(const StripInput& in, float height, double* seekTicks);
