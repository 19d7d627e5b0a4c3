/*
 * Watches the shader source files behind each stage of the built shader blob and rebuilds the
 * effects that use them when they are edited. StartLiveReload pairs each line of the list with a
 * string offset in the blob, sets up inotify watches on the content, shared and stages folders,
 * and queues every stage so the first poll reads them all. PollLiveReload is called repeatedly: it
 * drains inotify events and, once a second, compares file stamps, collecting changed files in
 * r->changed until 60 ms pass with no events. It then hands them to ReloadFiles, which re-expands
 * includes, keeps edited text in r->texts by blob offset, relinks each effect using a changed
 * offset and gathers per-effect errors that ComposeMessage merges into r->message.
 */
#include "tools/player/live_reload.h"

#include "core/content_tables.h"
#include "tools/player/file_stamp.h"
#include "tools/player/rebuild_effect.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An editor's save is whole once its files have been quiet this long.
constexpr auto Quiet = std::chrono::milliseconds(60);
// Files are also compared by time and size this often, for what events miss
// (a folder replaced, an overflowing event queue).
constexpr auto RescanEvery = std::chrono::seconds(1);

// Offsets point into the blob of NUL-terminated source strings, so the result runs to the next
// NUL.
const char* BlobText(int32_t offset) {
    return Content.shaderSourceBlob + offset;
}

// The text each stage now has: as edited, else as built.
const char* CurrentText(const LiveReload& r, int32_t offset) {
    // Once a stage has been edited its new text stands in for the built one, both for later
    // comparisons and for every rebuild.
    const auto edited = r.texts.find(offset);
    return edited != r.texts.end() ? edited->second.c_str() : BlobText(offset);
}

// Folders that do not exist add nothing, and folders created later get no watch of their own; the
// rescan in PollLiveReload only sees files already in r->stamps. watchedDirs maps each watch
// descriptor to its folder so event names can be turned into full paths.
void Watch(LiveReload* r, const std::string& dir) {
    std::error_code ignored;
    if (!fs::is_directory(dir, ignored)) {
        return;
    }
    // Close-after-write catches saves in place, the move, create and delete events catch editors
    // that save by renaming a temporary file, and attribute changes catch a touch.
    constexpr uint32_t Mask =
        IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
    std::vector<std::string> dirs{dir};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir, ignored)) {
        if (entry.is_directory(ignored)) {
            dirs.push_back(entry.path().string());
        }
    }
    for (const std::string& d : dirs) {
        const int watch = inotify_add_watch(r->inotify, d.c_str(), Mask);
        if (watch >= 0) {
            r->watchedDirs[watch] = d;
        }
    }
}

// The keys of r->stamps are exactly the files PollLiveReload reacts to, so recording the includes
// here is what makes an edit to an included file trigger a rebuild.
void NoteStamps(LiveReload* r, const WatchedStage& stage) {
    r->stamps[stage.path] = FileStamp(stage.path);
    for (const std::string& file : stage.expanded.files) {
        r->stamps[file] = FileStamp(file);
    }
}

bool Touches(const WatchedStage& stage, const std::set<std::string>& files) {
    if (files.count(stage.path) != 0) {
        return true;
    }
    for (const std::string& file : stage.expanded.files) {
        if (files.count(file) != 0) {
            return true;
        }
    }
    return false;
}

// Each distinct line once: stages shared by several effects fail alike.
void ComposeMessage(LiveReload* r) {
    // Shared across all effects, so a line already printed for one effect is skipped for the next.
    std::set<std::string> seen;
    r->message.clear();
    for (const auto& [effect, text] : r->effectErrors) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            const std::string line = text.substr(start, end - start);
            // Blank lines are dropped; two effects sharing a stage that fails with the same line
            // print that line once.
            if (!line.empty() && seen.insert(line).second) {
                r->message += line + "\n";
            }
            start = end + 1;
        }
    }
}

} // namespace

bool StartLiveReload(const std::string& root, const std::string& stagesDir, const std::string& list,
                     LiveReload* r, std::string* reason) {
    *r = LiveReload{};
    r->root = root;
    r->contentDir = root + "/demo";
    r->sharedDir = root + "/common";
    r->stagesDir = stagesDir;
    std::error_code ignored;
    // Only the content folder is required; a missing shared or stages folder is simply not
    // watched.
    if (!fs::is_directory(r->contentDir, ignored)) {
        *reason = "no show sources in " + root + " (no folder demo/ there): live reload is off";
        return false;
    }
    // The list names the blob's strings in order.
    std::ifstream in(list);
    std::string name;
    // Each string is followed by one NUL, so the next begins at offset + strlen + 1, and an empty
    // string ends the blob's list; the list must end at the same place.
    int32_t offset = 1;
    while (std::getline(in, name) && BlobText(offset)[0] != '\0') {
        WatchedStage stage;
        // "stages/water.frag" becomes stagesDir + "/water.frag", since substr(6) keeps the slash;
        // any other name is taken below root.
        stage.path = name.compare(0, 7, "stages/") == 0 ? stagesDir + name.substr(6) : root + "/" + name;
        stage.offset = offset;
        offset += static_cast<int32_t>(std::strlen(BlobText(offset))) + 1;
        r->stages.push_back(stage);
    }
    // Refused when the list is empty, has lines left over, or ends before the blob's strings do.
    if (r->stages.empty() || std::getline(in, name) || BlobText(offset)[0] != '\0') {
        *reason = "the list of shader sources " + list +
                  " does not match this player's shaders: live reload is off";
        r->stages.clear();
        return false;
    }
    // If inotify cannot be set up, r->inotify stays negative and changes are found only by the
    // one-second stamp comparison.
    r->inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (r->inotify >= 0) {
        Watch(r, r->contentDir);
        Watch(r, r->sharedDir);
        Watch(r, stagesDir);
    }
    // Every stage is read now: what was edited before the player started
    // is built at the first poll.
    for (WatchedStage& stage : r->stages) {
        // Only the stage files themselves are stamped here; their includes are not known until
        // ReloadFiles expands them and calls NoteStamps.
        r->changed.insert(stage.path);
        r->stamps[stage.path] = FileStamp(stage.path);
    }
    r->nextRescan = Clock::now() + RescanEvery;
    r->on = true;
    return true;
}

// Returns how many effects were rebuilt and linked.
int32_t ReloadFiles(LiveReload* r, const std::set<std::string>& files) {
    std::set<int32_t> changedOffsets;
    std::map<int32_t, const WatchedStage*> stageOfOffset;
    std::map<int32_t, std::string> readErrors; // offset -> why its file cannot be read
    for (WatchedStage& stage : r->stages) {
        // Untouched stages still enter stageOfOffset and readErrors below, so an effect rebuilt
        // for one changed stage also reports another stage that still cannot be read.
        if (Touches(stage, files)) {
            // A file that comes back after it could not be read builds again
            // even when its text is the one the program has.
            const bool wasUnreadable = !stage.error.empty();
            ExpandedSource expanded;
            if (ExpandIncludes(stage.path, r->contentDir, r->sharedDir, &expanded, &stage.error)) {
                stage.error.clear();
                stage.expanded = expanded;
                // Text equal to what the program already has is skipped, which keeps a save
                // without edits from relinking anything.
                if (wasUnreadable || expanded.text != CurrentText(*r, stage.offset)) {
                    r->texts[stage.offset] = expanded.text;
                    changedOffsets.insert(stage.offset);
                }
            } else {
                // Named below the content folder, as compiler messages are.
                const std::string prefix = r->root + "/";
                if (stage.error.compare(0, prefix.size(), prefix) == 0) {
                    stage.error.erase(0, prefix.size());
                }
                // A read failure also counts as a change, so every effect using this stage gets
                // the error message.
                changedOffsets.insert(stage.offset);
            }
            // Restamping after the expansion picks up includes added by this edit and keeps the
            // next rescan from queueing the same files again.
            NoteStamps(r, stage);
        }
        stageOfOffset[stage.offset] = &stage;
        if (!stage.error.empty()) {
            readErrors[stage.offset] = stage.error;
        }
    }
    int32_t rebuilt = 0;
    // The loop stops at once when no offset changed.
    for (int32_t i = 0; i < Content.effectCount && !changedOffsets.empty(); ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        bool touched = false;
        std::string unreadable;
        const char* sources[EffectStageCount] = {};
        for (int32_t s = 0; s < EffectStageCount; ++s) {
            // A member pointer picks this stage's offset field out of the effect; an offset of 0
            // or less means the effect has no such stage.
            const int32_t offset = e.*EffectStages[s].source;
            if (offset <= 0) {
                continue;
            }
            touched = touched || changedOffsets.count(offset) != 0;
            // Every stage gets its current text, not only the changed ones, since the effect is
            // relinked whole.
            sources[s] = CurrentText(*r, offset);
            if (readErrors.count(offset) != 0) {
                unreadable += readErrors[offset] + "\n";
            }
        }
        if (!touched) {
            continue;
        }
        // No rebuild is tried while a source cannot be read; the read errors become the effect's
        // message.
        if (!unreadable.empty()) {
            r->effectErrors[i] = unreadable;
            continue;
        }
        const RebuiltEffect result = RebuildEffect(i, sources);
        if (result.linked) {
            r->effectErrors.erase(i);
            ++rebuilt;
            continue;
        }
        std::string log;
        for (int32_t s = 0; s < EffectStageCount; ++s) {
            const int32_t offset = e.*EffectStages[s].source;
            if (result.stageLogs[s].empty()) {
                continue;
            }
            const auto stage = stageOfOffset.find(offset);
            // Logs of watched stages are mapped back through the include expansion to the edited
            // files' names and lines; any other log is kept as the compiler wrote it.
            log += stage != stageOfOffset.end()
                       ? MapCompilerLog(result.stageLogs[s], stage->second->expanded, r->root)
                       : result.stageLogs[s];
        }
        r->effectErrors[i] = log + result.linkLog;
    }
    ComposeMessage(r);
    return rebuilt;
}

int32_t PollLiveReload(LiveReload* r) {
    if (!r->on) {
        return 0;
    }
    const Clock::time_point now = Clock::now();
    alignas(inotify_event) char buffer[16384];
    bool rescan = false;
    for (;;) {
        // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop
        // ends.
        const ssize_t length = r->inotify >= 0 ? read(r->inotify, buffer, sizeof(buffer)) : -1;
        if (length <= 0) {
            break;
        }
        // Every batch of events restarts the quiet period, so a burst of saves becomes one reload
        // 60 ms after the last event.
        r->quietSince = now;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is a header followed by len bytes of name, so the cursor moves on before
            // any record is skipped.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflowed queue has lost events, so all stamps are compared at once instead of
            // waiting for the next second.
            rescan = rescan || (event->mask & IN_Q_OVERFLOW) != 0;
            // Events on a watched folder itself carry no name and cannot name a file.
            if (event->len == 0) {
                continue;
            }
            const auto dir = r->watchedDirs.find(event->wd);
            if (dir == r->watchedDirs.end()) {
                continue;
            }
            const std::string file = dir->second + "/" + event->name;
            // Only files with a stamp, stages and their includes, are queued; other files in the
            // folders are ignored.
            if (r->stamps.count(file) != 0) {
                r->changed.insert(file);
            }
        }
    }
    if (rescan || now >= r->nextRescan) {
        r->nextRescan = now + RescanEvery;
        for (const auto& [file, stamp] : r->stamps) {
            if (FileStamp(file) != stamp) {
                r->changed.insert(file);
            }
        }
    }
    // Changes found only by the rescan also wait until events have been quiet for 60 ms.
    if (r->changed.empty() || now - r->quietSince < Quiet) {
        return 0;
    }
    // The moved-from set is left valid but unspecified, so it is cleared to be empty for the next
    // poll.
    const std::set<std::string> files = std::move(r->changed);
    r->changed.clear();
    return ReloadFiles(r, files);
}
