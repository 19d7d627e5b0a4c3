/*
 * Reads the song text line by line into a Song. Outside a block, a line either opens a master,
 * instrument, pattern or arrange block, or is a one-line ramp. Inside a block, each line goes to
 * that block's parser until a lone 'end'. Master settings start at their table defaults, and
 * instruments start from the default patch or a copy of an earlier instrument. Placements and
 * ramps look instruments and patterns up by name, so those must appear earlier in the text. The
 * first error stops parsing with a message carrying the current line number.
 */
#include "tools/synth/song.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

// Names and defaults of the master settings, in MasterParam order; ParseSong loads the defaults
// first and ParseMasterLine matches names against this table.
const ParamInfo MasterParamTable[MasterParamCount] = {
    {"gain", 0},             // dB before the limiter
    {"ceiling", -1},         // dBFS the limiter holds the peaks under
    {"highpass", 24},        // Hz, keeps DC and rumble out
    {"comp.threshold", -12}, // dBFS
    {"comp.ratio", 2},
    {"comp.attack", 0.01}, // seconds
    {"comp.release", 0.2},
    {"reverb.size", 0.8}, // 0 to 1
    {"reverb.damp", 0.4},
    {"reverb.predelay", 0.02}, // seconds
    {"reverb.lowcut", 200},    // Hz: the low end stays dry and mono
    {"reverb.return", 1},
    {"delay.rows", 3}, // delay time on the grid
    {"delay.feedback", 0.4},
    {"delay.tone", 4000}, // Hz, low-pass in the feedback path
    {"delay.lowcut", 250},
    {"delay.return", 1},
    {"duck.attack", 0.004}, // seconds
    {"duck.release", 0.3},  // seconds to fall 60 dB
    {"fade.start", 220},    // seconds: the master fades to silence here
    {"fade.end", 223},
};

namespace {

// Carries the output song, the error target and the current line number; Fail always returns
// false, so callers can return its result directly.
struct Parser {
    Song* song;
    std::string* error;
    int lineNumber = 0;

    bool Fail(const std::string& message) {
        *error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    }
};

// Words of a line up to a comment: a '#' that starts a word (a '#' inside a
// word is a sharp, as in C#4).
std::vector<std::string> SplitWords(const std::string& line) {
    // Splitting on whitespace means words never contain spaces. The first word that starts with
    // '#' ends the line, and every word after it is dropped.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word && word[0] != '#') {
        words.push_back(word);
    }
    return words;
}

// Accepts only a word that strtod consumes completely, so '3x' and an empty word fail.
bool ParseNumber(const std::string& word, double* value) {
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// Any number without a fractional part counts, so '4.0' and '4e1' are accepted while '4.5' fails.
bool ParseInt(const std::string& word, int* value) {
    double number = 0;
    if (!ParseNumber(word, &number) || number != static_cast<int>(number)) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// "A-3", "C#4", "Bb2": note number with C-4 = 60.
bool ParseNote(const std::string& word, int* note) {
    // Semitone of each letter within its octave, indexed by the letter's distance from 'A'.
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // Exactly three characters: a letter A to G, then '#', 'b' or '-', then an octave digit.
    if (word.size() != 3 || word[0] < 'A' || word[0] > 'G' || word[2] < '0' || word[2] > '9') {
        return false;
    }
    int n = semitone[word[0] - 'A'];
    if (word[1] == '#') {
        n += 1;
    } else if (word[1] == 'b') {
        n -= 1;
    } else if (word[1] != '-') {
        return false;
    }
    *note = 12 * (word[2] - '0' + 1) + n;
    return true;
}

// A word made only of '.', '-', 'x', 'X' and 'o' is a run of one-row cells; any other character
// makes it a note word.
bool IsRowRun(const std::string& word) {
    return word.find_first_not_of(".-xXo") == std::string::npos;
}

// '.' is empty and '-' is a release. Hits play the instrument's base note at velocity 1.0 for 'X',
// 0.75 for 'x' and 0.4 for 'o'.
Cell RowCell(char c) {
    Cell cell;
    if (c == '.') {
        return cell;
    }
    if (c == '-') {
        cell.kind = CellKind::Release;
        return cell;
    }
    cell.kind = CellKind::Notes;
    cell.baseNote = true;
    cell.velocity = c == 'X' ? 1.0 : c == 'x' ? 0.75 : 0.4;
    return cell;
}

// One pattern word: a run of one-character rows (empty, release, hits), or
// one row of notes.
bool ParsePatternWord(const std::string& word, std::vector<Cell>* rows) {
    // Each character adds one row, so 'X.x-' adds four rows.
    if (IsRowRun(word)) {
        for (char c : word) {
            rows->push_back(RowCell(c));
        }
        return true;
    }
    // A note word is notes joined by '+' with an optional ':PERCENT' velocity. For example,
    // 'C-4+E-4:80' is a two-note chord at velocity 0.8; without ':' the velocity stays 1.0.
    Cell cell;
    cell.kind = CellKind::Notes;
    std::string notes = word;
    const size_t colon = word.find(':');
    if (colon != std::string::npos) {
        double percent = 0;
        if (!ParseNumber(word.substr(colon + 1), &percent) || percent < 0 || percent > 100) {
            return false;
        }
        cell.velocity = percent / 100.0;
        notes = word.substr(0, colon);
    }
    size_t start = 0;
    for (;;) {
        const size_t plus = notes.find('+', start);
        const std::string one =
            notes.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // A seventh note, an empty piece such as one left by a trailing '+', or a bad note name
        // fails the whole word.
        if (cell.noteCount == MaxChordNotes || !ParseNote(one, &cell.notes[cell.noteCount])) {
            return false;
        }
        cell.noteCount += 1;
        if (plus == std::string::npos) {
            break;
        }
        start = plus + 1;
    }
    rows->push_back(cell);
    return true;
}

// Linear lookup that returns the index of the first match, or -1; names are checked for duplicates
// when defined, so at most one can match.
int FindByName(const std::vector<Instrument>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindPattern(const std::vector<Pattern>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Instrument line: PARAMETER VALUE. The value is tried as a named word for that parameter, then as
// a number, and for BaseNote alone as a note name such as 'A-2'.
bool ParseParamLine(Parser& p, const std::vector<std::string>& words, Patch* patch) {
    if (words.size() != 2) {
        return p.Fail("expected: PARAMETER VALUE");
    }
    const int param = FindParam(words[0].c_str());
    if (param < 0) {
        return p.Fail("unknown instrument parameter '" + words[0] + "'");
    }
    double value = 0;
    if (!ParamWordValue(param, words[1].c_str(), &value) && !ParseNumber(words[1], &value)) {
        int note = 0;
        if (param != BaseNote || !ParseNote(words[1], &note)) {
            return p.Fail("bad value '" + words[1] + "' for " + words[0]);
        }
        value = note;
    }
    patch->v[param] = value;
    return true;
}

// Master line: SETTING NUMBER; a setting given again overwrites the earlier value.
bool ParseMasterLine(Parser& p, const std::vector<std::string>& words) {
    double value = 0;
    if (words.size() != 2 || !ParseNumber(words[1], &value)) {
        return p.Fail("expected: SETTING NUMBER");
    }
    for (int i = 0; i < MasterParamCount; ++i) {
        if (words[0] == MasterParamTable[i].name) {
            p.song->master[i] = value;
            return true;
        }
    }
    return p.Fail("unknown master setting '" + words[0] + "'");
}

// BAR INSTRUMENT PATTERN [xREPEATS] [for BARS] [+SEMITONES|-SEMITONES]
bool ParsePlacementLine(Parser& p, const std::vector<std::string>& words) {
    Placement placement{};
    if (words.size() < 3 || !ParseInt(words[0], &placement.startBar) || placement.startBar < 0) {
        return p.Fail("expected: BAR INSTRUMENT PATTERN [xN] [for BARS] [+SEMITONES]");
    }
    placement.instrument = FindByName(p.song->instruments, words[1]);
    placement.pattern = FindPattern(p.song->patterns, words[2]);
    if (placement.instrument < 0 || placement.pattern < 0) {
        return p.Fail("unknown instrument or pattern in '" + words[1] + " " + words[2] + "'");
    }
    // The default length is the whole pattern. A placement can only name a pattern whose block has
    // already closed, and closing checks for whole bars, so this is at least 1.
    const int patternBars = static_cast<int>(p.song->patterns[placement.pattern].rows.size()) / RowsPerBar;
    placement.bars = patternBars;
    // Options may come in any order, and later ones override earlier ones. 'x3' plays the pattern
    // three times, 'for 5' sets five bars directly, and a signed integer sets the transpose in
    // semitones.
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& w = words[i];
        int n = 0;
        if (w[0] == 'x' && ParseInt(w.substr(1), &n) && n > 0) {
            placement.bars = patternBars * n;
        } else if (w == "for" && i + 1 < words.size() && ParseInt(words[i + 1], &n) && n > 0) {
            placement.bars = n;
            ++i;
        } else if ((w[0] == '+' || w[0] == '-') && ParseInt(w, &n)) {
            placement.transpose = n;
        } else {
            return p.Fail("bad placement option '" + w + "'");
        }
    }
    p.song->placements.push_back(placement);
    return true;
}

// ramp INSTRUMENT PARAMETER BAR VALUE BAR VALUE [exp]
bool ParseRampLine(Parser& p, const std::vector<std::string>& words) {
    // Bars may be fractional, and the end bar must come after the start bar. An optional eighth
    // word must be 'exp', and both values must then be positive for the ratio and logarithm in
    // RampedValue.
    Ramp ramp{};
    if (words.size() < 7 || words.size() > 8) {
        return p.Fail("expected: ramp INSTRUMENT PARAMETER BAR VALUE BAR VALUE [exp]");
    }
    ramp.instrument = FindByName(p.song->instruments, words[1]);
    ramp.param = FindParam(words[2].c_str());
    if (ramp.instrument < 0 || ramp.param < 0) {
        return p.Fail("unknown instrument or parameter in ramp");
    }
    if (!ParseNumber(words[3], &ramp.startBar) || !ParseNumber(words[4], &ramp.startValue) ||
        !ParseNumber(words[5], &ramp.endBar) || !ParseNumber(words[6], &ramp.endValue) ||
        ramp.endBar <= ramp.startBar) {
        return p.Fail("bad ramp numbers");
    }
    ramp.exponential = words.size() == 8;
    if (ramp.exponential && (words[7] != "exp" || ramp.startValue <= 0 || ramp.endValue <= 0)) {
        return p.Fail("an exponential ramp needs 'exp' and positive values");
    }
    p.song->ramps.push_back(ramp);
    return true;
}

} // namespace

bool ParseSong(const std::string& text, Song* song, std::string* error) {
    *song = Song{};
    for (int i = 0; i < MasterParamCount; ++i) {
        song->master[i] = MasterParamTable[i].defaultValue;
    }
    Parser p{song, error};
    enum class Block { None, Master, Instrument, Pattern, Arrange } block = Block::None;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        p.lineNumber += 1;
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        if (block != Block::None) {
            // 'end' alone closes any block. A pattern must then hold a positive multiple of
            // RowsPerBar rows: 24 rows fails, and 32 rows is two bars.
            if (words[0] == "end" && words.size() == 1) {
                if (block == Block::Pattern) {
                    const size_t rows = song->patterns.back().rows.size();
                    if (rows == 0 || rows % RowsPerBar != 0) {
                        return p.Fail("pattern '" + song->patterns.back().name + "' has " +
                                      std::to_string(rows) + " rows, not whole bars of 16");
                    }
                }
                block = Block::None;
                continue;
            }
            bool ok = true;
            switch (block) {
            case Block::Master:
                ok = ParseMasterLine(p, words);
                break;
            case Block::Instrument:
                ok = ParseParamLine(p, words, &song->instruments.back().patch);
                break;
            case Block::Pattern:
                // A pattern line may hold any number of words, and rows accumulate across lines.
                for (const std::string& w : words) {
                    if (!ParsePatternWord(w, &song->patterns.back().rows)) {
                        return p.Fail("bad pattern word '" + w + "'");
                    }
                }
                break;
            case Block::Arrange:
                ok = ParsePlacementLine(p, words);
                break;
            case Block::None:
                break;
            }
            if (!ok) {
                return false;
            }
            continue;
        }
        if (words[0] == "master" && words.size() == 1) {
            block = Block::Master;
        } else if (words[0] == "arrange" && words.size() == 1) {
            block = Block::Arrange;
        } else if (words[0] == "instrument" && words.size() == 2) {
            if (FindByName(song->instruments, words[1]) >= 0) {
                return p.Fail("instrument '" + words[1] + "' defined twice");
            }
            song->instruments.push_back(Instrument{words[1], DefaultPatch()});
            block = Block::Instrument;
        } else if (words[0] == "instrument" && words.size() == 4 && words[2] == "from") {
            const int base = FindByName(song->instruments, words[3]);
            if (base < 0 || FindByName(song->instruments, words[1]) >= 0) {
                return p.Fail("'instrument NAME from BASE' needs a new name and a known base");
            }
            song->instruments.push_back(Instrument{words[1], song->instruments[base].patch});
            block = Block::Instrument;
        } else if (words[0] == "pattern" && words.size() == 2) {
            if (FindPattern(song->patterns, words[1]) >= 0) {
                return p.Fail("pattern '" + words[1] + "' defined twice");
            }
            song->patterns.push_back(Pattern{words[1], {}});
            block = Block::Pattern;
        } else if (words[0] == "ramp") {
            if (!ParseRampLine(p, words)) {
                return false;
            }
        } else {
            return p.Fail("unexpected '" + words[0] + "'");
        }
    }
    // Text that ends inside a block fails, reported at the last line read.
    if (block != Block::None) {
        return p.Fail("missing 'end'");
    }
    return true;
}
