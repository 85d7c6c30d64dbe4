// Estimation of a transformation record from two point files: pairing by
// identifier, residuals, CalcDate, the report byte for byte, the failures,
// and the non-interactive flow the transformation dialogs call.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/zel_log.h"
#include "point_files.h"
#include "trans_fixture.h"
#include "transform/estimate.h"
#include "transform/plane_estimate.h"

namespace {

// Four points shifted by (100, 200), one point only in each file.
const std::vector<TextPoint> kSource = {{"1", 0, 0}, {"2", 10, 0}, {"X", 55, 55}, {"3", 0, 10}, {"4", 10, 10}};
const std::vector<TextPoint> kTarget = {{"4", 110, 210}, {"3", 100, 210}, {"2", 110, 200}, {"1", 100, 200},
                                        {"Y", 1, 1}};

class EstimateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(Path("from.zel"), ZelText("EN1", kSource));
        WriteFile(Path("to.zel"), ZelText("EN2", kTarget));
        ZelLogClear();
    }
    std::string Path(const std::string &name) const { return folders.dir / name; }
    int Estimate(ZEL_TRANS *t, int type, const std::string &from = "from.zel", const std::string &to = "to.zel",
                 const char *report = "report.txt") {
        std::string r = report ? Path(report) : "";
        return boTransCalculateTransParams(t, type, Path(from).c_str(), Path(to).c_str(), report ? r.c_str() : nullptr);
    }
    TransFolders folders;
};

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    UtcTime(now, &utc);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return buf;
}

TEST_F(EstimateFiles, HelmertFromTwoTextFiles) {
    TransPtr t = NewTrans();
    std::string before = Today();
    ASSERT_EQ(Estimate(t.get(), kUxHelmert), 1) << sTransGetLastError();
    std::string after = Today();
    EXPECT_STREQ(t->FromCoSys, "EN1");
    EXPECT_STREQ(t->ToCoSys, "EN2");
    EXPECT_TRUE(t->CalcDate == before || t->CalcDate == after) << t->CalcDate;
    const HelmertParams *h = UxGetHelmert(t->Plane);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->A0, 100);
    EXPECT_EQ(h->B0, 200);
    EXPECT_EQ(h->A1, 1);
    EXPECT_EQ(h->B1, 0);
    EXPECT_EQ(t->Plane->MeanError, 0);
    EXPECT_EQ(t->CommonFrom->items.size(), 5u);
    EXPECT_EQ(t->CommonTo->items.size(), 5u);
    ASSERT_EQ(t->Residuals->items.size(), 4u);
    EXPECT_STREQ(t->Residuals->items[1].Id, "2");
    EXPECT_EQ(t->Residuals->items[1].x, 110);
    EXPECT_EQ(t->Residuals->items[1].dN, 0);
    EXPECT_EQ(t->Plane->PointsTotal, 4) << "each residual counts as a transformed point";
}

// The report of the four shifted points, as written.
const char *kReport =
    "BEREGNING AV TRANSFORMASJONSPARAMETRE\r\n"
    "Type: HELMERT\r\n"
    "Fra koordinatsystem: EN1\r\n"
    "Til koordinatsystem: EN2\r\n"
    "\r\n"
    "----------------------------------------------\r\n"
    "Koordinatliste i: EN1\r\n"
    "PunktID                      Nord          \xD8st\r\n"
    "\r\n"
    "1                           0.000        0.000\r\n"
    "2                           0.000       10.000\r\n"
    "3                          10.000        0.000\r\n"
    "4                          10.000       10.000\r\n"
    "\r\n"
    "----------------------------------------------\r\n"
    "Koordinatliste i: EN2\r\n"
    "PunktID                      Nord          \xD8st\r\n"
    "\r\n"
    "1                         200.000      100.000\r\n"
    "2                         200.000      110.000\r\n"
    "3                         210.000      100.000\r\n"
    "4                         210.000      110.000\r\n"
    "\r\n"
    "----------------------------------------------------------------\r\n"
    "Transformerte koordinater og restfeil.\r\n"
    "PunktID                      Nord          \xD8st    DiffN    Diff\xD8\r\n"
    "\r\n"
    "1                         200.000      100.000    0.000    0.000\r\n"
    "2                         200.000      110.000    0.000    0.000\r\n"
    "3                         210.000      100.000    0.000    0.000\r\n"
    "4                         210.000      110.000    0.000    0.000\r\n"
    "\r\n"
    "Beregnet middelfeil p\xE5 en koordinatverdi:    0.000\r\n"
    "\r\n"
    "---------------------------------\r\n"
    "Transformasjonsparametre: HELMERT\r\n"
    "A0    :           100.0000\r\n"
    "B0    :           200.0000\r\n"
    "A1    :    1.0000000000000\r\n"
    "B1    :    0.0000000000000\r\n";

TEST_F(EstimateFiles, ReportByteForByte) {
    TransPtr t = NewTrans();
    ASSERT_EQ(Estimate(t.get(), kUxHelmert), 1);
    EXPECT_EQ(ReadFile(Path("report.txt")), kReport);
}

TEST_F(EstimateFiles, TwoCommonPointsReportNoRedundancy) {
    WriteFile(Path("two.zel"), ZelText("EN2", {{"1", 100, 200}, {"4", 110, 210}}));
    TransPtr t = NewTrans();
    ASSERT_EQ(Estimate(t.get(), kUxAffine, "from.zel", "two.zel"), 1);
    std::string report = ReadFile(Path("report.txt"));
    EXPECT_NE(report.find("Type: AFFINE\r\n"), std::string::npos);
    EXPECT_NE(report.find("koordinatverdi: 99999.000\r\n"), std::string::npos);
    EXPECT_NE(report.find("Transformasjonsparametre: AFFINE\r\n"), std::string::npos);
}

TEST_F(EstimateFiles, ResidualsAreSourceToTargetWhateverTheDirection) {
    std::vector<TextPoint> rotated;
    for (const TextPoint &p : kTarget) rotated.push_back({p.id, p.x + 0.01 * p.y, p.y - 0.02 * p.x});
    WriteFile(Path("rot.zel"), ZelText("EN2", rotated));
    TransPtr forward = NewTrans(), inverse = NewTrans();
    vTransSetDirection(inverse.get(), 1);
    ASSERT_EQ(Estimate(forward.get(), kUxAffine, "from.zel", "rot.zel"), 1);
    ASSERT_EQ(Estimate(inverse.get(), kUxAffine, "from.zel", "rot.zel"), 1);
    EXPECT_EQ(iTransGetDirection(inverse.get()), 1) << "the direction is kept";
    ASSERT_EQ(forward->Residuals->items.size(), 4u);
    ASSERT_EQ(inverse->Residuals->items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(inverse->Residuals->items[i].x, forward->Residuals->items[i].x);
        EXPECT_NEAR(forward->Residuals->items[i].dE, 0, 1e-9);
    }
}

TEST_F(EstimateFiles, ASecondRunAddsPointsButReplacesResiduals) {
    TransPtr t = NewTrans();
    ASSERT_EQ(Estimate(t.get(), kUxHelmert), 1);
    ASSERT_EQ(Estimate(t.get(), kUxHelmert), 1);
    EXPECT_EQ(t->CommonFrom->items.size(), 10u);
    EXPECT_EQ(t->Plane->UsedCount, 4);
    EXPECT_EQ(t->Residuals->items.size(), 4u);
    EXPECT_EQ(ReadFile(Path("report.txt")), kReport);
}

TEST_F(EstimateFiles, KfiSourceAndTarget) {
    std::vector<KfiRecord> from, to;
    for (const TextPoint &p : kSource) from.push_back({kKfiPoint, p.id, p.y, p.x});
    for (const TextPoint &p : kTarget) to.push_back({kKfiPoint, p.id, p.x, p.y});
    WriteFile(Path("from.kfi"), KfiBytes(from, "EN1"));
    WriteFile(Path("to.kfi"), KfiBytes(to, "EN2", 1.1f));
    TransPtr t = NewTrans();
    ASSERT_EQ(Estimate(t.get(), kUxHelmert, "from.kfi", "to.kfi"), 1) << sTransGetLastError();
    EXPECT_EQ(ReadFile(Path("report.txt")), kReport);
}

TEST_F(EstimateFiles, Failures) {
    WriteFile(Path("line.zel"), ZelText("EN1", {{"1", 0, 0}, {"2", 10, 0}, {"3", 20, 0}, {"4", 30, 0}}));
    WriteFile(Path("noend.zel"), "[ZELFILE_ASCII]\nCOSYS EN1\n");
    struct Case {
        const char *name, *from, *to;
        int type;
        const char *error;
    } cases[] = {
        {"missing source", "none.zel", "to.zel", kUxHelmert, "cannot read the point file"},
        {"source without end line", "noend.zel", "to.zel", kUxHelmert, "noend.zel"},
        {"missing target", "from.zel", "none.kfi", kUxHelmert, "none.kfi"},
        {"no common point", "from.zel", "from.zel", kUxHelmert, ""},
        {"points on one line, affine", "line.zel", "to.zel", kUxAffine, "one line"},
        {"an unknown type", "from.zel", "to.zel", 4, "type 4"},
    };
    WriteFile(Path("none-common.zel"), ZelText("EN2", {{"Q", 1, 1}}));
    cases[3].to = "none-common.zel";
    cases[3].error = "0 common points";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransPtr t = NewTrans();
        UxSetHelmert(t->Plane, {1, 2, 3, 4});
        EXPECT_EQ(Estimate(t.get(), c.type, c.from, c.to, "failed.txt"), 0);
        EXPECT_NE(std::string(sTransGetLastError()).find(c.error), std::string::npos) << sTransGetLastError();
        EXPECT_EQ(t->Plane->Type, kUxHelmert);
        EXPECT_EQ(t->Plane->Helmert.B1, 4);
        EXPECT_FALSE(FileExists(Path("failed.txt").c_str()));
        EXPECT_TRUE(t->Residuals->items.empty());
    }
    EXPECT_EQ(boTransCalculateTransParams(nullptr, 2, Path("from.zel").c_str(), Path("to.zel").c_str(), nullptr), 0);
}

TEST_F(EstimateFiles, AReportThatCannotBeWrittenIsLoggedOnly) {
    TransPtr t = NewTrans();
    EXPECT_EQ(Estimate(t.get(), kUxHelmert, "from.zel", "to.zel", "no/such/folder/report.txt"), 1);
    EXPECT_EQ(ZelLogTexts(), std::vector<std::string>{"error creating file"});
    ZelLogClear();
    EXPECT_EQ(Estimate(t.get(), kUxHelmert, "from.zel", "to.zel", nullptr), 1) << "no report asked for";
    EXPECT_TRUE(ZelLogTexts().empty());
}

TEST_F(EstimateFiles, TypeSevenIsLeftAsItWas) {
    TransPtr t = NewTrans();
    SevenParams seven{1, 2, 3, 0, 0, 0, 1};
    UxSetSeven(t->Plane, seven);
    ASSERT_EQ(Estimate(t.get(), kUxSeven), 1);
    EXPECT_EQ(t->Plane->Type, kUxSeven);
    EXPECT_EQ(t->Plane->Seven.T3, 3);
    std::string report = ReadFile(Path("report.txt"));
    EXPECT_EQ(report.find("Type:"), std::string::npos) << "no type line for other types";
}

TEST_F(EstimateFiles, FromFilesAsTheDialogsCallIt) {
    std::vector<std::pair<std::string, std::vector<std::string>>> asked;
    std::vector<std::string> answers = {Path("from.zel"), Path("to.zel")};
    std::string shown, shownFolder;
    EstimateDialogs dialogs;
    dialogs.chooseFile = [&](const std::string &title, const std::vector<std::string> &ext) {
        asked.emplace_back(title, ext);
        std::string answer = answers.empty() ? "" : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    };
    dialogs.openReport = [&](const std::string &report, const std::string &folder) {
        shown = report;
        shownFolder = folder;
    };
    TransPtr t = NewTrans();
    ASSERT_EQ(EstimateFromFiles(t.get(), kUxHelmert, dialogs), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "From coordinate system: Enter file with points");
    EXPECT_EQ(asked[0].second, (std::vector<std::string>{"zel", "kfi"}));
    EXPECT_EQ(asked[1].first, "To coordinate system: Enter file with points");
    EXPECT_EQ(asked[1].second, std::vector<std::string>{"zel"});
    EXPECT_EQ(shown, folders.data + "/transreport.txt");
    EXPECT_EQ(shownFolder, folders.data);
    EXPECT_EQ(ReadFile(shown), kReport);

    // A KFI source offers KFI targets; cancelling the second choice ends it.
    WriteFile(Path("from.KFI"), KfiBytes({{kKfiPoint, "1", 0, 0}}, "EN1"));
    asked.clear();
    answers = {Path("from.KFI")};
    shown.clear();
    TransPtr cancelled = NewTrans();
    EXPECT_EQ(EstimateFromFiles(cancelled.get(), kUxHelmert, dialogs), 0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].second, std::vector<std::string>{"kfi"});
    EXPECT_TRUE(shown.empty());
    answers.clear();
    EXPECT_EQ(EstimateFromFiles(cancelled.get(), kUxHelmert, dialogs), 0) << "the first choice cancelled";
}

} // namespace
