// The cosys geoid command on the delivered catalogue: the sample grid and the
// PROJ way against PROJ's own EGM96, and the refusals.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "cosys_cli.h"
#include "projlink/proj_context.h"

namespace {

// EGM96 geoid height at a point of ETRS89 / UTM 32N, computed by PROJ alone.
double ProjEgm96(double e, double n) {
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr toGeographic(proj_create_crs_to_crs(ctx.get(), "EPSG:25832", "EPSG:4326", nullptr));
    ProjObjectPtr geoid(proj_create_crs_to_crs(ctx.get(), "EPSG:4326", "EPSG:5773", nullptr));
    if (!toGeographic || !geoid) return NAN;
    PJ_COORD latLon = proj_trans(toGeographic.get(), PJ_FWD, proj_coord(e, n, 0, 0));
    return proj_trans(geoid.get(), PJ_INV, proj_coord(latLon.v[0], latLon.v[1], 0, 0)).v[2];
}

class CosysGeoidCli : public CosysCli {};

TEST_F(CosysGeoidCli, HeightsAgreeWithProjEgm96) {
    struct {
        double e, n;
    } points[] = {{597423, 6643162}, {330000, 6500000}, {770000, 7640000}};
    for (const auto &p : points) {
        const double expected = ProjEgm96(p.e, p.n);
        ASSERT_TRUE(std::isfinite(expected));
        for (const char *vertical : {"EGM96", "'EGM96 PROJ'"}) {
            std::string args = std::string("geoid ") + vertical + " 'EUR89 32' " + std::to_string(p.e) + " " +
                               std::to_string(p.n);
            CliResult r = Cosys(args);
            ASSERT_EQ(r.status, 0) << args << "\n" << r.err;
            // Three decimals and a line end.
            ASSERT_EQ(r.out.size(), r.out.find('.') + 5) << r.out;
            EXPECT_EQ(r.out.back(), '\n');
            EXPECT_NEAR(std::strtod(r.out.c_str(), nullptr), expected, 0.0025) << args;
            EXPECT_EQ(r.err, "") << args;
        }
    }
}

TEST_F(CosysGeoidCli, Refusals) {
    struct {
        const char *args;
        int status;
        const char *err; // a text stderr must hold
    } cases[] = {
        // 45 N, south of the sample grid (57..72 N)
        {"geoid EGM96 'EUR89 32' 500000 5000000", 1,
         "The coordinates is not within the grid file bounding box"},
        {"geoid EGM96 'EUR89 32' 500000 5000000", 1, "cosys: no geoid height for 'EGM96' (egm96_norway.bin)\n"},
        // NN2000's model is computed by an SKT library, which is not installed.
        {"geoid NN2000 'EUR89 32' 597423 6643162", 1,
         "cosys: no geoid height for 'NN2000' (HREF2018B_NN2000_EUREF89.bin)\n"},
        {"geoid 'NO SUCH' 'EUR89 32' 597423 6643162", 1, "cosys: no vertical system 'NO SUCH'\n"},
        {"geoid EGM96 'NO SUCH' 597423 6643162", 1, "cosys: no horizontal system 'NO SUCH'\n"},
        {"geoid EGM96 'EUR89 32' 597423", 2, "usage: cosys geoid "},
        {"geoid EGM96 'EUR89 32' 597423 north", 2, "usage: cosys geoid "},
        {"geoid EGM96 'EUR89 32' 597423 nan", 2, "usage: cosys geoid "},
        {"geoid EGM96 'EUR89 32' 597423,5 6643162", 2, "usage: cosys geoid "},
    };
    for (const auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

} // namespace
