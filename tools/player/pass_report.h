#pragma once
// What the overlay lists about the passes: which clips run at a tick, the
// passes ordered by their cost, and per-pass times smoothed over frames.

#include <cstdint>
#include <vector>

// A clip the frame at a tick runs: its pass, its index in the pass and the
// effect it draws (index into Content.effectTable; -1 for an animation-only clip).
struct ActiveClip {
    int32_t pass;
    int32_t clip;
    int32_t effect;
};

// The clips drawn at `ticks`, and animation-only clips whose tracks are evaluated
// there, in pass order.
std::vector<ActiveClip> ActiveClipsAt(double ticks);

// Pass indices, costliest first; equal costs keep pass order.
std::vector<int32_t> PassesByCost(const std::vector<double>& ms);

// Moves each smoothed time a share `weight` of the way to the new one; the
// first frame takes the new times as they are.
void SmoothTimes(const std::vector<double>& latest, double weight, std::vector<double>* smoothed);
