/*
 * Turns the player's command line into a PlayerOptions record and cuts times that lie past the
 * show's end back to it. ParsePlayerOptions fills a local record and copies it out only when every
 * argument parses, so on failure the caller's record is untouched and error holds one line naming
 * the argument. The three flags take no value. Every other known option takes the next argument as
 * its value, and the time options go through ClampToShow, whose notice the caller prints as a
 * warning, not an error.
 */
#include "tools/player/player_options.h"

#include "tools/capture/capture_options.h"
#include "tools/player/show_time.h"

#include <cstdlib>

const char* const PlayerUsage =
    "usage: player [options]   the show in a window, for authors (Linux)\n"
    "options:\n"
    "  --size WxH        render size (default 1280x720); the picture is scaled to the window\n"
    "  --quality NAME    Ugly, Low, Medium, High, Ultra, Ultra+, Ultra++, Ultra+++, Overkill\n"
    "  --at TIME         start there (default 0)\n"
    "  --loop A:B        play from A to B over and over\n"
    "  --paused          start paused\n"
    "  --mute            no sound; the player's own clock keeps time\n"
    "  --fullscreen      full screen at the desktop's mode\n"
    "  --fps N           frame rate a seek rebuilds history at, 1 to 240 (default 60, as capture)\n"
    "  --speed X         0.25, 0.5, 1 or 2 (default 1; silent but at 1)\n"
    "  --sources DIR     the content folder whose shaders are reloaded when they change\n"
    "                    (default: the sources this player was built from)\n"
    "  --script FILE|-   commands, one a line: seek TIME, pause, play, step N, loop A B,\n"
    "                    view TARGET[:TEXTURE|:depth] [LEVEL [LAYER]], shot FILE.png,\n"
    "                    wait SECONDS, quit\n"
    "TIME: ticks (4200), minutes:seconds (1:02.5), bar.beat (81.3) or a section name\n"
    "(opening, fog, still, drop, climb, wide, ride, finale, black).\n"
    "Keys: Space pause, Left/Right a beat (Shift: a bar), Page Up/Down a section,\n"
    "Home/End, ',' '.' a frame while paused, L loop the section, [ ] loop in/out,\n"
    "1-4 speed 0.25x 0.5x 1x 2x, Tab the overlay and timeline strip, V/Shift+V the\n"
    "next/previous render target, 0 the picture, Escape quits.\n";

// A time at or past ShowEndTicks becomes the end itself. Earlier times, negative ones included,
// pass through unchanged and leave notice alone. text is used only to quote the input in the
// notice.
double ClampToShow(double ticks, const std::string& text, std::string* notice) {
    if (ticks < ShowEndTicks()) {
        return ticks;
    }
    *notice = "'" + text + "' lies past the end of the show: the end instead";
    return ShowEndTicks();
}

bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions* options, std::string* error) {
    PlayerOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Names the option, not its value: '--fps 500' gives '--fps: expected a whole number from
        // 1 to 240'. Returning its false ends the whole parse.
        auto fail = [&](const std::string& what) {
            *error = arg + ": " + what;
            return false;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--paused" || arg == "--mute" || arg == "--fullscreen") {
            (arg == "--paused" ? o.paused : arg == "--mute" ? o.mute : o.fullScreen) = true;
            continue;
        }
        // Anything not matched so far, including a stray value, is refused here before a value is
        // looked for.
        const bool known = arg == "--size" || arg == "--quality" || arg == "--at" || arg == "--loop" ||
                           arg == "--fps" || arg == "--script" || arg == "--speed" || arg == "--sources";
        if (!known) {
            return fail("unknown option (player --help lists them)");
        }
        if (i + 1 >= argc) {
            return fail("needs a value");
        }
        // Consumes the value so the loop skips it. Each option then has its own check below, and a
        // repeated option overwrites the earlier value.
        const std::string value = argv[++i];
        std::string why;
        if (arg == "--size" && !ParseSize(value.c_str(), &o.width, &o.height)) {
            return fail("expected WxH with even numbers from 16 to 8192, such as 1280x720");
        }
        if (arg == "--quality" && !ParseQuality(value.c_str(), &o.qualityIndex)) {
            return fail("expected Ugly, Low, Medium, High, Ultra, Ultra+, Ultra++, Ultra+++ or Overkill");
        }
        if (arg == "--fps" && !ParseInteger(value.c_str(), 1, 240, &o.fps)) {
            return fail("expected a whole number from 1 to 240");
        }
        if (arg == "--at") {
            if (!ParseShowTime(value, &o.atTicks, &why)) {
                return fail(why);
            }
            // Only a later time is cut back. Each clamp overwrites notice, so the last clamped
            // option's notice is the one kept.
            o.atTicks = ClampToShow(o.atTicks, value, &o.notice);
        }
        if (arg == "--loop") {
            if (!ParseShowRange(value, &o.loopStart, &o.loopEnd, &why)) {
                return fail(why);
            }
            // Only the end is clamped. The loop is switched on here even if start is not before
            // end; RunPlayer's SetLoop turns such a loop off again.
            o.loopEnd = ClampToShow(o.loopEnd, value, &o.notice);
            o.loop = true;
        }
        if (arg == "--speed") {
            // Compared as text so that only these four spellings pass ('1.0' or '.5' are refused).
            // strtod then always reads a valid number.
            if (value != "0.25" && value != "0.5" && value != "1" && value != "2") {
                return fail("expected 0.25, 0.5, 1 or 2");
            }
            o.speed = std::strtod(value.c_str(), nullptr);
        }
        if (arg == "--sources") {
            o.sources = value;
        }
        if (arg == "--script") {
            o.script = value;
        }
    }
    *options = o;
    return true;
}
