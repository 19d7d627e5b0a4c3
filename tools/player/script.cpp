/*
 * Reads a player script, queues its lines and parses one line at a time into a ScriptCommand.
 * OpenScript fills the shared Lines queue, either all at once from a file or line by line from a
 * detached thread reading standard input. NextScriptLine takes from the front without waiting, so
 * the main loop can poll it on every pass. LinesLock guards the queue against the reader thread.
 */
#include "tools/player/script.h"

#include "tools/player/player_options.h"
#include "tools/player/show_time.h"

#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::mutex LinesLock;
std::deque<std::string> Lines;

bool ParseCount(const std::string& text, int32_t* count) {
    // At most seven characters keeps stoi within int range: the largest count is 9999999.
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos || text.size() > 7) {
        return false;
    }
    *count = std::stoi(text);
    return true;
}

bool ParseSeconds(const std::string& text, double* seconds) {
    std::istringstream in(text);
    double value = 0.0;
    // The whole text must be a number, so '0.5s' is refused. Waits lie from 0 to 3600 seconds.
    if (!(in >> value) || !in.eof() || value < 0.0 || value > 3600.0) {
        return false;
    }
    *seconds = value;
    return true;
}

} // namespace

bool ParseScriptLine(const std::string& line, ScriptCommand* command, std::string* error) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    error->clear();
    // Blank lines and lines starting with '#' return false with an empty error, which callers take
    // as nothing to do.
    if (words.empty() || words[0][0] == '#') {
        return false;
    }
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    ScriptCommand c;
    auto fail = [&](const std::string& why) {
        *error = "'" + line + "': " + why;
        return false;
    };
    if (verb == "seek" && args == 1) {
        c.verb = ScriptVerb::Seek;
        // ParseShowTime's own message is reused, and fail puts the line in front of it.
        if (!ParseShowTime(words[1], &c.ticks, error)) {
            return fail(*error);
        }
        c.ticks = ClampToShow(c.ticks, words[1], &c.notice);
    } else if ((verb == "pause" || verb == "play" || verb == "quit") && args == 0) {
        c.verb = verb == "pause" ? ScriptVerb::Pause : verb == "play" ? ScriptVerb::Play : ScriptVerb::Quit;
    } else if (verb == "step" && args <= 1) {
        c.verb = ScriptVerb::Step;
        if (args == 1 && !ParseCount(words[1], &c.count)) {
            return fail("expected a number of frames, such as 1 or -4");
        }
    } else if (verb == "loop" && args == 2) {
        c.verb = ScriptVerb::Loop;
        if (!ParseShowTime(words[1], &c.ticks, error) || !ParseShowTime(words[2], &c.endTicks, error)) {
            return fail(*error);
        }
        // Only the end is clamped, and the start must still lie before it, so 'loop 81.3 81.3' is
        // refused.
        c.endTicks = ClampToShow(c.endTicks, words[2], &c.notice);
        if (!(c.endTicks > c.ticks)) {
            return fail("the loop must end after it starts");
        }
    } else if (verb == "view" && args >= 1 && args <= 3) {
        c.verb = ScriptVerb::View;
        c.name = words[1];
        if ((args >= 2 && !ParseCount(words[2], &c.level)) ||
            (args == 3 && !ParseCount(words[3], &c.layer))) {
            return fail("expected view TARGET [LEVEL [LAYER]] with whole numbers");
        }
    } else if (verb == "shot" && args == 1) {
        c.verb = ScriptVerb::Shot;
        c.name = words[1];
    } else if (verb == "wait" && args == 1) {
        c.verb = ScriptVerb::Wait;
        if (!ParseSeconds(words[1], &c.seconds)) {
            return fail("expected seconds, such as 0.5");
        }
    } else {
        return fail("expected seek TIME, pause, play, step N, loop A B, view TARGET [LEVEL [LAYER]], "
                    "shot FILE.png, wait SECONDS or quit");
    }
    *command = c;
    return true;
}

bool OpenScript(const std::string& path, std::string* error) {
    if (path == "-") {
        // Standard input is read on its own thread so the player never blocks on it. The thread
        // runs until input ends and is never joined.
        std::thread([] {
            for (std::string line; std::getline(std::cin, line);) {
                const std::lock_guard<std::mutex> hold(LinesLock);
                Lines.push_back(line);
            }
        }).detach();
        return true;
    }
    std::ifstream file(path);
    if (!file) {
        *error = "--script: cannot read " + path;
        return false;
    }
    // The whole file is queued at once, under the lock.
    const std::lock_guard<std::mutex> hold(LinesLock);
    for (std::string line; std::getline(file, line);) {
        Lines.push_back(line);
    }
    return true;
}

bool NextScriptLine(std::string* line) {
    const std::lock_guard<std::mutex> hold(LinesLock);
    // Empty means no line for now, not the end: more may still arrive from standard input.
    if (Lines.empty()) {
        return false;
    }
    *line = Lines.front();
    Lines.pop_front();
    return true;
}
