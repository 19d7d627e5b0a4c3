/*
 * Notices that the running player's executable file was rebuilt and restarts the process from it
 * with the current playback state. WatchOwnExecutable records the file's path and stamp once. The
 * main loop calls ExecutableReplaced on every pass; it reads the file's stamp at most twice a
 * second and waits for a change to settle. ReexecArguments builds the new command line, and
 * Reexecute hands it to execv.
 */
#include "tools/player/reexec.h"

#include "tools/player/file_stamp.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto CheckEvery = std::chrono::milliseconds(500);
constexpr auto Settle = std::chrono::seconds(1);

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

} // namespace

ExecutableWatch WatchOwnExecutable() {
    ExecutableWatch w;
    char path[PATH_MAX];
    // readlink does not terminate the path, so the returned length is used. On failure path stays
    // empty and nothing is watched.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length > 0) {
        w.path.assign(path, static_cast<size_t>(length));
        w.stamp = FileStamp(w.path);
    }
    w.nextCheck = Clock::now() + CheckEvery;
    return w;
}

bool ExecutableReplaced(ExecutableWatch* w) {
    const Clock::time_point now = Clock::now();
    if (w->path.empty() || now < w->nextCheck) {
        return false;
    }
    w->nextCheck = now + CheckEvery;
    const int64_t stamp = FileStamp(w->path);
    // An unchanged or negative stamp cancels any change being waited on.
    if (stamp == w->stamp || stamp < 0) {
        w->changedStamp = -1;
        return false;
    }
    // A new stamp starts the settling wait. If it is first seen at 0 s, the check at 0.5 s is too
    // early and the one at 1 s reports it, provided the file is executable. Another stamp in
    // between restarts the wait.
    if (stamp != w->changedStamp) {
        w->changedStamp = stamp;
        w->changedAt = now;
        return false;
    }
    return now - w->changedAt >= Settle && access(w->path.c_str(), X_OK) == 0;
}

std::vector<std::string> ReexecArguments(int argc, const char* const* argv, const PlayerState& state) {
    std::vector<std::string> arguments{argc > 0 ? argv[0] : "player"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--paused") {
            continue;
        }
        // Their values are dropped with them, since the state's own are appended after the loop.
        const bool replaced = arg == "--at" || arg == "--loop" || arg == "--speed";
        const bool scriptFile = arg == "--script" && i + 1 < argc && std::string(argv[i + 1]) != "-";
        if ((replaced || scriptFile) && i + 1 < argc) {
            ++i;
            continue;
        }
        arguments.push_back(arg);
    }
    // Whole ticks: the first frame at or after one is the frame shown, at
    // every frame rate whose frames lie at least a tick apart.
    arguments.insert(arguments.end(),
                     {"--at", std::to_string(static_cast<int64_t>(std::floor(state.ticks)))});
    if (state.paused) {
        arguments.push_back("--paused");
    }
    if (state.loop) {
        arguments.insert(arguments.end(),
                         {"--loop", std::to_string(static_cast<int64_t>(std::floor(state.loopStart))) + ":" +
                                        std::to_string(static_cast<int64_t>(std::floor(state.loopEnd)))});
    }
    // %g writes 0.25, 0.5, 1 or 2, the exact spellings --speed accepts.
    arguments.insert(arguments.end(), {"--speed", Number(state.speed)});
    return arguments;
}

void Reexecute(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Buffered output would be lost once execv replaces the process.
    std::fflush(stdout);
    execv(path.c_str(), argv.data());
}
