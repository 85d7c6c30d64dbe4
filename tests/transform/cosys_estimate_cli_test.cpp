// cosys estimate on the delivered catalogue: the printed result, the report,
// saving into the Data trans.ini, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cosys_cli.h"
#include "point_files.h"

namespace {

class CosysEstimateCli : public CosysCli {
protected:
    void SetUp() override {
        CosysCli::SetUp();
        // NGO III to UTM 32 through a known similarity (the files keep six
        // decimals, so the factors come back to about 1e-9).
        const double A0 = 601614.7056, A1 = 0.9993831012947, B0 = 6430112.2599, B1 = 0.0260067146306;
        std::vector<TextPoint> from, to;
        for (int i = 0; i < 5; ++i) {
            double x = 900.0 + 250.0 * i, y = 214000.0 + 170.0 * (i * i % 7);
            std::string id = "FP" + std::to_string(i);
            from.push_back({id, x, y});
            to.push_back({id, A0 + A1 * x - B1 * y, B0 + B1 * x + A1 * y});
        }
        WriteFile(dir_ / "ngo.zel", ZelText("NGO III", from));
        WriteFile(dir_ / "utm.zel", ZelText("EUR89 32", to));
        std::vector<TextPoint> line;
        for (int i = 0; i < 4; ++i) line.push_back({"FP" + std::to_string(i), 10.0 * i, 5.0 * i});
        WriteFile(dir_ / "line.zel", ZelText("NGO III", line));
    }
    std::string Files(const char *from = "ngo.zel", const char *to = "utm.zel") {
        return "'" + (dir_ / from) + "' '" + (dir_ / to) + "'";
    }
};

TEST_F(CosysEstimateCli, PrintsReportsAndSaves) {
    std::string sysTrans = ReadFile(DeliveredSysFolder() + "/trans.ini");
    CliResult r = Cosys("estimate --type helmert " + Files() + " --report '" + (dir_ / "report.txt") +
                        "' --save 'NGO3-EUR32 est' --from 'NGO III' --to 'EUR89 32'");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *expected : {"From:          NGO III\n", "To:            EUR89 32\n", "Common points: 5\n",
                                 "Helmert: N' = A0 + A1*N + B1*E, E' = B0 - B1*N + A1*E\n", "  B0 (E) 601614.705",
                                 "  A1 0.999383101", "  B1 0.026006714", "\nFP0 ", "Mean error of a coordinate: 0.000\n",
                                 "Saved as 'NGO3-EUR32 est'"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    EXPECT_EQ(ReadFile(dir_ / "report.txt").rfind("BEREGNING AV TRANSFORMASJONSPARAMETRE\r\nType: HELMERT\r\n", 0), 0u);

    CliResult show = Cosys("trans show 'NGO3-EUR32 est'");
    EXPECT_EQ(show.status, 0) << show.err;
    // One A0 and one B0 wherever they are shown: the offsets printed by the
    // estimate are those of the saved entry's documentation, by axis.
    auto value = [](const std::string &text, const std::string &label) {
        const size_t at = text.find(label);
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + label.size()));
    };
    EXPECT_NEAR(value(r.out, "  A0 (N) "), 6430112.2599, 1e-3) << r.out;
    for (const char *name : {"A0", "B0", "A1", "B1"})
        EXPECT_EQ(value(r.out, std::string("  ") + name + (name[1] == '0' ? (name[0] == 'A' ? " (N) " : " (E) ") : " ")),
                  value(show.out, std::string("\n") + name + "    :"))
            << name << "\n" << show.out;
    EXPECT_NE(show.out.find("A0 is the northing offset (N), B0 the easting offset (E)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("Type:        2 Helmert\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("From:        NGO III\n"), std::string::npos);
    EXPECT_NE(ReadFile(dir_ / "trans.ini").find("NGO3-EUR32 est=Type:2 "), std::string::npos);
    EXPECT_EQ(ReadFile(DeliveredSysFolder() + "/trans.ini"), sysTrans) << "the Sys file is never written";

    CliResult again = Cosys("estimate --type helmert " + Files() +
                            " --save 'NGO3-EUR32 est' --from 'NGO III' --to 'EUR89 32'");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("cosys: a transformation NGO3-EUR32 est exists already"), std::string::npos) << again.err;
}

// An Id is checked as the entry stores it: two Ids that agree in their
// first 30 characters name one entry, and the second save is refused instead
// of replacing the first. Eight processes saving one new Id at once: one
// saves, seven are told, and the file holds the entry once.
TEST_F(CosysEstimateCli, SavesNeverReplaceAnEntry) {
    const std::string save = " --from 'NGO III' --to 'EUR89 32' --type helmert " + Files();
    CliResult one = Cosys("estimate --save 'Oslo municipality helmert 2024-one'" + save);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find("Saved as 'Oslo municipality helmert 2024'"), std::string::npos) << one.out;
    EXPECT_NE(one.err.find("the Id is kept as 'Oslo municipality helmert 2024'"), std::string::npos) << one.err;
    CliResult two = Cosys("estimate --save 'Oslo municipality helmert 2024-two'" + save);
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.err.find("a transformation Oslo municipality helmert 2024 exists already"), std::string::npos)
        << two.err;

    std::string script;
    for (int i = 0; i < 8; ++i)
        script += "('" + program_ + "' --sys '" + DeliveredSysFolder() + "' --data '" + dir_.path() +
                  "' estimate --save 'Raced helmert'" + save + " >/dev/null 2>&1; echo $? >'" + (dir_ / "rc") +
                  std::to_string(i) + "') & ";
    ASSERT_EQ(std::system((script + "wait").c_str()), 0);
    int saved = 0, refused = 0;
    for (int i = 0; i < 8; ++i) {
        const std::string rc = ReadFile(dir_ / ("rc" + std::to_string(i)));
        saved += rc == "0\n";
        refused += rc == "1\n";
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 7);
    const std::string trans = ReadFile(dir_ / "trans.ini");
    EXPECT_EQ(trans.find("Raced helmert="), trans.rfind("Raced helmert="));
}

// A report that cannot be written is an error naming the path; an empty
// report path or Id is a usage error.
TEST_F(CosysEstimateCli, ReportAndSaveNeedAPlace) {
    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {" --report /nonexistent/r.txt", 1, "cosys: could not write the report /nonexistent/r.txt\n"},
        {" --report /dev/full", 1, "cosys: could not write the report /dev/full\n"},
        {" --report ''", 2, "--report"},
        {" --save '' --from 'NGO III' --to 'EUR89 32'", 2, "--save"},
    };
    for (const Case &c : cases) {
        CliResult r = Cosys("estimate --type helmert " + Files() + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(CosysEstimateCli, AffineAndItsRefusals) {
    CliResult affine = Cosys("estimate --type affine " + Files());
    EXPECT_EQ(affine.status, 0) << affine.err;
    // The files' systems put northing first: A2 is the northing's easting
    // factor, the stored B1.
    EXPECT_NE(affine.out.find("Affine: N' = A0 + A1*N + A2*E, E' = B0 + B1*N + B2*E\n"), std::string::npos) << affine.out;
    EXPECT_NE(affine.out.find("  A2 0.026006714"), std::string::npos) << affine.out;
    EXPECT_NE(access((dir_ / "transreport.txt").c_str(), F_OK), 0) << "no report unless asked for";

    CliResult line = Cosys("estimate --type affine " + Files("line.zel"));
    EXPECT_EQ(line.status, 1);
    EXPECT_NE(line.err.find("cosys: Trans: the normal equations are singular"), std::string::npos) << line.err;
    EXPECT_EQ(line.out, "");

    CliResult missing = Cosys("estimate --type helmert " + Files("none.zel"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read the point file"), std::string::npos);

    CliResult unknown = Cosys("estimate --type helmert " + Files() + " --save X --from Nowhere --to 'EUR89 32'");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Nowhere"), std::string::npos);

    for (const std::string &args : {"estimate " + Files(), "estimate --type similarity " + Files(),
                                    "estimate --type helmert '" + (dir_ / "ngo.zel") + "'",
                                    "estimate --type helmert " + Files() + " --save X --from 'NGO III'"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Cosys(args).status, 2);
    }
}

} // namespace

namespace {

// Points are paired by identifier: one that occurs twice in a file, also
// through the characters a file keeps (23 in a text file, 20 in KFI), would
// pair the wrong points without a word. The residuals name points whole.
TEST_F(CosysEstimateCli, RepeatedIdentifiersAreRefusedAndIdsPrintWhole) {
    const double A0 = 601614.7056, A1 = 0.9993831012947, B0 = 6430112.2599, B1 = 0.0260067146306;
    auto write = [&](const std::string &name, const std::vector<std::string> &ids, bool target) {
        std::vector<TextPoint> points;
        for (size_t i = 0; i < ids.size(); ++i) {
            double x = 900.0 + 250.0 * i, y = 214000.0 + 170.0 * (i * i % 7);
            points.push_back(target ? TextPoint{ids[i], A0 + A1 * x - B1 * y, B0 + B1 * x + A1 * y}
                                    : TextPoint{ids[i], x, y});
        }
        WriteFile(dir_ / name, ZelText(target ? "EUR89 32" : "NGO III", points));
    };
    const std::vector<std::string> plain = {"P1", "P2", "P3", "P4"};
    write("plain_from.zel", plain, false);
    write("plain_to.zel", plain, true);
    write("twice.zel", {"P1", "P2", "P1", "P4"}, true);
    // 24 characters each: equal in the 23 a text file keeps
    write("cut_from.zel", {"P1", "BENCHMARK_REFERENCE_PT_A", "BENCHMARK_REFERENCE_PT_B", "P4"}, false);
    write("cut_to.zel", {"P1", "BENCHMARK_REFERENCE_PT_A", "BENCHMARK_REFERENCE_PT_B", "P4"}, true);
    // 22 and 23 characters, apart in the first 20 no more
    const std::vector<std::string> longIds = {"STATION_NORTH_ABCD_0001", "STATION_NORTH_ABCD_0002",
                                              "STATION_NORTH_ABCD_03", "STATION_NORTH_ABCD_04"};
    write("long_from.zel", longIds, false);
    write("long_to.zel", longIds, true);
    const struct {
        const char *from, *to;
        std::string err;
    } refused[] = {
        {"plain_from.zel", "twice.zel", "twice.zel, so its points cannot be paired: 'P1' (2 times)"},
        {"twice.zel", "plain_to.zel", "twice.zel, so its points cannot be paired: 'P1' (2 times)"},
        {"cut_from.zel", "cut_to.zel", "cut_from.zel, so its points cannot be paired: 'BENCHMARK_REFERENCE_PT_' "
                                       "(2 times) (identifiers are read to 23 characters)"},
    };
    for (const auto &c : refused) {
        CliResult r = Cosys("estimate --type helmert " + Files(c.from, c.to));
        EXPECT_EQ(r.status, 1) << c.from << " " << c.to;
        EXPECT_EQ(r.out, "") << c.from << " " << c.to;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    CliResult r = Cosys("estimate --type helmert " + Files("long_from.zel", "long_to.zel"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Common points: 4\n"), std::string::npos) << r.out;
    for (const std::string &id : longIds) EXPECT_NE(r.out.find("\n" + id + " "), std::string::npos) << id << "\n" << r.out;
}

} // namespace
