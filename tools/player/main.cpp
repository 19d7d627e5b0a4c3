/*
 * Hands the command line to RunPlayer and returns its exit status.
 */
#include "tools/player/run_player.h"

int main(int argc, char** argv) {
    return RunPlayer(argc, argv);
}
