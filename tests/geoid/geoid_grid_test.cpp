// The geoid grid file reader: layout, interpolation, edges and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "geodesy/geoid_grid.h"
#include "test_support.h"

namespace {

// A grid of N = 40 + 2*lat - 0.5*lon (exact under bilinear interpolation)
// written in the library's layout by independent code: the padding is
// computed here from its definition, not by the reader's helper.
struct GridShape {
    double latMin = 58.0, latMax = 61.0, lonMin = 5.0, lonMax = 8.75, dLat = 0.5, dLon = 0.25;
};

double Plane(double lat, double lon) { return 40.0 + 2.0 * lat - 0.5 * lon; }

std::string GridBytes(const GridShape &g, double (*f)(double, double) = Plane) {
    const int rows = static_cast<int>((g.latMax - g.latMin) / g.dLat) + 1;
    const int cols = static_cast<int>((g.lonMax - g.lonMin) / g.dLon) + 1;
    int rowBytes = 4 * cols;
    rowBytes = (rowBytes / 64 + 1) * 64; // always at least one byte of padding
    std::string out(64, '\0');
    double head[6] = {g.latMin, g.latMax, g.lonMin, g.lonMax, g.dLat, g.dLon};
    std::memcpy(&out[4], head, sizeof head);
    for (int r = 0; r < rows; ++r) {
        std::string row(rowBytes, '\0');
        for (int c = 0; c < cols; ++c) {
            float v = static_cast<float>(f(g.latMax - r * g.dLat, g.lonMin + c * g.dLon));
            std::memcpy(&row[4 * c], &v, 4);
        }
        out += row;
    }
    return out;
}

class GeoidGrid : public ::testing::Test {
protected:
    // Every use checks the file, so rewritten files are seen at once.
    void SetUp() override {
        ClearGeoidGridCache();
        SetGeoidGridRecheckInterval(std::chrono::milliseconds(0));
    }
    void TearDown() override {
        ClearGeoidGridCache();
        SetGeoidGridRecheckInterval(kGeoidGridRecheckDefault);
    }
    std::string Write(const std::string &bytes, const std::string &name = "grid.bin") {
        std::string path = tmp / name;
        WriteFile(path, bytes);
        return path;
    }
    TempDir tmp;
};

TEST(GeoidGridLayout, PaddingEndsEveryRowOnSixtyFourBytes) {
    struct Case {
        int cols, pad;
    } cases[] = {{1, 60}, {15, 4}, {16, 64}, {17, 60}, {32, 64}, {113, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cols);
        EXPECT_EQ(GeoidGridPad(c.cols), c.pad);
    }
}

TEST_F(GeoidGrid, InterpolatesAndHonoursTheEdges) {
    // 16 columns: 4*ColCount is a multiple of 64, so rows carry a full 64 bytes of padding.
    std::string path = Write(GridBytes(GridShape{}));
    struct Case {
        const char *what;
        double lat, lon;
        GeoidGridError error;
        double expected;
    } cases[] = {
        {"inside a cell", 59.3, 6.1, GeoidGridError::kNone, Plane(59.3, 6.1)},
        {"on a node", 59.5, 6.25, GeoidGridError::kNone, Plane(59.5, 6.25)},
        {"on a row, between columns", 60.0, 7.1, GeoidGridError::kNone, Plane(60.0, 7.1)},
        {"on a column, between rows", 58.7, 5.5, GeoidGridError::kNone, Plane(58.7, 5.5)},
        {"north edge", 61.0, 6.3, GeoidGridError::kNone, Plane(61.0, 6.3)},
        {"north-west corner", 61.0, 5.0, GeoidGridError::kNone, Plane(61.0, 5.0)},
        {"east edge on a row", 59.0, 8.75, GeoidGridError::kNone, Plane(59.0, 8.75)},
        {"east edge between rows", 59.2, 8.75, GeoidGridError::kNone, Plane(59.2, 8.75)},
        {"just inside the south edge", 58.01, 6.0, GeoidGridError::kNone, Plane(58.01, 6.0)},
        // The south edge asks for the row below the last one.
        {"south edge", 58.0, 6.0, GeoidGridError::kEndOfFile, 0},
        {"0.01 north of the box", 61.01, 6.0, GeoidGridError::kOutside, 0},
        {"0.01 east of the box", 60.0, 8.76, GeoidGridError::kOutside, 0},
        {"0.01 west of the box", 60.0, 4.99, GeoidGridError::kOutside, 0},
        {"not a number", NAN, 6.0, GeoidGridError::kOutside, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float value = -1.0f;
        GeoidGridHeader h;
        EXPECT_EQ(GeoidGridFileHeight(path.c_str(), c.lat, c.lon, &value, &h), c.error);
        if (c.error == GeoidGridError::kNone) {
            EXPECT_NEAR(value, c.expected, 2e-5);
        }
        if (c.error == GeoidGridError::kOutside) {
            EXPECT_EQ(h.latMin, 58.0);
            EXPECT_EQ(h.lonMax, 8.75);
        }
    }
}

TEST_F(GeoidGrid, NodeValueIsTheNodesFloat) {
    // Values that a float does not hold exactly: the node gives the stored float.
    std::string path = Write(GridBytes(GridShape{}, [](double lat, double lon) { return lat / 3.0 + lon / 7.0; }));
    float value = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.5, 6.25, &value, nullptr), GeoidGridError::kNone);
    EXPECT_EQ(value, static_cast<float>(59.5 / 3.0 + 6.25 / 7.0));
}

TEST_F(GeoidGrid, ColumnPastTheEastEdgeCountsAs9999) {
    // LonMax not on a whole multiple of DLon from LonMin: the last cell has no
    // east column, and the missing value enters with its weight.
    GridShape g;
    g.lonMax = 8.8; // still 16 columns (5.0 .. 8.75)
    std::string path = Write(GridBytes(g));
    float value = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 60.0, 8.775, &value, nullptr), GeoidGridError::kNone);
    const double w = std::fmod(8.775, 0.25) / 0.25;
    const double node = static_cast<float>(Plane(60.0, 8.75));
    EXPECT_NEAR(value, node + (9999.0 - node) * w, 1e-3);
}

TEST_F(GeoidGrid, DamagedFilesFailWithTheirReason) {
    std::string good = GridBytes(GridShape{});
    auto withHeader = [&](int index, double v) {
        std::string b = good;
        std::memcpy(&b[4 + 8 * index], &v, 8);
        return b;
    };
    struct Case {
        const char *what;
        std::string bytes;
        GeoidGridError error;
    } cases[] = {
        {"empty file", "", GeoidGridError::kHeader},
        {"header cut short", good.substr(0, 63), GeoidGridError::kHeader},
        {"zero row spacing", withHeader(4, 0.0), GeoidGridError::kHeader},
        {"negative column spacing", withHeader(5, -0.25), GeoidGridError::kHeader},
        {"not-a-number bound", withHeader(1, NAN), GeoidGridError::kHeader},
        {"box turned inside out", withHeader(1, 50.0), GeoidGridError::kHeader},
        {"tiny spacing, absurd row count", withHeader(4, 1e-300), GeoidGridError::kHeader},
        {"header only", good.substr(0, 64), GeoidGridError::kEndOfFile},
        {"last needed row cut short", good.substr(0, 64 + 128 * 4 + 40), GeoidGridError::kEndOfFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Write(c.bytes);
        float value = 0;
        // 59.3 needs rows 3 and 4 (0-based) of the seven.
        EXPECT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &value, nullptr), c.error);
    }
    float value = 0;
    EXPECT_EQ(GeoidGridFileHeight((tmp / "missing.bin").c_str(), 59.3, 6.1, &value, nullptr), GeoidGridError::kOpen);
    EXPECT_EQ(GeoidGridFileHeight(tmp.path().c_str(), 59.3, 6.1, &value, nullptr), GeoidGridError::kOpen);
    EXPECT_EQ(GeoidGridErrorText(GeoidGridError::kOpen, "/x/g.bin"), "Error opening file /x/g.bin");
}

// Rewrites the grid in place with every value raised by 1.5 m (same size,
// same file) and gives it the modification time stamp + shift.
void RaiseGrid(const std::string &path, std::filesystem::file_time_type stamp,
               std::filesystem::file_time_type::duration shift) {
    WriteFile(path, GridBytes(GridShape{}, [](double lat, double lon) { return Plane(lat, lon) + 1.5; }));
    std::filesystem::last_write_time(path, stamp + shift);
}

TEST_F(GeoidGrid, ChangedFileIsReadAgain) {
    std::string path = Write(GridBytes(GridShape{}));
    float before = 0, after = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &before, nullptr), GeoidGridError::kNone);
    // Same size, same name, other values; the time stamp is moved explicitly
    // so the change does not depend on the file system's clock resolution.
    RaiseGrid(path, std::filesystem::last_write_time(path), std::chrono::seconds(2));
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &after, nullptr), GeoidGridError::kNone);
    EXPECT_NEAR(after - before, 1.5, 1e-4);
    // A file replaced by a truncated one is refused, not served from memory.
    WriteFile(path, GridBytes(GridShape{}).substr(0, 64));
    EXPECT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &after, nullptr), GeoidGridError::kEndOfFile);
    std::filesystem::remove(path);
    EXPECT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &after, nullptr), GeoidGridError::kOpen);
}

} // namespace

namespace {

TEST_F(GeoidGrid, TrustedFileIsRecheckedAfterTheInterval) {
    SetGeoidGridRecheckInterval(std::chrono::milliseconds(150));
    std::string path = Write(GridBytes(GridShape{}));
    float before = 0, value = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &before, nullptr), GeoidGridError::kNone);
    RaiseGrid(path, std::filesystem::last_write_time(path), std::chrono::seconds(2));
    // Within the interval the checked copy is used without looking at the file.
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &value, nullptr), GeoidGridError::kNone);
    EXPECT_EQ(value, before);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &value, nullptr), GeoidGridError::kNone);
    EXPECT_NEAR(value - before, 1.5, 1e-4);
}

TEST_F(GeoidGrid, DefaultIntervalSeesAChangeWithinMilliseconds) {
    SetGeoidGridRecheckInterval(kGeoidGridRecheckDefault);
    std::string path = Write(GridBytes(GridShape{}));
    float before = 0, after = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &before, nullptr), GeoidGridError::kNone);
    RaiseGrid(path, std::filesystem::last_write_time(path), std::chrono::seconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &after, nullptr), GeoidGridError::kNone);
    EXPECT_NEAR(after - before, 1.5, 1e-4);
}

TEST_F(GeoidGrid, RewriteWithinTheTimeStampOfTheReadIsSeen) {
    // File systems with coarse time stamps give a file rewritten in place
    // right after it was read the same modification time: size, time and
    // inode all match the copy in memory. A file modified that recently is
    // read again at its next check instead of being trusted.
    std::string path = Write(GridBytes(GridShape{}));
    const auto stamp = std::filesystem::last_write_time(path);
    float before = 0, after = 0;
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &before, nullptr), GeoidGridError::kNone);
    RaiseGrid(path, stamp, {});
    ASSERT_EQ(GeoidGridFileHeight(path.c_str(), 59.3, 6.1, &after, nullptr), GeoidGridError::kNone);
    EXPECT_NEAR(after - before, 1.5, 1e-4);
}

} // namespace
