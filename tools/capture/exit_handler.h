#pragma once
// The cleanup that runs when the engine ends the process in `capture` (a
// context that did not open, memory that ran out): the platform layer calls
// it, the run sets it.

void SetExitHandler(void (*handler)());

// Runs the handler once, if one is set.
void RunExitHandler();
