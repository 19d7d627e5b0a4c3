#pragma once
// What the setup dialog lists: the display modes with their texts and the
// preselected one, the synchronisation and quality choices with their
// defaults. Portable; the platform layer only shows these lists.

#include "platform/platform.h"

#include <cstdint>

constexpr int32_t MaxDisplayModes = 4096;
// Room for "-2147483648x-2147483648 @ -2147483648 Hz" and its terminator.
constexpr int32_t ModeTextCapacity = 48;

// The enumerated modes in the driver's order; entry n is item n of the list.
extern DisplayMode DisplayModeTable[MaxDisplayModes];
extern int32_t DisplayModeCount;

// Indices remembered while enumerating; -1 where no mode matched.
struct ModeMatches {
    int32_t currentIndex;      // same size and rate as the current mode, last match
    int32_t preferredIndex;    // 1280 x 720 at 60 Hz, last match
    int32_t secondChoiceIndex; // 1280 x 720 at any other rate, last match
};

// Refills DisplayModeTable from the platform (at most MaxDisplayModes, in
// order, stopping at the first missing index) and the texts of ModeItems.
ModeMatches EnumerateDisplayModes();

// The preferred mode, else the second choice, else the current mode, else -1.
int32_t PreselectedModeIndex(const ModeMatches& matches);

// Item texts of the resolution list, one per entry of DisplayModeTable.
extern const char* ModeItems[MaxDisplayModes];

// Text building at a moving write position: each appends at text, keeps the
// result zero-terminated and returns the position of the terminator.
char* AppendDecimal(char* text, int32_t value);
char* AppendText(char* text, const char* source);

// "1280x720 @ 60 Hz"; text needs ModeTextCapacity bytes.
void BuildModeText(const DisplayMode& mode, char* text);

constexpr int32_t SyncItemCount = 3;
constexpr int32_t DefaultSyncIndex = 0;
extern const char* const SyncItems[SyncItemCount];

constexpr int32_t QualityItemCount = 9;
constexpr int32_t DefaultQualityIndex = 4;
extern const char* const QualityItems[QualityItemCount];
