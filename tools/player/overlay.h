#pragma once
// The player's overlay, drawn over the window with Dear ImGui after the
// picture: the time, the frame rate, the clips running, the passes with
// their cost and a switch each, the render targets to view and the timeline
// strip. Tab shows and hides it; a message box shows either way.

#include "tools/player/target_view.h"

#include <cstdint>
#include <string>

struct OverlayInput {
    double ticks; // the frame shown
    bool paused;
    bool loop;
    double loopStart;
    double loopEnd;
};

// What the user asked for through the overlay this frame.
struct OverlayActions {
    bool rerender = false; // a pass was switched on or off
    bool seek = false;
    double seekTicks = 0.0;
};

// Starts ImGui on the player's window, with the passes' switches all on.
// False when the UI cannot start; the player then runs without it.
bool StartOverlay();

void ToggleOverlay();
bool OverlayVisible();

// Shows `text` (several lines, such as compiler errors) in a red box at the
// window's top left, overlay shown or not; empty text removes the box.
void SetOverlayMessage(const std::string& text);

// Renders the frame at the clock's position; while the overlay shows, each
// pass is timed for it, which slows the frame.
void RenderPlayerFrame();

// Draws the overlay (when shown), the strip with it, and the message into
// the window, whose size is given. `view` changes with the target list.
OverlayActions DrawOverlay(const OverlayInput& in, TargetView* view, int32_t windowWidth,
                           int32_t windowHeight);
