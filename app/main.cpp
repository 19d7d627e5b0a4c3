/*
 * Process entry; control passes to RunIntro, which never returns.
 */
#include "app/run_sequence.h"

int main() {
    RunIntro();
}
