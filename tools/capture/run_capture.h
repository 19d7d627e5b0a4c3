#pragma once
// The whole run of `capture`: the command line, the headless display, the
// loading sequence of `intro`, the history before the range, then one
// RenderFrame per video frame into a video file, a PNG or nowhere.

// Returns the exit code: 0 when the output is written, 1 on a failure, 2 on a
// bad command line, 130 after an interrupt (a video then holds every whole
// frame rendered before it).
int RunCapture(int argc, const char* const* argv);
