#pragma once
// After `cmake --build` replaces the player's executable, the player starts
// the new one in its place, at the same tick, paused state, loop and speed:
// changes to tables, C++ or generated assets reach the author that way.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct ExecutableWatch {
    std::string path; // empty: not watched
    int64_t stamp = -1;
    int64_t changedStamp = -1; // the new file as last seen, while it settles
    std::chrono::steady_clock::time_point changedAt;
    std::chrono::steady_clock::time_point nextCheck;
};

ExecutableWatch WatchOwnExecutable();

// True once the executable has changed and then stayed the same for a
// second: a linker writes it in pieces.
bool ExecutableReplaced(ExecutableWatch* watch);

struct PlayerState {
    double ticks;
    bool paused;
    bool loop;
    double loopStart;
    double loopEnd;
    double speed;
};

// The command line for the new process: the old one's options without those
// the state replaces (and without a script file, which would start over; a
// script on standard input goes on), then the state's.
std::vector<std::string> ReexecArguments(int argc, const char* const* argv, const PlayerState& state);

// Replaces the process with `path` run with `arguments`; returns only when
// that fails.
void Reexecute(const std::string& path, const std::vector<std::string>& arguments);
