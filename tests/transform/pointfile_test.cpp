// Point-file readers: the text object file in both forms and the KFI file,
// what they deliver, and the malformed files they must survive.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "point_files.h"
#include "test_support.h"
#include "transform/pointfile.h"

namespace {

using Points = std::vector<std::tuple<std::string, double, double>>;

// Feeds file contents built in memory to ParseTextPoints and ParseKfiPoints, and real files to
// ReadPointFile. Tables pair each content with the expected verdict, points and system name;
// Delivered reduces the parsed points to tuples so that a whole list is compared at once, in order
// and exactly. The last test then covers what reading from disk adds: points appended to a shared
// list, a system name in the caller's buffer, and both left alone when a file is refused or names
// no system.
Points Delivered(const PointFileContent &c) {
    Points out;
    for (const TransPoint &p : c.Points) out.emplace_back(p.Id, p.x, p.y);
    return out;
}

// The header and the unnamed point layer of a current-form file around the
// given object lines.
std::string Current(const std::string &objects, const std::string &layerHeader = "_EXTENT 0 0 10 10\n"
                                                                                  "_FIELDNAMES S_OBJID;HEIGHT;\n") {
    // The layer header comes before the "[+P_]" objects, as it names the fields in which the
    // identifier is looked up. A case can replace that header to try a missing extent or another
    // field order.
    return "[ZELFILE_ASCII]\n_VERSION 2\nCOSYS EUR89 32\n[P_]\n" + layerHeader + "[+P_]\n" + objects + "[END]\n";
}

// One text file and what must come of it. The points are also compared when ok is false, so a
// refused file has to deliver none.
struct TextCase {
    const char *name;
    std::string text;
    bool ok;
    Points points;
    const char *system; // null: none delivered
};

// The table is built once, on the first call, because its texts are put together at run time by
// Current.
const std::vector<TextCase> &TextCases() {
    // Several rows turn on how field values are joined and cut. "12\;3" keeps its semicolon as
    // part of the identifier, the values "12" and "34;7;" join to "1234;7;" and give 1234, and a
    // 30-character identifier keeps its first 23. A record is complete when a line with at least
    // two numbers follows "/XYZ", so the lone 5 is passed over and 7 8 is taken. In the older form
    // the points of the layer "[Named]" are left out, just as named layers are in the current
    // form.
    static const std::vector<TextCase> cases = {
        {"two points", Current(":P 1\n_FIELDVALUES A;1;\n/XYZ\n10 20 5\n:P 2\n_FIELDVALUES B;2;\n/XYZ\n30 40\n"), true,
         {{"A", 10, 20}, {"B", 30, 40}}, "EUR89 32"},
        {"every kind of line end",
         "[ZELFILE_ASCII]\rCOSYS S\r\n[P_]\n\r_EXTENT 0 0 1 1\n_FIELDNAMES S_OBJID;\r[+P_]\r\n:P 1\n\r_FIELDVALUES "
         "A;\r/XYZ\r\n1 2\n[END]",
         true, {{"A", 1, 2}}, "S"},
        {"escaped semicolon", Current(":P 1\n_FIELDVALUES 12\\;3;7\n/XYZ\n1 2 3\n"), true, {{"12;3", 1, 2}},
         "EUR89 32"},
        {"values over two lines", Current(":P 1\n_FIELDVALUES 12\n_FIELDVALUES2 34;7;\n/XYZ\n1 2\n"), true,
         {{"1234", 1, 2}}, "EUR89 32"},
        {"identifier in the second field",
         Current(":P 1\n_FIELDVALUES 5;K7;\n/XYZ\n1 2\n", "_EXTENT 0 0 1 1\n_FIELDNAMES HEIGHT;S_OBJID;\n"), true,
         {{"K7", 1, 2}}, "EUR89 32"},
        {"a point without identifier is skipped", Current(":P 1\n_FIELDVALUES ;7;\n/XYZ\n1 2\n:P 2\n/XYZ\n3 4\n"), true,
         {}, "EUR89 32"},
        {"layer header without extent: no points",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n1 2\n", "_FIELDNAMES S_OBJID;\n"), true, {}, "EUR89 32"},
        {"extent with three numbers: no points",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n1 2\n", "_EXTENT 0 0 1\n_FIELDNAMES S_OBJID;\n"), true, {}, "EUR89 32"},
        {"a single number does not finish the record",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n5\n_rot 90\n/XYZ\n\n7 8\n"), true, {{"A", 7, 8}}, "EUR89 32"},
        {"a new record abandons an unfinished one",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n:P 2\n_FIELDVALUES B;\n/XYZ\n3 4\n"), true, {{"B", 3, 4}}, "EUR89 32"},
        {"records of other kinds are skipped",
         Current(":L 1\n_FIELDVALUES L;\n/POINTS\n1 2\n/XYZ\n1 2\n:P 2\n_FIELDVALUES B;\n/XYZ\n3 4\n"), true,
         {{"B", 3, 4}}, "EUR89 32"},
        {"a named point layer is not read",
         "[ZELFILE_ASCII]\n[P_Fixpoints]\n_EXTENT 0 0 1 1\n_FIELDNAMES S_OBJID;\n[+P_Fixpoints]\n:P 1\n"
         "_FIELDVALUES F;\n/XYZ\n1 2\n[END]\n",
         true, {}, nullptr},
        {"objects found before the layer headers",
         "[ZELFILE_ASCII]\n[+P_]\n:P 1\n_FIELDVALUES A;\n/XYZ\n1 2\n[L_]\n_EXTENT 0 0 1 1\n[P_]\n_EXTENT 0 0 1 1\n"
         "_FIELDNAMES S_OBJID;\n[END]\n",
         true, {{"A", 1, 2}}, nullptr},
        {"the next bracket line ends the objects",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n1 2\n[+L_]\n:P 2\n_FIELDVALUES B;\n/XYZ\n3 4\n"), true, {{"A", 1, 2}},
         "EUR89 32"},
        {"a record cut off by the end of the layer",
         Current(":P 1\n_FIELDVALUES A;\n/XYZ\n1 2\n:P 2\n_FIELDVALUES B;\n/XYZ\n"), true, {{"A", 1, 2}}, "EUR89 32"},
        {"coordinates that are not finite", Current(":P 1\n_FIELDVALUES A;\n/XYZ\ninf 2\n"), true, {}, "EUR89 32"},
        {"identifier of 30 characters keeps 23",
         Current(":P 1\n_FIELDVALUES 123456789012345678901234567890;\n/XYZ\n1 2\n"), true,
         {{"12345678901234567890123", 1, 2}}, "EUR89 32"},
        {"empty COSYS names no system", "[ZELFILE_ASCII]\nCOSYS \n[END]\n", true, {}, nullptr},
        {"lower-case end line", "[ZELFILE_ASCII]\nCOSYS X\n[end]\n", true, {}, "X"},
        {"without end line", "[ZELFILE_ASCII]\nCOSYS X\n[P_]\n_EXTENT 0 0 1 1\n", false, {}, nullptr},
        {"end line followed by more than 100 bytes",
         "[ZELFILE_ASCII]\nCOSYS X\n[END]\n" + std::string(120, ' '), false, {}, nullptr},
        {"another first line", "[ZELFILE]\n[END]\n", false, {}, nullptr},
        {"empty file", "", false, {}, nullptr},
        {"older form",
         "[HEAD]\nVERSION 1\nCOSYS \"NGO3 I\"\nEXTENT 0 0 1 1\n[LAYER_ATTRIBUTES]\nS_OBJID C\n[]\n:P 1\nS_OBJID 7\n"
         "rot 45\nlbl Seven\n100.5 -200.25 3\n:L 2\n1 2\n3 4\n:P 3\nHEIGHT 4\nS_OBJID 9\n-1 -2\n[Named]\n:P 4\n"
         "S_OBJID 10\n5 6\n",
         true, {{"7", 100.5, -200.25}, {"9", -1, -2}}, "NGO3 I"},
    };
    return cases;
}

TEST(PointFileText, Cases) {
    for (const TextCase &c : TextCases()) {
        SCOPED_TRACE(c.name);
        PointFileContent content;
        EXPECT_EQ(ParseTextPoints(c.text, content), c.ok);
        EXPECT_EQ(Delivered(content), c.points);
        // HasSystem must be false for a refused file even if its COSYS line was read before the
        // fault, as in the rows without a proper end line.
        EXPECT_EQ(content.HasSystem, c.system != nullptr);
        // The guard is needed because comparing a std::string with a null pointer is undefined.
        if (c.system) {
            EXPECT_EQ(content.System, c.system);
        }
    }
}

TEST(PointFileText, LinesOfAnyLength) {
    // Both long lines stand between the start of the record and its coordinates. A reader with a
    // fixed line buffer would split them and could take a remainder for a line of its own.
    std::string longLabel(50000, 'x');
    // The identifier A comes first in the values, so the 20000 digits belong to the second field
    // and must not disturb it. The GUID line is of a kind the other cases do not have and has to
    // be passed over.
    std::string text = Current(":P 1\n_label " + longLabel + "\n_FIELDVALUES A;" + std::string(20000, '9') +
                               ";\nGUID {abc}\n/XYZ\n1 2\n");
    PointFileContent content;
    ASSERT_TRUE(ParseTextPoints(text, content));
    EXPECT_EQ(Delivered(content), (Points{{"A", 1, 2}}));
}

// Like TextCase but for KFI bytes, with one difference: a null system here means that the name is
// not checked at all.
struct KfiCase {
    const char *name;
    std::string bytes;
    bool ok;
    Points points;
    const char *system;
};

TEST(PointFileKfi, Cases) {
    // The larger number is the northing and is stored first, which matches the default first axis
    // of 2.1 in KfiBytes.
    std::vector<KfiRecord> two = {{kKfiPoint, "P1", 6650000.5, 590000.25}, {kKfiPoint, "P2", 6651000, 591000}};
    // The whole part of the first axis, without its sign, decides the order: 2.1 means north first
    // and the pair is swapped, while 1.1 and -1.2 mean east first and it is kept. A record needs
    // the identifier bit and both coordinate bits, so 0x5 and 0x9 are dropped, but further bits do
    // no harm, as 0x1F shows. The header count is an upper limit only: 5000000 still gives the two
    // records present, 1 gives one and -7 none. Cutting 10 bytes leaves 54 of the last 64, and
    // that record is dropped although its coordinates end at byte 48.
    const KfiCase cases[] = {
        {"north stored first (axis 2)", KfiBytes(two), true, {{"P1", 590000.25, 6650000.5}, {"P2", 591000, 6651000}},
         "EUREF89"},
        {"east stored first (axis 1)", KfiBytes(two, "NGO", 1.1f), true,
         {{"P1", 6650000.5, 590000.25}, {"P2", 6651000, 591000}}, "NGO"},
        {"negative first axis counts by its magnitude", KfiBytes(two, "NGO", -1.2f), true,
         {{"P1", 6650000.5, 590000.25}, {"P2", 6651000, 591000}}, "NGO"},
        {"older tag", KfiBytes(two, "S", 2.1f, "QRD 1.00"), true,
         {{"P1", 590000.25, 6650000.5}, {"P2", 591000, 6651000}}, "S"},
        {"no identifier bit or no coordinates",
         KfiBytes({{0xC, "A", 1, 2}, {0x1 | 0x4, "B", 1, 2}, {0x1 | 0x8, "C", 1, 2}, {0x1F, "D", 1, 2}}), true,
         {{"D", 2, 1}}, "EUREF89"},
        {"code page 865 texts", KfiBytes({{kKfiPoint, "\x9b\x86\x92 ", 1, 2}}, "\x9d" "st"), true,
         {{"\xF8\xE5\xC6", 2, 1}}, "\xD8st"},
        {"blank system name", KfiBytes(two, ""), true, {{"P1", 590000.25, 6650000.5}, {"P2", 591000, 6651000}}, ""},
        {"wrong tag", KfiBytes(two, "S", 2.1f, "KFI V1.0"), false, {}, nullptr},
        {"tag in lower case", KfiBytes(two, "S", 2.1f, "kfi v2.0"), false, {}, nullptr},
        {"shorter than a header", KfiBytes(two).substr(0, 63), false, {}, nullptr},
        {"header only", KfiBytes({}), true, {}, "EUREF89"},
        {"count of millions in a small file", KfiBytes(two, "S", 2.1f, "KFI V2.0", 5000000), true,
         {{"P1", 590000.25, 6650000.5}, {"P2", 591000, 6651000}}, "S"},
        {"negative count", KfiBytes(two, "S", 2.1f, "KFI V2.0", -7), true, {}, "S"},
        {"count below the records present", KfiBytes(two, "S", 2.1f, "KFI V2.0", 1), true,
         {{"P1", 590000.25, 6650000.5}}, "S"},
        {"truncated last record", KfiBytes(two).substr(0, 64 * 3 - 10), true, {{"P1", 590000.25, 6650000.5}},
         "EUREF89"},
        {"coordinates that are not finite", KfiBytes({{kKfiPoint, "N", std::nan(""), 1}, {kKfiPoint, "M", 1, 2}}),
         true, {{"M", 2, 1}}, "EUREF89"},
    };
    for (const KfiCase &c : cases) {
        SCOPED_TRACE(c.name);
        PointFileContent content;
        EXPECT_EQ(ParseKfiPoints(c.bytes, content), c.ok);
        EXPECT_EQ(Delivered(content), c.points);
        // A blank system name is still compared, as an empty string; just the null rows skip this.
        if (c.system) {
            EXPECT_EQ(content.System, c.system);
        }
    }
}

// One list and one name buffer are carried through all the reads, so each step also checks what
// the earlier ones left behind.
TEST(PointFileRead, AppendsAndNamesTheSystem) {
    TempDir dir;
    // With the default first axis the pair (10, 20) is north then east, so the point arrives with
    // x = 20. The extension in capitals is accepted too.
    WriteFile(dir / "a.KFI", KfiBytes({{kKfiPoint, "K1", 10, 20}}, "NGO1948"));
    WriteFile(dir / "b.zel", ZelText("EUR89 32", {{"Z1", 1, 2}, {"Z2", 3, 4}}));
    WriteFile(dir / "nosys.zel", ZelText("", {{"Z3", 5, 6}}));
    // The first line is right but the end line is missing, so the file is refused for being
    // incomplete and not for its kind.
    WriteFile(dir / "bad.zel", "[ZELFILE_ASCII]\n");
    TransPointList list;
    // The starting text would show whether a call wrote to the buffer; the first file is expected
    // to replace it.
    char system[21] = "unchanged";
    ASSERT_EQ(ReadPointFile((dir / "a.KFI").c_str(), system, sizeof system, &list), 1);
    EXPECT_STREQ(system, "NGO1948");
    // The return value is 1 for success and not a count, as this file holds two points.
    ASSERT_EQ(ReadPointFile((dir / "b.zel").c_str(), system, sizeof system, &list), 1);
    EXPECT_STREQ(system, "EUR89 32");
    ASSERT_EQ(ReadPointFile((dir / "nosys.zel").c_str(), system, sizeof system, &list), 1);
    EXPECT_STREQ(system, "EUR89 32") << "a file without COSYS leaves the system";
    // One point from the KFI file, two from the second file and one from the third, in the order
    // of reading.
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_STREQ(list.items[0].Id, "K1");
    EXPECT_EQ(list.items[0].x, 20);
    EXPECT_STREQ(list.items[3].Id, "Z3");
    // ZelText writes a height of 10 for each point, yet z is expected to be 0: the heights in a
    // point file are not delivered.
    EXPECT_EQ(list.items[3].z, 0);

    // An incomplete file, a missing one and a folder all return 0, and the list must still hold
    // its four points afterwards.
    EXPECT_EQ(ReadPointFile((dir / "bad.zel").c_str(), system, sizeof system, &list), 0);
    EXPECT_EQ(ReadPointFile((dir / "missing.kfi").c_str(), system, sizeof system, &list), 0);
    EXPECT_EQ(ReadPointFile(dir.path().c_str(), system, sizeof system, &list), 0) << "a folder";
    EXPECT_EQ(list.items.size(), 4u);

    // A KFI file read as text (wrong extension) is not of the form.
    WriteFile(dir / "kfi.zel", KfiBytes({{kKfiPoint, "K1", 10, 20}}));
    // The same kind of bytes was read without trouble under a KFI extension, so here it is the
    // extension that selects the text reader, which then refuses the first line.
    EXPECT_EQ(ReadPointFile((dir / "kfi.zel").c_str(), system, sizeof system, &list), 0);
}

} // namespace
