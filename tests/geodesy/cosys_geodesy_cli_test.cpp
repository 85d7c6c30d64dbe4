// The cosys commands to-geo, from-geo and convergence on the delivered catalogue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cosys_cli.h"

namespace {

class CosysGeodesyCli : public CosysCli {};

TEST_F(CosysGeodesyCli, Commands) {
    struct {
        const char *args;
        int status;
        const char *out;
    } cases[] = {
        // 60° N on the central meridian of UTM 32 (PROJ: 500000.000 6651411.190).
        {"from-geo 'EUR89 32' 60 9", 0, "500000.000 6651411.190\n"},
        {"from-geo 'EUR89 32' 60 9 0", 0, "500000.000 6651411.190 0.000\n"},
        {"from-geo NTM10 60 10.5", 0, "100000.000 1222790.148\n"},
        // Degrees and the default user unit, gon.
        {"to-geo 'EUR89 32' 500000 6651411.190", 0,
         "         latitude longitude (datum EUREF89 (ETRS89))\n"
         "degrees  59.9999999984 9.0000000000\n"
         "gon      66.6666666649 10.0000000000\n"},
        {"convergence NTM10 100000 1300000", 0, "degrees  0.0000000000\ngon      0.0000000000\n"},
        // Failures: no forward projection, unknown system, bad numbers, usage.
        {"from-geo 'S-JTSK Krovak' 50 15", 1, ""},
        {"to-geo NOSUCH 1 2", 1, ""},
        {"convergence NTM10 1e400 2", 2, ""},
        {"to-geo 'EUR89 32' 1", 2, ""},
    };
    for (const auto &c : cases) {
        const CliResult r = Cosys(c.args);
        EXPECT_EQ(c.status, r.status) << c.args;
        if (c.status == 0) {
            EXPECT_EQ(c.out, r.out) << c.args;
        }
    }
    // East of the central meridian the convergence is positive.
    const CliResult east = Cosys("convergence 'EUR89 32' 600000 6651411");
    ASSERT_EQ(0, east.status);
    EXPECT_EQ(0u, east.out.find("degrees  1.")) << east.out;
}

} // namespace
