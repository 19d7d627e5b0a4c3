/*
 * Turns capture's command line into a CaptureOptions record, and provides the integer, size and
 * quality parsers the player shares. ParseCaptureOptions fills a local copy in one pass over argv.
 * It then checks the rules that involve more than one option. It writes the caller's record only
 * on success, so a failed parse leaves it untouched. Any argument that starts with "--" and is not
 * a known flag takes the next argument as its value; every other argument is taken as the output
 * path.
 */
#include "tools/capture/capture_options.h"

#include "app/setup_dialog_model.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Maintained by hand: the defaults and ranges listed here must match CaptureOptions' initialisers
// and the bounds checked below.
const char* const CaptureUsage =
    "usage: capture [options] OUT.mp4         the show as a video with its soundtrack\n"
    "       capture [options] --still TICK OUT.png   one frame as a picture\n"
    "       capture [options] --render-only   render the frames, write nothing\n"
    "options:\n"
    "  --size WxH       picture size, even numbers (default 1280x720)\n"
    "  --quality NAME   render quality: Ugly, Low, Medium, High, Ultra, Ultra+, Ultra++,\n"
    "                   Ultra+++, Overkill (default Ultra)\n"
    "  --fps N          frames per second, 1 to 240 (default 60)\n"
    "  --from TICK      first frame: the first at or after this tick (default 0)\n"
    "  --to TICK        end: frames before this tick (default the end of the show)\n"
    "  --crf N          H.264 quality, 0 (lossless) to 51 (default 18)\n"
    "  --preset NAME    H.264 speed: ultrafast, superfast, veryfast, faster, fast, medium,\n"
    "                   slow, slower, veryslow (default veryfast)\n"
    "  --audio aac|pcm  soundtrack codec (default aac; pcm needs .mov or .mkv)\n"
    "  --profile        print each pass's time per frame over the range\n"
    "  --timing         print the frame counts and times of the run\n"
    "  --exact-history  start a range or a still by rendering every frame before it,\n"
    "                   not only the frames whose state it keeps (same picture, slower)\n"
    "A tick is 1/75.2 s of the soundtrack.\n";

bool ParseInteger(const char* text, int32_t low, int32_t high, int32_t* value) {
    // Cleared first because strtol sets errno only on overflow and would otherwise leave an older
    // error visible here.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // Rejects an empty string, trailing text such as "12x" and values outside [low, high]; the
    // bounds are compared on the long before the cast narrows it. Leading spaces and a sign still
    // pass, as strtol allows them.
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    *value = static_cast<int32_t>(parsed);
    return true;
}

bool ParseSize(const char* text, int32_t* width, int32_t* height) {
    // Splits at the first 'x', so "1280x720x3" fails: the height text "720x3" has trailing
    // characters.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) {
        return false;
    }
    // Copies the width digits into their own string so ParseInteger sees them terminated.
    const std::string w(text, x);
    // H.264 in 4:2:0 needs even sizes; 16 is the smallest a codec block allows.
    return ParseInteger(w.c_str(), 16, 8192, width) && ParseInteger(x + 1, 16, 8192, height) &&
           *width % 2 == 0 && *height % 2 == 0;
}

bool ParseQuality(const char* text, int32_t* index) {
    for (int32_t i = 0; i < QualityItemCount; ++i) {
        // Case-insensitive, so "ultra+" picks the same entry as "Ultra+"; the index is the
        // position in the setup dialog's list.
        if (strcasecmp(text, QualityItems[i]) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

namespace {

bool ParseTicks(const char* text, double* ticks) {
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    // Accepts fractions and exponents such as "1.5e3"; "inf" and "nan" parse but fail the
    // finiteness test, and negative ticks are refused.
    if (end == text || *end != '\0' || !std::isfinite(parsed) || parsed < 0.0) {
        return false;
    }
    *ticks = parsed;
    return true;
}

bool IsPreset(const char* text) {
    const char* const presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                   "medium",    "slow",      "slower",   "veryslow"};
    for (const char* preset : presets) {
        // Unlike quality names, presets must match case exactly.
        if (std::strcmp(text, preset) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions* options, std::string* error) {
    CaptureOptions o;
    bool renderOnly = false;
    bool still = false;
    bool rangeGiven = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Past the last argument, value is an empty string rather than out of range; a valued
        // option is still refused by the hasValue test.
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        auto fail = [&](const char* what) {
            *error = arg + ": " + what;
            return false;
        };
        // Returns at once, so later arguments and conflicts are never checked; options read before
        // it stay in the record.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            *options = o;
            return true;
        }
        if (arg == "--profile") {
            o.profile = true;
            continue;
        }
        if (arg == "--timing") {
            o.timing = true;
            continue;
        }
        if (arg == "--exact-history") {
            o.exactHistory = true;
            continue;
        }
        if (arg == "--render-only") {
            renderOnly = true;
            continue;
        }
        // A bare "--" fails the size test and becomes the output path.
        if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            if (!hasValue) {
                return fail("needs a value");
            }
            // The value is consumed before the option is identified, so in "--size --fps 30" the
            // text "--fps" is parsed as the size and fails there.
            ++i;
            if (arg == "--size") {
                if (!ParseSize(value, &o.width, &o.height)) {
                    return fail("expected WxH with even numbers from 16 to 8192, such as 1280x720");
                }
            } else if (arg == "--quality") {
                if (!ParseQuality(value, &o.qualityIndex)) {
                    return fail(
                        "expected Ugly, Low, Medium, High, Ultra, Ultra+, Ultra++, Ultra+++ or Overkill");
                }
            } else if (arg == "--fps") {
                if (!ParseInteger(value, 1, 240, &o.fps)) {
                    return fail("expected a whole number from 1 to 240");
                }
            } else if (arg == "--from" || arg == "--to") {
                // A repeated --from or --to keeps its last value.
                if (!ParseTicks(value, arg == "--from" ? &o.fromTicks : &o.toTicks)) {
                    return fail("expected a tick, a number of 0 or more");
                }
                rangeGiven = true;
            } else if (arg == "--crf") {
                if (!ParseInteger(value, 0, 51, &o.crf)) {
                    return fail("expected a whole number from 0 to 51");
                }
            } else if (arg == "--preset") {
                if (!IsPreset(value)) {
                    return fail("expected ultrafast, superfast, veryfast, faster, fast, medium, slow, slower "
                                "or veryslow");
                }
                // Assigned only after the check, so preset is either the default or one of the
                // nine names.
                o.preset = value;
            } else if (arg == "--audio") {
                if (std::strcmp(value, "aac") == 0) {
                    o.audio = AudioCodec::Aac;
                } else if (std::strcmp(value, "pcm") == 0) {
                    o.audio = AudioCodec::Pcm;
                } else {
                    return fail("expected aac or pcm");
                }
            } else if (arg == "--still") {
                if (!ParseTicks(value, &o.stillTicks)) {
                    return fail("expected a tick, a number of 0 or more");
                }
                still = true;
            } else {
                *error = arg + ": unknown option";
                return false;
            }
            continue;
        }
        // Each positional overwrites output; the count lets the check below refuse more than one.
        ++positional;
        o.output = arg;
    }
    if (still && renderOnly) {
        *error = "--still and --render-only exclude each other";
        return false;
    }
    if (still && rangeGiven) {
        *error = "--still shows one frame: no --from or --to";
        return false;
    }
    o.mode = still ? CaptureMode::Still : renderOnly ? CaptureMode::RenderOnly : CaptureMode::Video;
    // Video and Still need exactly one output file and RenderOnly needs none: "capture a.mp4
    // b.mp4" gives positional 2 and fails.
    if (o.mode == CaptureMode::RenderOnly ? positional != 0 : positional != 1) {
        *error =
            o.mode == CaptureMode::RenderOnly ? "--render-only writes no file" : "expected one output file";
        return false;
    }
    // toTicks defaults to infinity, so only an explicit --to can fail here; the negated comparison
    // also refuses equal ticks, e.g. --from 100 --to 100.
    if (o.mode != CaptureMode::Still && !(o.toTicks > o.fromTicks)) {
        *error = "--to must lie after --from";
        return false;
    }
    *options = o;
    return true;
}
