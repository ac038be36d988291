// SPDX-License-Identifier: MIT
#include "Hourbook.h"

// Passes the command line to Hourbook_main, whose result becomes the exit status.
int main(int argc, char *argv[]) {
    return Hourbook_main(argc, argv);
}
