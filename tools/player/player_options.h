#pragma once
// The command line of `player`, parsed into one record.

#include <cstdint>
#include <string>

struct PlayerOptions {
    int32_t width = 1280; // render size; the picture is scaled to the window
    int32_t height = 720;
    int32_t qualityIndex = 4; // "Ultra", the setup dialog's default
    int32_t fps = 60;         // the frame rate a seek rebuilds history at, as capture's
    double atTicks = 0.0;
    bool loop = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    bool paused = false;
    bool mute = false;
    bool fullScreen = false;
    double speed = 1.0;  // 0.25, 0.5, 1 or 2
    std::string sources; // the content folder live reload watches; empty: the build's
    std::string script;  // a command file, "-" for standard input; empty: none
    bool help = false;
    std::string notice; // a time past the end was clamped: what to tell the author
};

extern const char* const PlayerUsage;

// Fills `options` from argv[1..]. False with a one-line reason in `error`.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions* options, std::string* error);

// A parsed time cut to the show: past the end gives the end and a notice.
double ClampToShow(double ticks, const std::string& text, std::string* notice);
