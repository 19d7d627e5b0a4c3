#pragma once
// The progress line on the terminal: frames done of total, frames per second,
// elapsed and remaining time. Silent when stdout is not a terminal.

#include <chrono>
#include <cstdint>

struct Progress {
    const char* stage; // "history", "capture", "render"
    int64_t total;
    bool shown; // stdout is a terminal
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastShown;
};

Progress StartProgress(const char* stage, int64_t total);

// Redraws the line at most a few times per second, and always at `done == total`.
void ShowProgress(Progress* progress, int64_t done);

// Ends the line so that later output starts on a line of its own.
void EndProgress(const Progress& progress);

double SecondsSince(std::chrono::steady_clock::time_point start);
