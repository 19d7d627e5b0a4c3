/*
 * Hands the command line to RunCapture and exits with its result.
 */
#include "tools/capture/run_capture.h"

int main(int argc, char** argv) {
    return RunCapture(argc, argv);
}
