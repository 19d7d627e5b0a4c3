/*
 * Shows the setup dialog with the enumerated display modes and the fixed sync and quality lists.
 * It then checks the returned indices and derives Settings from them. Any selection outside its
 * list exits the process.
 */
#include "app/setup_dialog.h"

#include "app/setup_dialog_model.h"
#include "core/render_settings.h"

bool setupRunning;

namespace {

// A selection the platform reports outside the list counts as none.
bool IsSelected(int32_t index, int32_t count) {
    return index >= 0 && index < count;
}

} // namespace

void ApplySetupStart(const SetupDialogResult& result) {
    setupRunning = false;
    // Checked before DisplayModeTable is indexed. With no modes enumerated (a count of 0), every
    // index fails and the process exits.
    if (!IsSelected(result.resolutionIndex, DisplayModeCount)) {
        PlatformExitProcess();
    }
    const DisplayMode& mode = DisplayModeTable[result.resolutionIndex];
    if (!IsSelected(result.syncIndex, SyncItemCount) || !IsSelected(result.qualityIndex, QualityItemCount)) {
        PlatformExitProcess();
    }
    Settings = DeriveRenderSettings(SetupChoices{mode.width, mode.height, mode.refreshRate, result.fullScreen,
                                                 result.syncIndex, result.qualityIndex});
}

void RunSetupDialog() {
    setupRunning = true;
    const ModeMatches matches = EnumerateDisplayModes();
    const SetupDialogLists lists{
        ModeItems,    DisplayModeCount, PreselectedModeIndex(matches),
        SyncItems,    SyncItemCount,    DefaultSyncIndex,
        QualityItems, QualityItemCount, DefaultQualityIndex,
        true,
    };
    ApplySetupStart(PlatformRunSetupDialog(lists));
}
