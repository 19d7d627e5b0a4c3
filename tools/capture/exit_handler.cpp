/*
 * Holds one cleanup callback; running it clears the slot first, so a nested run finds nothing.
 */
#include "tools/capture/exit_handler.h"

namespace {
void (*Handler)() = nullptr;
} // namespace

void SetExitHandler(void (*handler)()) {
    Handler = handler;
}

void RunExitHandler() {
    void (*handler)() = Handler;
    Handler = nullptr;
    if (handler != nullptr) {
        handler();
    }
}
