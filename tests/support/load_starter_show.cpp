/*
 * Points the shared restore and load helpers at the starter show's content tables and loads
 * without a progress callback.
 */
#include "tests/support/load_starter_show.h"

#include "content/starter/tables.h"
#include "tests/support/load_show.h"

void RestoreStarterShow() {
    RestoreShow(StarterContent());
}

void LoadStarterShow(int32_t width, int32_t height) {
    LoadShow(StarterContent(), width, height, nullptr);
}
