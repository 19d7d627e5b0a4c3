#include "tools/player/live_reload.h"

#include "core/content_tables.h"
#include "tools/player/file_stamp.h"
#include "tools/player/rebuild_effect.h"

#include <algorithm>
#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An editor's save is whole once its files have been quiet this long.
constexpr auto Quiet = std::chrono::milliseconds(60);
// Files are also compared by time and size this often, for what events miss
// (a folder replaced, an overflowing event queue).
constexpr auto RescanEvery = std::chrono::seconds(1);

bool IsStageFile(const fs::path& path) {
    const std::string e = path.extension().string();
    return e == ".vert" || e == ".frag" || e == ".comp" || e == ".geom" || e == ".tesc" || e == ".tese";
}

const char* BlobText(int32_t offset) {
    return Content.shaderSourceBlob + offset;
}

// The text each stage now has: as edited, else as built.
const char* CurrentText(const LiveReload& r, int32_t offset) {
    const auto edited = r.texts.find(offset);
    return edited != r.texts.end() ? edited->second.c_str() : BlobText(offset);
}

void Watch(LiveReload* r, const std::string& dir) {
    std::error_code ignored;
    if (!fs::is_directory(dir, ignored)) {
        return;
    }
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
    std::set<std::string> seen;
    r->message.clear();
    for (const auto& [effect, text] : r->effectErrors) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && seen.insert(line).second) {
                r->message += line + "\n";
            }
            start = end + 1;
        }
    }
}

} // namespace

bool StartLiveReload(const std::string& root, const std::string& stagesDir, LiveReload* r,
                     std::string* reason) {
    *r = LiveReload{};
    r->root = root;
    r->contentDir = root + "/demo";
    r->sharedDir = root + "/common";
    r->stagesDir = stagesDir;
    std::error_code ignored;
    if (!fs::is_directory(r->contentDir, ignored)) {
        *reason = "no show sources in " + root + " (no folder demo/ there): live reload is off";
        return false;
    }
    std::unordered_map<std::string, std::vector<int32_t>> offsetsByText;
    for (int32_t offset = 1; BlobText(offset)[0] != '\0';) {
        const std::string text = BlobText(offset);
        offsetsByText[text].push_back(offset);
        offset += static_cast<int32_t>(text.size()) + 1;
    }
    for (const std::string& dir : {r->contentDir, stagesDir}) {
        if (!fs::is_directory(dir, ignored)) {
            continue;
        }
        std::vector<std::string> paths;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir, ignored)) {
            if (entry.is_regular_file(ignored) && IsStageFile(entry.path())) {
                paths.push_back(entry.path().string());
            }
        }
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            WatchedStage stage;
            stage.path = path;
            std::string error;
            if (!ExpandIncludes(path, r->contentDir, r->sharedDir, &stage.expanded, &error)) {
                continue;
            }
            const auto built = offsetsByText.find(stage.expanded.text);
            if (built == offsetsByText.end()) {
                continue;
            }
            stage.offsets = built->second;
            NoteStamps(r, stage);
            r->stages.push_back(stage);
        }
    }
    if (r->stages.empty()) {
        *reason = "none of the show's shader sources are in " + r->contentDir + ": live reload is off";
        return false;
    }
    r->inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (r->inotify >= 0) {
        Watch(r, r->contentDir);
        Watch(r, r->sharedDir);
        Watch(r, stagesDir);
    }
    r->nextRescan = Clock::now() + RescanEvery;
    r->on = true;
    return true;
}

int32_t ReloadFiles(LiveReload* r, const std::set<std::string>& files) {
    std::set<int32_t> changedOffsets;
    std::map<int32_t, const WatchedStage*> stageOfOffset;
    std::map<int32_t, std::string> readErrors; // offset -> why its file cannot be read
    for (WatchedStage& stage : r->stages) {
        if (Touches(stage, files)) {
            ExpandedSource expanded;
            if (ExpandIncludes(stage.path, r->contentDir, r->sharedDir, &expanded, &stage.error)) {
                stage.error.clear();
                stage.expanded = expanded;
                for (int32_t offset : stage.offsets) {
                    if (expanded.text != CurrentText(*r, offset)) {
                        r->texts[offset] = expanded.text;
                        changedOffsets.insert(offset);
                    }
                }
            } else {
                for (int32_t offset : stage.offsets) {
                    changedOffsets.insert(offset);
                }
            }
            NoteStamps(r, stage);
        }
        for (int32_t offset : stage.offsets) {
            stageOfOffset[offset] = &stage;
            if (!stage.error.empty()) {
                readErrors[offset] = stage.error;
            }
        }
    }
    int32_t rebuilt = 0;
    for (int32_t i = 0; i < Content.effectCount && !changedOffsets.empty(); ++i) {
        const EffectDesc& e = *Content.effectTable[i];
        bool touched = false;
        std::string unreadable;
        const char* sources[EffectStageCount] = {};
        for (int32_t s = 0; s < EffectStageCount; ++s) {
            const int32_t offset = e.*EffectStages[s].source;
            if (offset <= 0) {
                continue;
            }
            touched = touched || changedOffsets.count(offset) != 0;
            sources[s] = CurrentText(*r, offset);
            if (readErrors.count(offset) != 0) {
                unreadable += readErrors[offset] + "\n";
            }
        }
        if (!touched) {
            continue;
        }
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
        const ssize_t length = r->inotify >= 0 ? read(r->inotify, buffer, sizeof(buffer)) : -1;
        if (length <= 0) {
            break;
        }
        r->quietSince = now;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            rescan = rescan || (event->mask & IN_Q_OVERFLOW) != 0;
            if (event->len == 0) {
                continue;
            }
            const auto dir = r->watchedDirs.find(event->wd);
            if (dir == r->watchedDirs.end()) {
                continue;
            }
            const std::string file = dir->second + "/" + event->name;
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
    if (r->changed.empty() || now - r->quietSince < Quiet) {
        return 0;
    }
    const std::set<std::string> files = std::move(r->changed);
    r->changed.clear();
    return ReloadFiles(r, files);
}
