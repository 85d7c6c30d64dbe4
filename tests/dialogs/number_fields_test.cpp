// Number fields of the edit dialogs: a field that holds no number, or one
// outside what the field means, stops Save with a message that names the
// field and the rule, the focus goes to that field and nothing is written.
// A field nobody touched is written back exactly as it was read.
#include <cmath>
#include <cstring>

#include "catalogue_fixture.h"
#include "dialog_story.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/number_field.h"
#include "platform/text.h"
#include "test_support.h"
#include "trans_edit_fixture.h"

namespace {

bool Focused(const DlgView &v, int control) {
    return (Kv9DlgControlState(v.handle(), control) & KV9_STATE_FOCUSED) != 0;
}

struct BadField {
    int control;
    const char *typed;
    const char *message; // what the box must say (field and rule)
};

using NumberFields = CatalogueStory;

// What a surveyor types reads the same whatever the process locale: a
// decimal point or comma, a sign, an exponent; anything else is no number.
TEST(NumberText, ReadsAlikeInEveryLocale) {
    struct Case {
        const char *text;
        bool number;
        double value;
    } const cases[] = {
        {"3.25", true, 3.25}, {" 3,25 ", true, 3.25}, {"+7", true, 7.0},    {"-1e2", true, -100.0},
        {"1e-400", true, 0.0}, {"1.0.2", false, 0},    {"4O", false, 0},     {"+-5", false, 0},
        {"", false, 0},        {"1e400", false, 0},    {"0x10", false, 0},   {"nan", false, 0},
    };
    auto check = [&](const char *locale) {
        for (const Case &c : cases) {
            double v = -1.0;
            EXPECT_EQ(ParseNumberText(c.text, &v), c.number) << c.text << " in " << locale;
            if (c.number) {
                EXPECT_EQ(v, c.value) << c.text << " in " << locale;
            }
        }
    };
    check("the C locale");
    DecimalCommaLocale comma;
    if (comma.active()) check("a decimal-comma locale");
}

TEST_F(NumberFields, NewSystemWithABadNumberIsRefusedAndNotWritten) {
    const BadField cases[] = {
        {1017, "abc", "Scale (ppm) must be a number greater than -1000000"},
        {1017, "-1000000", "Scale (ppm) must be a number greater than -1000000"},
        {1013, "95", "Ref latitude (gra) must be a latitude from -90 to 90 degrees."},
        {1012, "-180.5", "Ref longitude (gra) must be a longitude from -180 to 180 degrees."},
        {1014, "1.0.2", "East must be a number."},
        {1015, "", "North must be a number."},
        {1010, "4O", "EPSG code must be a whole number."},
        {1010, "25832.5", "EPSG code must be a whole number."},
    };
    for (const BadField &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.control));
        CoSysPtr cs = ReadCoSys("NGO I");
        CopyField(cs->Id, "__NEW");
        cs->Standard = 0;
        DialogStory story;
        story.Expect(103)
            .Type(1006, "MINE")
            .Type(c.control, c.typed)
            .Focus(1007)
            .Click(1)
            .Answer(c.message)
            .Inspect([&](const DlgView &v) { EXPECT_TRUE(Focused(v, c.control)); })
            .Click(2)
            .ExpectEnd(0);
        EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 0);
        EXPECT_TRUE(story.Done());
        EXPECT_FALSE(ReadCoSys("MINE"));
        EXPECT_FALSE(HasDataFile());
    }
}

TEST_F(NumberFields, DatumAxesAndGeoidHeightAreChecked) {
    const BadField datum[] = {
        {1008, "abc", "Semi-major axis (a) must be a number greater than 0."},
        {1008, "0", "Semi-major axis (a) must be a number greater than 0."},
        {1009, "-1", "Ellipicity (1/f) must be a number not below 0 (0 for a sphere)."},
    };
    for (const BadField &c : datum) {
        SCOPED_TRACE(c.typed);
        ZEL_DATUM d{};
        CopyField(d.Id, "__NEW");
        d.AMajor = 6378137;
        d.ACompr = 298.257222101;
        DialogStory story;
        story.Expect(120).Type(1006, "MINE").Type(c.control, c.typed).Click(1).Answer(c.message)
            .Inspect([&](const DlgView &v) { EXPECT_TRUE(Focused(v, c.control)); })
            .Click(2).ExpectEnd(0);
        EXPECT_EQ(DatumEditDlg(nullptr, &d, true), 0);
        EXPECT_TRUE(story.Done());
        EXPECT_EQ(DataEntry("Datum", "MINE"), "<none>");
    }

    // A sphere (1/f 0) is a datum.
    ZEL_DATUM sphere{};
    CopyField(sphere.Id, "__NEW");
    DialogStory ok;
    ok.Expect(120).Type(1006, "SPHERE").Type(1008, "6371000").Type(1009, "0").Click(1).ExpectEnd(1);
    EXPECT_EQ(DatumEditDlg(nullptr, &sphere, true), 1);
    EXPECT_TRUE(ok.Done());
    EXPECT_EQ(sphere.AMajor, 6371000);
    EXPECT_NE(DataEntry("Datum", "SPHERE"), "<none>");

    GeoidePtr g = ReadGeoide("HREF2018B");
    ASSERT_TRUE(g);
    const std::string before = DataEntry("Geoidemodel", g->Id);
    DialogStory geoid;
    geoid.Expect(132).Type(1008, "4O").Click(1).Answer("Default height must be a number.")
        .Inspect([](const DlgView &v) { EXPECT_TRUE(Focused(v, 1008)); })
        .Click(2).ExpectEnd(0);
    EXPECT_EQ(GeoideEditDlg(nullptr, g.get()), 0);
    EXPECT_TRUE(geoid.Done());
    EXPECT_EQ(DataEntry("Geoidemodel", g->Id), before);
}

// Values with more decimals than their fields show survive a Save that
// changes only the name.
TEST_F(NumberFields, UntouchedFieldsKeepEveryDecimal) {
    CoSysPtr cs = ReadCoSys("NGO I");
    cs->Standard = 0;
    cs->Scale = 1.0000004123456789;
    cs->RefLongitude = 0.1057017123456789012;
    cs->ShiftE = 12.345678;
    DialogStory story;
    story.Expect(103).ExpectText(1017, "0.412346").Type(1007, "renamed").Click(1).ExpectEnd(1);
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 1);
    EXPECT_TRUE(story.Done());
    CoSysPtr saved = ReadCoSys("NGO I");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Name, "renamed");
    EXPECT_NEAR(saved->Scale, 1.0000004123456789, 1e-15);
    EXPECT_NEAR(saved->RefLongitude, 0.1057017123456789012, 1e-15);
    EXPECT_NEAR(saved->ShiftE, 12.345678, 1e-9);
}

using NumberTransFields = TransEditStory;

TEST_F(NumberTransFields, HelmertAndSevenParametersMustBeNumbers) {
    TransPtr t = Read("EUR32-NGO3 Oslo");
    ASSERT_TRUE(t);
    HelmertParams before{};
    ASSERT_TRUE(GetHelmertParams(t.get(), &before, 0));
    DialogStory story;
    story.Expect(111).Type(1043, "1.0.2").Click(1).Answer("B0 must be a number.")
        .Inspect([](const DlgView &v) { EXPECT_TRUE(Focused(v, 1043)); })
        .Click(2).ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
    HelmertParams after{};
    ASSERT_TRUE(GetHelmertParams(t.get(), &after, 0));
    EXPECT_EQ(after.B0, before.B0);

    // Untouched parameters keep all their decimals through a Save.
    HelmertParams fine = before;
    fine.A1 = 0.99999987654321012345;
    SetHelmertParams(t.get(), &fine, 0);
    DialogStory keep;
    keep.Expect(111).Type(1038, "described").Click(1).ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(keep.Done());
    ASSERT_TRUE(GetHelmertParams(t.get(), &after, 0));
    EXPECT_EQ(after.A1, fine.A1);
}

} // namespace
