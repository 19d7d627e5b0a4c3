/*
 * Passes the demo's content tables to the shared LoadShow path.
 */
#include "tests/support/load_demo_show.h"

#include "content/demo/tables.h"
#include "tests/support/load_show.h"

void LoadDemoShow(int32_t width, int32_t height, LoadingFrames showFrames) {
    LoadShow(DemoContent(), width, height, showFrames);
}
