// cosys geocentric, and cosys transform with every external type of the
// delivered trans.ini (the substitutes beside cosys).
#include "cosys_cli.h"

namespace {

// Runs the cosys program with fixed argument strings and compares its exit status and printed text
// with the expected rows. One test covers single-point conversions and refusals; the other writes
// a one-point file for each row and has transform read it. Standard output must match to the last
// digit, so a changed rounding or an extra line fails the row.
class CosysExternalCli : public CosysCli {};

TEST_F(CosysExternalCli, Geocentric) {
    struct {
        const char *args;
        int status;
        const char *out;
        const char *err; // a text stderr must hold
    } cases[] = {
        {"geocentric 'EUR89 32' 500000 6650000 100", 0, "3158999.8137 500336.4175 5499857.7126\n", ""},
        {"geocentric --inverse 'EUR89 32' 3158999.8137 500336.4175 5499857.7126", 0,
         "500000.0000 6649999.9999 100.0000\n", ""},
        {"geocentric 'NGO III' 1000 200000 0", 1, "", "cosys: no earth-centred conversion for 'NGO III'"},
        {"geocentric 'EUR89 32' 1 2", 2, "", "usage: cosys geocentric"},
        {"geocentric 'EUR89 32' 1 2 north", 2, "", "usage: cosys geocentric"},
    };
    for (const auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        // Searching for an empty text succeeds at position 0, so rows with "" here accept whatever
        // stderr holds. The error rows need their text only as a part of it.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(CosysExternalCli, TransformRunsEveryExternalType) {
    struct {
        const char *args;
        const char *out;
    } cases[] = {
        {"transform 'EUR32-NTM10 SKT'", "p1 113171.9834 1215127.7510 100.0000\n"},
        {"transform 'EUR32-NTM10 PROJ'", "p1 113171.9834 1215127.7510 100.0000\n"},
        {"transform 'NGO3-EUR32 Gtrans' ", "p1 597000.0000 6645000.0000 100.0000\n"},
        {"transform --inverse 'NGO3-EUR32 Gtrans' ", "p1 977.2098 214994.9562 100.0000\n"},
        {"transform --height --hor 'EUR89 32' 'EGM96-EUREF89h SKT'", "p1 597000.0000 6645000.0000 139.2072\n"},
        {"transform --height --hor 'EUR89 32' 'EGM96-EGM96 1DEG SKT'", "p1 597000.0000 6645000.0000 100.1631\n"},
    };
    for (const auto &c : cases) {
        std::string in = dir_ / "points.txt";
        // The search needs the blank after the closing quote, which is why both Gtrans rows end in
        // one. Without it the forward row would get the EUR89 point instead of the NGO point.
        bool ngo = std::string(c.args).find("Gtrans' ") != std::string::npos &&
                   std::string(c.args).find("--inverse") == std::string::npos;
        WriteFile(in, ngo ? "p1 977.2097 214994.9562 100\n" : "p1 597000 6645000 100\n");
        CliResult r = Cosys(std::string(c.args) + " '" + in + "'");
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

} // namespace
