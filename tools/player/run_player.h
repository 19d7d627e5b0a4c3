#pragma once
// The development player: the show in a resizable window with seek, pause,
// loop, speed and a command script.
int RunPlayer(int argc, const char* const* argv);
