#pragma once
// The player's command script: one command a line, from a file or from
// standard input, read without holding up the picture.

#include <cstdint>
#include <string>

enum class ScriptVerb { Seek, Pause, Play, Step, Loop, View, Shot, Wait, Quit };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Quit;
    double ticks = 0.0;    // seek; loop's start
    double endTicks = 0.0; // loop's end
    int32_t count = 1;     // step
    std::string name;      // view's target, shot's file
    int32_t level = 0;     // view
    int32_t layer = 0;     // view
    double seconds = 0.0;  // wait
    std::string notice;    // a time clamped to the show's end
};

// Parses one line: false with a reason for a line that is no command. Blank
// lines and lines starting with '#' are none either (empty reason).
bool ParseScriptLine(const std::string& line, ScriptCommand* command, std::string* error);

// Starts reading `path` ("-": standard input, on a thread of its own). False
// with a reason when the file cannot be read.
bool OpenScript(const std::string& path, std::string* error);

// The next line read so far, without waiting. False when none is ready.
bool NextScriptLine(std::string* line);
