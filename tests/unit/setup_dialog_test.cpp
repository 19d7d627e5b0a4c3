/*
 * Checks the setup dialog's text helpers, its mode listing and preselection, and RunSetupDialog
 * from start to finish against the fake platform. Each mode test resets the fake and fills
 * Fake.modes and Fake.current. It then reads the shared DisplayModeTable, DisplayModeCount and
 * ModeItems that EnumerateDisplayModes fills. The RunSetupDialog tests also set Fake.dialogResult
 * as the user's answer and read Fake.dialogShown for what was offered. Then they check the global
 * Settings and setupRunning left behind.
 */
#include "app/setup_dialog.h"
#include "app/setup_dialog_model.h"
#include "core/render_settings.h"
#include "tests/support/fake_platform.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Relies on AppendDecimal terminating its output. The longest case, "-2147483648", takes 11
// characters plus the terminator, which fits in 16.
std::string Decimal(int32_t value) {
    char text[16];
    AppendDecimal(text, value);
    return text;
}

// INT32_MIN is the case that cannot be handled by negating the value first, since its magnitude
// does not fit in int32_t.
TEST(SetupDialogText, AppendsSigned32BitDecimals) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {60, "60"},
        {1000000000, "1000000000"},
        {INT32_MAX, "2147483647"},
        {-1, "-1"},
        {-10, "-10"},
        {-1000, "-1000"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Decimal(value), text);
    }
}

// Each Append call returns the position of the terminator it wrote, so calls chain by passing the
// previous result: "ab" ends at +2, an empty string leaves the position at +2, and "-42" moves it
// to +5.
TEST(SetupDialogText, AppendsAtAMovingPositionAndKeepsTheTextTerminated) {
    char text[32];
    char* end = AppendText(text, "ab");
    EXPECT_EQ(end, text + 2);
    end = AppendText(end, "");
    EXPECT_EQ(end, text + 2);
    end = AppendDecimal(end, -42);
    EXPECT_EQ(end, text + 5);
    EXPECT_EQ(*end, '\0');
    EXPECT_STREQ(text, "ab-42");
}

// The fourth field, the bit depth, never shows in the text. The all-INT32_MIN row is the longest
// possible text and checks that ModeTextCapacity holds it.
TEST(SetupDialogText, ListsAModeAsWidthByHeightAtRate) {
    const std::pair<DisplayMode, const char*> cases[] = {
        {{1280, 720, 60, 32}, "1280x720 @ 60 Hz"},
        {{640, 360, 0, 24}, "640x360 @ 0 Hz"},
        {{800, 600, 1, 16}, "800x600 @ 1 Hz"},
        {{INT32_MIN, INT32_MIN, INT32_MIN, 0}, "-2147483648x-2147483648 @ -2147483648 Hz"},
    };
    for (const auto& [mode, expected] : cases) {
        char text[ModeTextCapacity];
        BuildModeText(mode, text);
        EXPECT_STREQ(text, expected);
    }
}

// One preselection scenario: the listed modes, the desktop's current mode, and the index expected
// from PreselectedModeIndex (-1 for none).
struct PreselectionCase {
    const char* name;
    std::vector<DisplayMode> modes;
    DisplayMode current;
    int32_t expected;
};

// Read together, the cases set the order of choice. First comes the last 1280x720 mode at 60 Hz.
// Next is the last 1280x720 at any rate, then the last mode equal to the current one in width,
// height and rate but not bit depth. Failing all three, the result is -1. The 0 Hz case at index 1
// shows that a 1280x720 second choice outranks an exact current match at index 0.
TEST(SetupDialogModes, PreselectsThePreferredThenSecondChoiceThenCurrentMode) {
    const DisplayMode current{1920, 1080, 60, 32};
    const PreselectionCase cases[] = {
        {"1280x720 at 60 Hz among others",
         {{1920, 1080, 60, 32}, {1280, 720, 50, 32}, {1280, 720, 60, 32}, {1024, 768, 60, 32}},
         current,
         2},
        {"several at 60 Hz: the last",
         {{1280, 720, 60, 32}, {1280, 720, 60, 16}, {1920, 1080, 60, 32}, {1280, 720, 60, 8}},
         current,
         3},
        {"60 Hz wins over a later other rate", {{1280, 720, 60, 32}, {1280, 720, 75, 32}}, current, 0},
        {"only 50 and 75 Hz: the last of them",
         {{1280, 720, 50, 32}, {1920, 1080, 60, 32}, {1280, 720, 75, 32}, {800, 600, 60, 32}},
         current,
         2},
        {"no 1280x720: the last match of the current mode",
         {{1920, 1080, 60, 32}, {1920, 1080, 60, 16}, {1024, 768, 60, 32}},
         current,
         1},
        {"the current mode needs the same rate", {{1920, 1080, 59, 32}, {1024, 768, 60, 32}}, current, -1},
        {"no match at all", {{800, 600, 60, 32}, {1024, 768, 75, 32}}, current, -1},
        {"no modes", {}, current, -1},
        {"a 0 Hz current mode", {{640, 360, 0, 24}}, {640, 360, 0, 24}, 0},
        {"1280x720 at 0 Hz is a second choice",
         {{640, 360, 0, 24}, {1280, 720, 0, 24}},
         {640, 360, 0, 24},
         1},
    };
    for (const PreselectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFakePlatform();
        Fake.modes = c.modes;
        Fake.current = c.current;
        // The returned matches feed only the preselection. The listed table and item strings are
        // global state checked below.
        const ModeMatches matches = EnumerateDisplayModes();
        EXPECT_EQ(PreselectedModeIndex(matches), c.expected);
        // ASSERT rather than EXPECT, so the loop below never indexes past a short table.
        ASSERT_EQ(DisplayModeCount, static_cast<int32_t>(c.modes.size()));
        for (size_t n = 0; n < c.modes.size(); ++n) {
            EXPECT_EQ(DisplayModeTable[n].width, c.modes[n].width);
            EXPECT_EQ(DisplayModeTable[n].refreshRate, c.modes[n].refreshRate);
            char text[ModeTextCapacity];
            BuildModeText(c.modes[n], text);
            EXPECT_STREQ(ModeItems[n], text);
        }
    }
}

// Fills 5000 modes so the list overflows MaxDisplayModes. Entries 0 to 4095 are listed, and
// ModeItems[4095] is the last slot filled.
TEST(SetupDialogModes, ListsOnlyTheFirst4096Modes) {
    ResetFakePlatform();
    Fake.current = {1, 1, 1, 32};
    for (int32_t n = 0; n < 5000; ++n) {
        Fake.modes.push_back({n, 100, 60, 32});
    }
    // Past the limit: neither listed nor preselected.
    Fake.modes[4096] = {1280, 720, 60, 32};
    Fake.modes[4500] = {1280, 720, 50, 32};
    Fake.modes[4999] = {1, 1, 1, 32};

    // The preferred mode at 4096, the second choice at 4500 and the current-mode match at 4999 all
    // lie past the limit, so the result of -1 shows that matching only scans listed entries.
    const ModeMatches matches = EnumerateDisplayModes();
    EXPECT_EQ(DisplayModeCount, MaxDisplayModes);
    EXPECT_EQ(PreselectedModeIndex(matches), -1);
    EXPECT_STREQ(ModeItems[0], "0x100 @ 60 Hz");
    EXPECT_STREQ(ModeItems[4095], "4095x100 @ 60 Hz");
}

// Index 2 is the preselected 1280x720 at 60 Hz. The answer {2, 0, 4, true} is resolution index,
// sync index, quality index and the full-screen box, and it keeps every default offered.
TEST(RunSetupDialog, ShowsTheListsWithTheirDefaultsAndStartsWithThem) {
    ResetFakePlatform();
    Fake.modes = {{1920, 1080, 60, 32}, {1280, 720, 50, 32}, {1280, 720, 60, 32}};
    Fake.dialogResult = {2, 0, 4, true};
    Settings = RenderSettings{};
    RunSetupDialog();

    const SetupDialogLists& shown = Fake.dialogShown;
    ASSERT_EQ(shown.resolutionCount, 3);
    EXPECT_STREQ(shown.resolutionItems[0], "1920x1080 @ 60 Hz");
    EXPECT_STREQ(shown.resolutionItems[2], "1280x720 @ 60 Hz");
    EXPECT_EQ(shown.resolutionSelection, 2);
    const std::vector<std::string> sync(shown.syncItems, shown.syncItems + shown.syncCount);
    // Sync entry 0, "Adaptive", is the default and maps to a swap interval of -1, as checked at
    // the end.
    EXPECT_EQ(sync, (std::vector<std::string>{"Adaptive", "Off", "On"}));
    EXPECT_EQ(shown.syncSelection, 0);
    const std::vector<std::string> quality(shown.qualityItems, shown.qualityItems + shown.qualityCount);
    EXPECT_EQ(quality, (std::vector<std::string>{"Ugly", "Low", "Medium", "High", "Ultra", "Ultra+",
                                                 "Ultra++", "Ultra+++", "Overkill"}));
    EXPECT_EQ(shown.qualitySelection, 4);
    EXPECT_TRUE(shown.fullScreenChecked);

    // Settings are copied from the chosen table entry. Quality "Ultra" (index 4) on this 1280x720
    // mode yields a 1280x720 render size.
    EXPECT_FALSE(setupRunning);
    EXPECT_EQ(Settings.modeWidth, 1280);
    EXPECT_EQ(Settings.modeHeight, 720);
    EXPECT_EQ(Settings.modeRefreshRate, 60);
    EXPECT_EQ(Settings.fullScreen, 1);
    EXPECT_EQ(Settings.swapInterval, -1);
    EXPECT_EQ(Settings.renderWidth, 1280);
    EXPECT_EQ(Settings.renderHeight, 720);
}

// The preselection is index 0, but the user picks index 1. The settings must come from that table
// entry, including its 0 Hz rate.
TEST(RunSetupDialog, StartsWithTheChosenEntryOfTheTable) {
    ResetFakePlatform();
    Fake.current = {640, 360, 0, 24};
    Fake.modes = {{1280, 720, 60, 32}, {640, 360, 0, 24}, {640, 360, 0, 16}};
    // "Off", "Ugly", windowed, on the 0 Hz mode that was not preselected.
    Fake.dialogResult = {1, 1, 0, false};
    RunSetupDialog();
    EXPECT_EQ(Fake.dialogShown.resolutionSelection, 0);
    EXPECT_EQ(Settings.modeWidth, 640);
    EXPECT_EQ(Settings.modeHeight, 360);
    EXPECT_EQ(Settings.modeRefreshRate, 0);
    EXPECT_EQ(Settings.fullScreen, 0);
    EXPECT_EQ(Settings.swapInterval, 0);
    // Quality "Ugly" on the 640x360 mode yields 160x90. Sync "Off" (index 1) yields swap interval
    // 0.
    EXPECT_EQ(Settings.renderWidth, 160);
    EXPECT_EQ(Settings.renderHeight, 90);
}

// Every case here must end the process before Settings is written. The test expects that exit to
// surface from RunSetupDialog as a ProcessExit exception.
TEST(RunSetupDialog, AMissingSelectionEndsTheProcessWithoutSettings) {
    const SetupDialogResult cases[] = {
        {-1, 0, 4, true},
        {0, -1, 4, true},
        {0, 0, -1, true},
        {-1, -1, -1, false},
        // Out of the lists' range counts as no selection.
        {2, 0, 4, true},
        {0, 3, 4, true},
        {0, 0, 9, true},
    };
    for (const SetupDialogResult& result : cases) {
        SCOPED_TRACE(testing::Message()
                     << result.resolutionIndex << " " << result.syncIndex << " " << result.qualityIndex);
        ResetFakePlatform();
        Fake.modes = {{1280, 720, 60, 32}, {800, 600, 60, 32}};
        Fake.dialogResult = result;
        Settings = RenderSettings{};
        EXPECT_THROW(RunSetupDialog(), ProcessExit);
        // setupRunning must be cleared even on this exit path, and Settings stays at its zeroed
        // defaults.
        EXPECT_FALSE(setupRunning);
        EXPECT_EQ(Settings.modeWidth, 0);
        EXPECT_EQ(Settings.renderWidth, 0);
    }
}

// The current 1920x1080 mode is not listed and there is no 1280x720, so the dialog is shown with
// selection -1. Starting without a pick then ends the process.
TEST(RunSetupDialog, WithNoModeMatchingNothingIsPreselectedAndStartEndsTheProcess) {
    ResetFakePlatform();
    Fake.current = {1920, 1080, 60, 32};
    Fake.modes = {{800, 600, 60, 32}};
    Fake.dialogResult = {-1, 0, 4, true};
    EXPECT_THROW(RunSetupDialog(), ProcessExit);
    EXPECT_EQ(Fake.dialogShown.resolutionSelection, -1);
    EXPECT_EQ(Fake.dialogShown.resolutionCount, 1);
}

} // namespace
