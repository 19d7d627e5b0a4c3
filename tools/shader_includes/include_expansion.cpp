/*
 * Replaces "//#include" lines in a shader source with the named files' text, and records for each
 * output line the file and line it came from. ExpandIncludes looks a name up in includeDir, then
 * in sharedDir. It reaches one level deep: included bodies are appended as they are, not scanned
 * for further includes. files[0] is the top file, and each SourceLine's file indexes `files`.
 * MapCompilerLog uses the same ExpandedSource to turn a compiler's line numbers back into
 * file:line.
 */
#include "tools/shader_includes/include_expansion.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// The mark is a GLSL line comment, so the line stays harmless if it is left unexpanded.
constexpr char IncludeMark[] = "//#include \"";

// The name a line includes: the line ends in the mark, a name and a quote.
// What stands before the mark stays, followed by the included text.
bool IncludedName(const std::string& line, std::string* prefix, std::string* name) {
    // The npos test comes first, so back() is never reached on an empty line. For `  //#include
    // "noise.glsl"`, the prefix is two spaces and the name is noise.glsl. A trailing space or CR
    // after the quote fails the match.
    const size_t mark = line.find(IncludeMark);
    if (mark == std::string::npos || line.back() != '"') {
        return false;
    }
    const size_t start = mark + sizeof(IncludeMark) - 1;
    // Rejects an empty name, and any name holding a quote: the first quote after the mark must be
    // the line's last character.
    if (start >= line.size() - 1 || line.find('"', start) != line.size() - 1) {
        return false;
    }
    *prefix = line.substr(0, mark);
    *name = line.substr(start, line.size() - 1 - start);
    return true;
}

// Appends `text` line by line, each remembered as line n of `file`.
void AppendLines(const std::string& text, int32_t file, ExpandedSource* out) {
    int32_t line = 1;
    for (char c : text) {
        if (c == '\n') {
            out->lines.push_back({file, line++});
        }
    }
    if (!text.empty() && text.back() != '\n') {
        out->lines.push_back({file, line});
    }
    out->text += text;
}

std::string Relative(const std::string& path, const std::string& root) {
    // With root "/src", "/src/shaders/a.glsl" becomes "shaders/a.glsl". The '/' test leaves
    // "/srcx/a.glsl" unchanged.
    if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
        return path.substr(root.size() + 1);
    }
    return path;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string* text) {
    // Binary mode keeps the bytes, CRs included, exactly as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

bool ExpandIncludes(const std::string& path, const std::string& includeDir, const std::string& sharedDir,
                    ExpandedSource* out, std::string* error) {
    *out = ExpandedSource{};
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        *error = path + ": cannot be read";
        return false;
    }
    out->files.push_back(path);
    size_t start = 0;
    int32_t lineNumber = 1;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Only a line with its newline is replaced, as the build always has.
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string prefix;
        std::string name;
        if (end != std::string::npos && IncludedName(line, &prefix, &name)) {
            // When a name exists in both directories, includeDir wins.
            std::string included = includeDir + "/" + name;
            std::string body;
            if (!ReadWholeFile(included, &body)) {
                included = sharedDir + "/" + name;
                if (!ReadWholeFile(included, &body)) {
                    *error = path + ":" + std::to_string(lineNumber) + ": included file " + name +
                             " not found in " + includeDir + " or " + sharedDir;
                    return false;
                }
            }
            out->files.push_back(included);
            // The prefix, such as indentation, goes before the body's first line only.
            out->text += prefix;
            // The body's file index is the entry just pushed.
            AppendLines(body, static_cast<int32_t>(out->files.size()) - 1, out);
        } else {
            // File 0 is the top file itself.
            out->lines.push_back({0, lineNumber});
            out->text += line;
            if (end != std::string::npos) {
                out->text += '\n';
            }
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
        ++lineNumber;
    }
    return true;
}

std::string MapCompilerLog(const std::string& log, const ExpandedSource& source, const std::string& root) {
    std::istringstream in(log);
    std::string line;
    std::string mapped;
    while (std::getline(in, line)) {
        // Mesa writes "0:LINE(COLUMN): ", others "0(LINE) : " or "ERROR: 0:LINE: ".
        size_t at = line.find("0:");
        size_t digits = at == std::string::npos ? std::string::npos : at + 2;
        if (digits == std::string::npos || digits >= line.size() ||
            !std::isdigit(static_cast<unsigned char>(line[digits]))) {
            at = line.find("0(");
            digits = at == std::string::npos ? std::string::npos : at + 2;
        }
        if (digits == std::string::npos || digits >= line.size() ||
            !std::isdigit(static_cast<unsigned char>(line[digits]))) {
            mapped += line + "\n";
            continue;
        }
        size_t after = digits;
        int64_t number = 0;
        // Digits stop being read once the number reaches 2^24, so it cannot overflow. A number
        // that large then goes through the range check below.
        while (after < line.size() && std::isdigit(static_cast<unsigned char>(line[after])) &&
               number < 1 << 24) {
            number = number * 10 + (line[after] - '0');
            ++after;
        }
        // Skip the column and the separator up to the message.
        size_t message = line.find(':', after);
        message = message == std::string::npos ? after : message + 1;
        while (message < line.size() && line[message] == ' ') {
            ++message;
        }
        // Numbers outside the expanded text are passed through unchanged.
        if (number < 1 || number > static_cast<int64_t>(source.lines.size())) {
            mapped += line + "\n";
            continue;
        }
        const SourceLine& origin = source.lines[static_cast<size_t>(number - 1)];
        mapped += Relative(source.files[static_cast<size_t>(origin.file)], root) + ":" +
                  std::to_string(origin.line) + ": " + line.substr(message) + "\n";
    }
    return mapped;
}
