/*
 * Fills a fixed table of display modes from the platform and builds a text such as "1280x720 @ 60
 * Hz" for each entry in its own buffer. While enumerating, it records which entries match the
 * current mode and 1280 x 720. PreselectedModeIndex then uses those matches to pick the default
 * item.
 */
#include "app/setup_dialog_model.h"

DisplayMode DisplayModeTable[MaxDisplayModes];
int32_t DisplayModeCount;
const char* ModeItems[MaxDisplayModes];

const char* const SyncItems[SyncItemCount] = {"Adaptive", "Off", "On"};
const char* const QualityItems[QualityItemCount] = {"Ugly",   "Low",     "Medium",   "High",    "Ultra",
                                                    "Ultra+", "Ultra++", "Ultra+++", "Overkill"};

namespace {

char ModeTexts[MaxDisplayModes][ModeTextCapacity];

} // namespace

char* AppendDecimal(char* text, int32_t value) {
    // Work on the magnitude as unsigned so that -2147483648 needs no special case.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *text++ = '-';
        // Unsigned negation: for -5 the cast gives 4294967291, and 0 minus that wraps to 5.
        magnitude = 0u - magnitude;
    }
    // Ten digits are enough for 4294967295, the largest possible magnitude.
    char digits[10];
    int32_t count = 0;
    // Digits come out least significant first (720 yields 0, 2, 7), so they are copied back in
    // reverse. The do-while loop makes 0 print as "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    while (count > 0) {
        *text++ = digits[--count];
    }
    *text = '\0';
    return text;
}

char* AppendText(char* text, const char* source) {
    while (*source != '\0') {
        *text++ = *source++;
    }
    *text = '\0';
    return text;
}

void BuildModeText(const DisplayMode& mode, char* text) {
    text = AppendDecimal(text, mode.width);
    text = AppendText(text, "x");
    text = AppendDecimal(text, mode.height);
    text = AppendText(text, " @ ");
    text = AppendDecimal(text, mode.refreshRate);
    AppendText(text, " Hz");
}

ModeMatches EnumerateDisplayModes() {
    ModeMatches matches{-1, -1, -1};
    DisplayMode current{};
    const bool haveCurrent = PlatformCurrentDisplayMode(&current);

    DisplayModeCount = 0;
    for (int32_t n = 0; n < MaxDisplayModes; ++n) {
        DisplayMode& mode = DisplayModeTable[n];
        mode = DisplayMode{};
        // Enumeration ends at the first index the platform does not return; no later index is
        // tried.
        if (!PlatformDisplayMode(n, &mode)) {
            break;
        }
        if (haveCurrent && mode.width == current.width && mode.height == current.height &&
            mode.refreshRate == current.refreshRate) {
            matches.currentIndex = n;
        }
        // Later matches overwrite earlier ones, so the last 1280 x 720 entry in driver order is
        // kept.
        if (mode.width == 1280 && mode.height == 720) {
            if (mode.refreshRate == 60) {
                matches.preferredIndex = n;
            } else {
                matches.secondChoiceIndex = n;
            }
        }
        BuildModeText(mode, ModeTexts[n]);
        ModeItems[n] = ModeTexts[n];
        // The count grows only after the entry and its text are complete.
        DisplayModeCount = n + 1;
    }
    return matches;
}

int32_t PreselectedModeIndex(const ModeMatches& matches) {
    if (matches.preferredIndex >= 0) {
        return matches.preferredIndex;
    }
    if (matches.secondChoiceIndex >= 0) {
        return matches.secondChoiceIndex;
    }
    return matches.currentIndex;
}
