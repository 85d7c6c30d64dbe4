// What the catalogue lists do with the files: the first user of an entry in
// file order, deleting from the Data file and telling when that failed, and
// copying delivered entries with the entries they name.
#include <vector>

#include "catalogue_fixture.h"
#include "dialog_story.h"
#include "dialogs/catalogue_dlg.h"

namespace {

using CatalogueUse = CatalogueStory;

TEST_F(CatalogueUse, FirstUserInFileOrder) {
    EXPECT_EQ(FirstSystemWithDatum("ngo1948"), "NGO I");
    EXPECT_EQ(FirstSystemWithDatum("HD72"), "HD72 EOV");
    EXPECT_EQ(FirstSystemWithDatum("NOSUCH"), "");
    EXPECT_EQ(FirstVerSystemWithVerDatum("egm96"), "EGM96");
    EXPECT_EQ(FirstVerSystemWithVerDatum("NN2000"), "NN2000");
    EXPECT_EQ(FirstRefSysWithGeoide("href2018b"), "EUREF89/NN2000");
    EXPECT_EQ(FirstRefSysWithGeoide("EGM96NO"), ""); // vertical systems do not count
}

TEST_F(CatalogueUse, DeleteFromDataAndFailuresAreTold) {
    EXPECT_TRUE(DeleteCatalogueEntry("Datum", "ED50"));
    EXPECT_EQ(DataEntry("Datum", "ED50"), "<none>");
    EXPECT_NE(DataEntry("Datum", "WGS84"), "<none>");
    EXPECT_FALSE(DeleteCatalogueEntry("Datum", "ED50")); // gone already

    UseData(UnwritableData());
    DialogStory story;
    story.Answer("Error copying cosys.ini");
    EXPECT_FALSE(DeleteCatalogueEntry("Datum", "WGS84"));
    EXPECT_TRUE(story.Done());
}

TEST_F(CatalogueUse, StandardCopiesBringTheEntriesTheyName) {
    // The Data file holds a changed S-JTSK datum.
    WriteFile(DataFile(), "[Datum]\nS-JTSK=Name:\"changed\" EPSG:1 AMajor:1 ACompr:1 Standard:0\n");
    IniDropCache();
    EXPECT_TRUE(CopyStandardEntries("CoordSystem", {"S-JTSK Krovak", "NGO II"}, {{"Datum", "Datum"}}));
    EXPECT_NE(DataEntry("CoordSystem", "S-JTSK Krovak"), "<none>");
    EXPECT_NE(DataEntry("CoordSystem", "NGO II"), "<none>");
    EXPECT_NE(DataEntry("Datum", "NGO1948"), "<none>");
    EXPECT_NE(DataEntry("Datum", "S-JTSK").find("Unified Trigonometrical"), std::string::npos);
    EXPECT_EQ(DataEntry("Datum", "ED50"), "<none>");

    EXPECT_TRUE(CopyStandardEntries("Referansesystem", {"EUREF89/NN2000"},
                                    {{"Datum", "Datum"}, {"VerDatum", "VerDatum"}, {"Geoidemodel", "Geoidemodel"}}));
    for (auto [section, id] : {std::pair{"Referansesystem", "EUREF89/NN2000"}, {"Datum", "EUREF89"},
                               {"VerDatum", "NN2000"}, {"Geoidemodel", "HREF2018B"}})
        EXPECT_NE(DataEntry(section, id), "<none>") << section << " " << id;
    EXPECT_EQ(DataEntry("CoordSystemVer", "NN2000"), "<none>");
}

} // namespace
