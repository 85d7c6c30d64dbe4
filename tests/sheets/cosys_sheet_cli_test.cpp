// The cosys sheet commands on the delivered catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cosys_cli.h"

namespace {

class CosysSheetCli : public CosysCli {};

TEST_F(CosysSheetCli, Commands) {
    struct {
        const char *args;
        int status;
        const char *out;
    } cases[] = {
        {"sheet name 'NGO III' 1:10000 1000 10000", 0, "CO003\n"},
        {"sheet name 'NGO III' 0.0002 4000 10000", 0, "CO003-5-4\n"},
        {"sheet name 'NGO III' 1 6000 9700", 0, "CO00364\n"},
        {"sheet name 'EUR89 33' 1:10000 600000 6650000", 0, "33-10-515-135\n"},
        {"sheet name 'EUR89 33' 1:500 600000.25 6650000.5", 0, "33-05-515-135-53-00\n"},
        {"sheet limits 'NGO III' CO003", 0, "0 9600 6400 14400\n"},
        {"sheet limits 'EUR89 33' 33-05-515-135-53-00", 0, "600000 6649800 600400 6650100\n"},
        {"sheet extent 'EUR89 33'", 0, "135200 6000000 813600 10795200\n"},
        {"sheet extent 'NGO I'", 0, "-83200 -600 96000 2400000\n"},
        // failures: no such system, no sheet system, point outside, not a sheet
        {"sheet name NOSUCH 1:1000 0 0", 1, ""},
        // the NTM zones carry the 25 km index grid of cosyssht.ini
        {"sheet extent NTM25", 0, "0 900000 250000 2400000\n"},
        {"sheet name NTM10 1:50000 100000 1200000", 0, "E12-01\n"},
        {"sheet extent 'S-JTSK Krovak'", 1, ""},
        {"sheet name 'NGO I' 1:1000 200000 0", 1, ""},
        {"sheet limits 'NGO I' CI003", 1, ""},
        // usage errors: arguments missing, scale or coordinates unreadable
        {"sheet name 'NGO I' 1:1000 0", 2, ""},
        {"sheet limits 'NGO I'", 2, ""},
        {"sheet name 'NGO I' 1:0 0 0", 2, ""},
        {"sheet name 'NGO I' 1:x 0 0", 2, ""},
        {"sheet name 'NGO I' -0.001 0 0", 2, ""},
        {"sheet name 'NGO I' 1:1000 1,5 0", 2, ""},
    };
    for (auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

} // namespace
