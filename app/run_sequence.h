#pragma once
// The whole life of the process, from the setup choices to the end of playback.
[[noreturn]] void RunIntro();
