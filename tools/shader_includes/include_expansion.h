#pragma once
// The include step of the shader build: every line ending in
//   //#include "name"
// is replaced by the file `name` from the content's own folder, else from the
// folder every content shares. blobgen runs it at build time and the player
// runs it when a source changes, so both see the same text; each line of the
// result remembers the file and line it came from, for compiler messages.

#include <cstdint>
#include <string>
#include <vector>

struct SourceLine {
    int32_t file; // index into ExpandedSource::files
    int32_t line; // 1-based
};

struct ExpandedSource {
    std::string text;
    std::vector<std::string> files; // the source first, then each included file
    std::vector<SourceLine> lines;  // one per line of `text`
};

bool ReadWholeFile(const std::string& path, std::string* text);

// Expands the source at `path`; false with a reason when it or an included
// file cannot be read.
bool ExpandIncludes(const std::string& path, const std::string& includeDir, const std::string& sharedDir,
                    ExpandedSource* out, std::string* error);

// Rewrites a GLSL compiler log ("0:12(5): error: ...") so that each message
// names the file and line it came from ("fog/blur.frag:3: error: ..."),
// with file names relative to `root` where they lie below it.
std::string MapCompilerLog(const std::string& log, const ExpandedSource& source, const std::string& root);
