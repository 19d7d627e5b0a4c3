#pragma once
// The setup dialog: shows the choices, and on Start turns them into Settings.

#include "platform/platform.h"

// True from the moment the dialog is set up until Start is pressed.
extern bool setupRunning;

// The Start handler: the three selections and the full-screen box become
// Settings through DeriveRenderSettings. A list without a selection ends the
// process.
void ApplySetupStart(const SetupDialogResult& result);

// Returns with Settings filled and the dialog gone; every other way out of the
// dialog ends the process.
void RunSetupDialog();
