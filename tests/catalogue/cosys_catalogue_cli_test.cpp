// The cosys catalogue commands on the delivered catalogue.
#include <gtest/gtest.h>

#include <string>

#include "cosys_cli.h"

namespace {

class CosysCatalogueCli : public CosysCli {};

TEST_F(CosysCatalogueCli, ListShowFind) {
    struct {
        const char *args;
        int status;
        const char *contains; // a line the output must hold; null: output empty
    } cases[] = {
        {"list", 0, "NGO VIII             NGO 1948 axis VIII\n"},
        {"list", 0, "HD72 EOV             HD72 / EOV\n"},
        {"list --vertical", 0, "NN2000               NN2000 height\n"},
        {"show 'EUR89 32'", 0, "  Central meridian       9 deg\n"},
        {"show 'EUR89 32'", 0, "  Refraction coefficient 0.13\n"},
        {"show 'NGO III'", 0, "  Inverse flattening     299.1528\n"},
        {"show --vertical NN2000", 0, "  Geoid method           2 (geoid model, from the reference systems)\n"},
        {"find --epsg 25833", 0, "EUR89 33\n"},
        {"find --national 205", 0, "NTM05\n"},
        {"find --vertical --epsg 5941", 0, "NN2000\n"},
        {"show 'NO SUCH'", 1, nullptr},
        {"find --epsg 1", 1, nullptr},
        {"show", 2, nullptr},
    };
    for (const auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (c.contains)
            EXPECT_NE(r.out.find(c.contains), std::string::npos) << c.args << "\n" << r.out;
        else
            EXPECT_EQ(r.out, "") << c.args;
    }
}

} // namespace
