// The player's command line, times and script lines: what each asks for,
// and the one clear reason for what it refuses.
#include "tools/player/player_options.h"
#include "tools/player/script.h"
#include "tools/player/show_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A negative tick marks a text that must be refused, and then its reason must quote the text.
struct TimeCase {
    const char* text;
    double ticks; // < 0: refused
};

// Seconds scale by 75.2 ticks, so 2:40 is 160 × 75.2 = 12032. Bar.beat counts from 1 with 24 ticks
// per beat and 96 per bar, so 81.3 is 80 × 96 + 2 × 24 = 7728. A bare number is ticks, and a
// section name gives its start.
TEST(PlayerTime, TicksSecondsBarBeatAndSectionNamesGiveTheirTick) {
    const TimeCase cases[] = {
        {"0", 0.0},        {"4200", 4200.0},    {"1:00", 4512.0}, // 60 s at 75.2 ticks per second
        {"0:02.5", 188.0}, {"2:40", 12032.0},   {"1.1", 0.0},     // bars and beats count from 1
        {"1.2", 24.0},     {"2.1", 96.0},       {"81.3", 7728.0}, // 80 bars and two beats
        {"ride", 7675.0},  {"finale", 13056.0}, {"opening", 0.0}, {"", -1.0},
        {"-5", -1.0},      {"4200.5", -1.0}, // a dot means bar.beat, and beat 5 is none
        {"0.1", -1.0},                       // bar 0
        {"3.0", -1.0},                       // beat 0
        {"1:60", -1.0},                      // seconds stay below 60
        {"1:", -1.0},      {"a:10", -1.0},      {"rides", -1.0},  {"12x", -1.0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // Seeded with a value no case expects, so a success that never writes the tick fails the
        // comparison.
        double ticks = -99.0;
        std::string error;
        const bool parsed = ParseShowTime(c.text, &ticks, &error);
        EXPECT_EQ(parsed, c.ticks >= 0.0) << error;
        if (parsed && c.ticks >= 0.0) {
            // Seconds go through the samples per tick, exact to far below a sample.
            EXPECT_NEAR(ticks, c.ticks, 1e-6);
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << "the reason names the text: " << error;
        }
    }
}

// The split falls at a colon whose two sides both parse, so 1:00:1:10 gives 4512 and 70 × 75.2 =
// 5264. An end before its start is refused with a reason containing after.
TEST(PlayerTime, ARangeSplitsAtTheColonWhereBothSidesAreTimes) {
    double start = 0.0;
    double end = 0.0;
    std::string error;
    ASSERT_TRUE(ParseShowRange("4200:5000", &start, &end, &error)) << error;
    EXPECT_EQ(start, 4200.0);
    EXPECT_EQ(end, 5000.0);
    ASSERT_TRUE(ParseShowRange("1:00:1:10", &start, &end, &error)) << error;
    EXPECT_NEAR(start, 4512.0, 1e-9);
    EXPECT_NEAR(end, 5264.0, 1e-9);
    ASSERT_TRUE(ParseShowRange("ride:finale", &start, &end, &error)) << error;
    EXPECT_EQ(start, 7675.0);
    EXPECT_EQ(end, 13056.0);
    EXPECT_FALSE(ParseShowRange("5000:4200", &start, &end, &error));
    EXPECT_NE(error.find("after"), std::string::npos) << error;
    EXPECT_FALSE(ParseShowRange("4200", &start, &end, &error));
    EXPECT_FALSE(ParseShowRange("x:y", &start, &end, &error));
}

// A tick of 1535.9 still lies in the first section, which ends at 1536, where fog starts. Ticks
// past the show fall in the last section, which ends at ShowEndTicks. The readouts write ticks
// back in the parsed forms, with clock times to two decimals.
TEST(PlayerTime, SectionsAndReadoutsOfATick) {
    EXPECT_EQ(SectionAt(0.0).start, 0.0);
    EXPECT_EQ(SectionAt(1535.9).end, 1536.0);
    EXPECT_EQ(SectionAt(7675.0).start, 7675.0);
    EXPECT_EQ(SectionAt(20000.0).start, 16128.0);
    EXPECT_EQ(SectionAt(16200.0).end, ShowEndTicks());
    EXPECT_EQ(BarBeatOf(0.0), "1.1");
    EXPECT_EQ(BarBeatOf(7728.0), "81.3");
    EXPECT_EQ(ClockTimeOf(12032.0), "2:40.00");
}

struct OptionCase {
    std::vector<const char*> args;
    const char* refusal; // null: accepted; else a part of the reason
};

// --fps takes 1 to 240, and --at and --loop take the time and range forms. A stray positional word
// counts as an unknown option.
TEST(PlayerOptions, ACommandLineIsTakenOrRefusedWithOneReason) {
    const OptionCase cases[] = {
        {{}, nullptr},
        {{"--size", "320x180", "--quality", "ugly", "--at", "2:40", "--paused", "--mute", "--fps", "4"},
         nullptr},
        {{"--loop", "ride:finale", "--fullscreen", "--script", "-"}, nullptr},
        {{"--size", "320"}, "WxH"},
        {{"--size", "8x8"}, "WxH"},
        {{"--quality", "best"}, "Ugly"},
        {{"--fps", "0"}, "1 to 240"},
        {{"--at", "soon"}, "'soon'"},
        {{"--at"}, "needs a value"},
        {{"--loop", "5000:4200"}, "after"},
        {{"--bogus"}, "unknown option"},
        {{"extra"}, "unknown option"},
    };
    for (const OptionCase& c : cases) {
        // The program name fills argv[0], so options start at index 1, as on a real command line.
        std::vector<const char*> argv = {"player"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string joined;
        for (const char* a : c.args) {
            joined += std::string(" ") + a;
        }
        SCOPED_TRACE("player" + joined);
        PlayerOptions o;
        std::string error;
        const bool parsed = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data(), &o, &error);
        EXPECT_EQ(parsed, c.refusal == nullptr) << error;
        if (c.refusal != nullptr) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        }
    }
}

// Times past the end are kept rather than refused: 9:00 is 540 × 75.2 = 40608 ticks. Both it and
// the loop's end clamp to ShowEndTicks with a notice, and parsing still succeeds.
TEST(PlayerOptions, TimesPastTheEndClampToTheEndWithANotice) {
    const char* argv[] = {"player", "--at", "9:00", "--loop", "finale:99999"};
    PlayerOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions(5, argv, &o, &error)) << error;
    EXPECT_EQ(o.atTicks, ShowEndTicks());
    EXPECT_EQ(o.loopEnd, ShowEndTicks());
    EXPECT_NE(o.notice.find("past the end"), std::string::npos) << o.notice;
}

// Surrounding spaces are trimmed, and step defaults to 1. Loop takes two times, where fog gives
// its start, 1536. View takes a name, level and layer, and shot takes exactly one file name. A
// seek past the end clamps with a notice.
TEST(PlayerScript, EachCommandLineGivesItsCommand) {
    ScriptCommand c;
    std::string error;
    ASSERT_TRUE(ParseScriptLine("seek 81.3", &c, &error)) << error;
    EXPECT_EQ(c.verb, ScriptVerb::Seek);
    EXPECT_EQ(c.ticks, 7728.0);
    ASSERT_TRUE(ParseScriptLine("  step -4 ", &c, &error)) << error;
    EXPECT_EQ(c.verb, ScriptVerb::Step);
    EXPECT_EQ(c.count, -4);
    ASSERT_TRUE(ParseScriptLine("step", &c, &error)) << error;
    EXPECT_EQ(c.count, 1);
    ASSERT_TRUE(ParseScriptLine("loop fog 1:00", &c, &error)) << error;
    EXPECT_EQ(c.verb, ScriptVerb::Loop);
    EXPECT_EQ(c.ticks, 1536.0);
    EXPECT_NEAR(c.endTicks, 4512.0, 1e-9);
    ASSERT_TRUE(ParseScriptLine("view 27 2 1", &c, &error)) << error;
    EXPECT_EQ(c.verb, ScriptVerb::View);
    EXPECT_EQ(c.name, "27");
    EXPECT_EQ(c.level, 2);
    EXPECT_EQ(c.layer, 1);
    EXPECT_FALSE(ParseScriptLine("shot out/a b.png", &c, &error)) << "one file name, no spaces";
    ASSERT_TRUE(ParseScriptLine("shot a.png", &c, &error)) << error;
    EXPECT_EQ(c.name, "a.png");
    ASSERT_TRUE(ParseScriptLine("wait 0.5", &c, &error)) << error;
    EXPECT_EQ(c.seconds, 0.5);
    ASSERT_TRUE(ParseScriptLine("seek 99999", &c, &error)) << error;
    EXPECT_EQ(c.ticks, ShowEndTicks());
    EXPECT_FALSE(c.notice.empty());

    // Each refusal quotes the whole line, whether an argument is missing or malformed, an unwanted
    // argument is given, a loop runs backwards, a wait is negative or the verb is unknown.
    const char* refused[] = {"seek", "seek later", "pause now", "step x",  "loop 5000 4200",
                             "view", "wait -1",    "wait soon", "jump 100"};
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseScriptLine(line, &c, &error));
        EXPECT_NE(error.find(line), std::string::npos) << error;
    }
    // Comments and blank lines also give false, but leave the reason empty, which separates a line
    // to skip from a bad one.
    EXPECT_FALSE(ParseScriptLine("# a comment", &c, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(ParseScriptLine("   ", &c, &error));
    EXPECT_TRUE(error.empty());
}

} // namespace
