// The test programs' main: gtest's, unless this run is a child process that
// a test started to run one of its bodies (see processes.h).
#include <gtest/gtest.h>

#include "processes.h"

int main(int argc, char **argv) {
    int status = 0;
    UseLfOutput();
    if (RunChildBodyIfAsked(&status)) return status;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
