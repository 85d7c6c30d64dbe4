// The point stream behind `cosys transform`: the line formats it accepts,
// what it writes, and how bad lines and refused points are reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "trans_fixture.h"
#include "transform/point_stream.h"

namespace {

// Runs whole input texts through TransformPointStream and compares both output texts and the
// counts. RunStream puts the input in a temporary file, hands over three open streams and gathers
// the results in a StreamRun. The tests use the easily checked shift from Shift, first with good
// lines, then with malformed ones, then with a direction that has no inverse.
struct StreamRun {
    std::string out, err;
    PointStreamResult result;
};

StreamRun RunStream(ZEL_TRANS *t, const std::string &input, int minDecimals = kDefaultMinDecimals) {
    TempDir dir;
    WriteFile(dir / "in.txt", input);
    // Binary mode keeps line ends as they are on every platform, so a "\r\n" in the input reaches
    // the parser and the output can be compared byte for byte.
    std::FILE *in = std::fopen((dir / "in.txt").c_str(), "rb");
    std::FILE *out = std::fopen((dir / "out.txt").c_str(), "wb");
    std::FILE *err = std::fopen((dir / "err.txt").c_str(), "wb");
    StreamRun r;
    r.result = TransformPointStream(t, in, out, err, minDecimals);
    // The streams must be closed before the files are read back, since buffered output may not
    // have reached the disk until then.
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    r.out = ReadFile(dir / "out.txt");
    r.err = ReadFile(dir / "err.txt");
    return r;
}

TransPtr Shift() {
    TransPtr t = NewTrans("shift");
    // Adds 100 to the easting and 200 to the northing, with no rotation or change of scale: (10,
    // 20) becomes (110, 220).
    UxSetHelmert(t->Plane, {100, 1, 200, 0});
    return t;
}

TEST(PointStream, LineFormats) {
    TransPtr t = Shift();
    // Each number keeps its own count of decimals, but at least the minimum: 10.123456 gives six
    // and 20.5 gives four. Commas in the input come back as commas, while blanks and tabs become
    // one blank. A height is written just when one was given.
    struct {
        const char *in, *out;
    } rows[] = {
        {"P1 10 20\n", "P1 110.0000 220.0000\n"},
        {"P1 10 20 5\n", "P1 110.0000 220.0000 5.0000\n"},
        {"P1\t10.123456\t20.5  7.25\r\n", "P1 110.123456 220.5000 7.2500\n"},
        {"P1,10,20,5\n", "P1,110.0000,220.0000,5.0000\n"},
        {"  P1 , 10 , 20\n", "P1,110.0000,220.0000\n"},
        {"P1 +1e1 -2.5E1\n", "P1 110.0000 175.0000\n"},
        {"# comment\n\n   \nP1 10 20", "P1 110.0000 220.0000\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.in);
        StreamRun run = RunStream(t.get(), r.in);
        EXPECT_EQ(run.out, r.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.result.transformed, 1);
    }
    EXPECT_EQ(RunStream(t.get(), "P1 10 20\n", 2).out, "P1 110.00 220.00\n");
}

TEST(PointStream, MalformedLinesAreReportedAndSkipped) {
    TransPtr t = Shift();
    // The refused lines have, in order, too few numbers, too many, a comma mixed with blanks, a
    // word for a number, an empty field and a trailing comma.
    StreamRun run = RunStream(t.get(), "A 1 2\n"
                                 "B 1\n"
                                 "C 1 2 3 4\n"
                                 "D 1,5 2\n"
                                 "E x 2\n"
                                 "F,1,,2\n"
                                 "G 1 2,\n"
                                 "H 3 4\n");
    EXPECT_EQ(run.out, "A 101.0000 202.0000\nH 103.0000 204.0000\n");
    EXPECT_EQ(run.result.lines, 8);
    EXPECT_EQ(run.result.malformed, 6);
    EXPECT_EQ(run.result.transformed, 2);
    for (int line = 2; line <= 7; ++line)
        EXPECT_NE(run.err.find("cosys: line " + std::to_string(line) + ": not a point"), std::string::npos) << line;
}

TEST(PointStream, RefusedPointsGoToTheErrorStream) {
    TransPtr t = Shift();
    vTransSetDirection(t.get(), 1);
    // B1 is already 0 from Shift, so with A1 cleared both coefficients are zero.
    t->Plane->Helmert.A1 = 0; // no inverse
    StreamRun run = RunStream(t.get(), "P1 10 20\nP2 30 40\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.result.failed, 2);
    // The message shows the input coordinates, and a height of 0.00 where the line had none. The
    // second point is still tried after the first fails.
    EXPECT_EQ(run.err,
              "cosys: point P1 (line 1): Trans: PunktId: P1 E:10.00 N:20.00 H:0.00, iUxTransformCoords error\n"
              "cosys: point P2 (line 2): Trans: PunktId: P2 E:30.00 N:40.00 H:0.00, iUxTransformCoords error\n");
}

} // namespace
