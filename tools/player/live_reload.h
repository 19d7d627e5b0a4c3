#pragma once
// Live reload of the show's shaders: the player watches the GLSL sources and
// rebuilds every effect whose stage source or included file changed, through
// the build's own include step. A stage that fails keeps the program it had,
// and the compiler's messages, mapped to the files and lines they came from,
// stay in `message` until the source is fixed.

#include "tools/shader_includes/include_expansion.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// One stage source of the content: its file and where its text sits in the
// shader source blob.
struct WatchedStage {
    std::string path;
    int32_t offset;          // where the blob holds the text it was built with
    ExpandedSource expanded; // as last read
    std::string error;       // why it cannot be read now, or empty
};

struct LiveReload {
    bool on = false;
    std::string root;       // the content folder; messages name files below it
    std::string contentDir; // the show's own sources: root/demo
    std::string sharedDir;  // what every content shares: root/common
    std::string stagesDir;  // stages the build generates from templates
    int inotify = -1;
    std::map<int, std::string> watchedDirs; // inotify watch -> folder
    std::vector<WatchedStage> stages;
    std::map<int32_t, std::string> texts;        // blob offset -> edited text
    std::map<int32_t, std::string> effectErrors; // effect index -> mapped messages
    std::map<std::string, int64_t> stamps;       // file -> modification time and size, for rescans
    std::set<std::string> changed;               // files changed since the last rebuild
    std::chrono::steady_clock::time_point quietSince;
    std::chrono::steady_clock::time_point nextRescan;
    std::string message; // every error now, empty when all builds
};

// Starts watching the stage sources `list` names in the order of the shader
// source blob ("demo/..." below `root`, "stages/..." below `stagesDir`, as
// the build writes it), and reads them all at the first poll. False with a
// reason when the folder is missing or the list is not this player's.
bool StartLiveReload(const std::string& root, const std::string& stagesDir, const std::string& list,
                     LiveReload* reload, std::string* reason);

// Reads the file events; once the files have been quiet for a moment (an
// editor's save is whole), rebuilds the effects they touch. The number of
// effects rebuilt.
int32_t PollLiveReload(LiveReload* reload);

// Rebuilds the effects that use the stages read from `files` now.
int32_t ReloadFiles(LiveReload* reload, const std::set<std::string>& files);
