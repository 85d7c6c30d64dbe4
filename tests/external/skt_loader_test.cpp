// Loading SKT libraries, their call wrappers, the shared library of the
// catalogue records, the zone and SOSI look-ups and the error reports.
#include <cstring>
#include <filesystem>

#include "platform/folders.h"
#include "transform/skt_trans.h"
#include "external_fixture.h"

namespace {

using SktLoader = External;

using SktLoaderFolders = External; // the fixture forgets the host's library folders

struct LibCloser {
    void operator()(SktLib *lib) const { FreeSktLib(lib); }
};
using LibPtr = std::unique_ptr<SktLib, LibCloser>;

TEST_F(SktLoader, LibrariesLoadByNameWithDllOrSoAndFromTheLibraryFolder) {
    for (const char *name : {"SktTrans_SKT2LAN1_EU89.dll", "sktfault.so" /* wrong case: not found */,
                             "SktFault.dll", "SktFault.so"}) {
        SCOPED_TRACE(name);
        LibPtr lib(LoadSktLib(name, ""));
        if (std::strcmp(name, "sktfault.so") == 0) {
            if (kWindows) continue; // file names there ignore case
            EXPECT_EQ(lib, nullptr);
            continue;
        }
        ASSERT_NE(lib, nullptr);
        EXPECT_NE(lib->InitSkTrans, nullptr);
        EXPECT_NE(lib->GeoTrans, nullptr);
        EXPECT_NE(lib->SosiTrans, nullptr);
        EXPECT_NE(lib->gdec, nullptr);
        EXPECT_NE(lib->FellesPunkt, nullptr);
        EXPECT_NE(lib->EkstrapktOn, nullptr);
        EXPECT_NE(lib->EkstrapktOff, nullptr);
    }
    // A path is taken as it is.
    LibPtr byPath(LoadSktLib((std::string(ModuleFolder()) + "/SktFault.so").c_str(), ""));
    EXPECT_NE(byPath, nullptr);
    EXPECT_EQ(ui.messages.size(), 0u); // a missing module is not reported
    EXPECT_TRUE(FreeSktLib(byPath.release()));
    EXPECT_FALSE(FreeSktLib(nullptr));
}

TEST_F(SktLoader, MissingVitalEntryPointIsReportedOnceUntilAReset) {
    const std::string bad = "Bad dll: SktFault_NoGdec.dll\nThe dll is missing one or several vital functions used for "
                            "transformations.";
    EXPECT_EQ(LoadSktLib("SktFault_NoGdec.dll", ""), nullptr);
    EXPECT_EQ(ui.Texts(), bad);
    EXPECT_EQ(LoadSktLib("SktFault_NoGdec.dll", ""), nullptr);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(SktMessageCount(), 2);
    // The first use of a catalogue record resets the counters.
    int engaged = 0;
    EXPECT_EQ(LoadSktForRef("SktFault_NoGdec.dll", "n40.txt", &engaged), nullptr);
    EXPECT_EQ(engaged, 1);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(SktLoader, CommonPointsFileOfANationalFormulaLibrary) {
    // Without the entry point the load fails (and says so); with it the
    // library's answer decides.
    EXPECT_EQ(LoadSktLib("SktFault_SKT2LAN_NoFelles.so", "common.txt"), nullptr);
    EXPECT_NE(ui.Texts().find("Bad dll: SktFault_SKT2LAN_NoFelles.so"), std::string::npos);
    ResetSktState();
    ui.messages.clear();
    LibPtr noCommon(LoadSktLib("SktFault_SKT2LAN_NoFelles.so", ""));
    EXPECT_NE(noCommon, nullptr);

    std::string common = dir / "common.txt";
    WriteFile(common, "points\n");
    LibPtr real(LoadSktLib("SktTrans_SKT2LAN.so", common.c_str()));
    EXPECT_NE(real, nullptr);
    LibPtr missing(LoadSktLib("SktTrans_SKT2LAN.so", (dir / "none.txt").c_str()));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(ui.Texts(), "CoSys(SkTrans.dll): Feil ved vTransSktFellesPunkt()\nError code: 5 : Feil under \xe5pning, "
                          "eller finner ikke SKTRFNOR.INI");
    // The EUREF-NTM library never loads a common-points file.
    LibPtr euref(LoadSktLib("SktTrans_SKT2LAN1_EU89.so", (dir / "none.txt").c_str()));
    EXPECT_NE(euref, nullptr);
}

TEST_F(SktLoader, WrappersTurnAThrowIntoError9999) {
    LibPtr lib(LoadSktLib("SktFault.so", ""));
    ASSERT_NE(lib, nullptr);
    Script("throw=geo,throw=sosi,throw=gdec,throw=init");
    short error = 0;
    double n = 1, e = 2, h = 3;
    vTransSktGeoTrans(lib.get(), 7, 32, 1, 2, 3, 11, 10, &n, &e, &h, &error);
    EXPECT_EQ(error, 9999);
    error = 0;
    vTransSktSosiTrans(lib.get(), 22, 1, 2, 3, 210, &n, &e, &h, &error);
    EXPECT_EQ(error, 9999);
    error = 0;
    vTransSktGdec(lib.get(), 1, 0.2, &n, &error);
    EXPECT_EQ(error, 9999);
    error = 0;
    vTransSktInitSkTrans(lib.get(), "x", &error);
    EXPECT_EQ(error, 9999);
    // The lock is free again: another call goes through.
    Script("");
    vTransSktGeoTrans(lib.get(), 7, 32, 1, 2, 3, 11, 10, &n, &e, &h, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(n, 732);
    EXPECT_EQ(e, 1110);
}

TEST_F(SktLoader, SharedLibraryIsKeptForTheSameNamesAndReplacedOtherwise) {
    std::string g40 = dir / "n40.txt", g39 = dir / "n39.txt";
    WriteFile(g40, "40.0\n");
    WriteFile(g39, "39.5\n");
    int a = 0, b = 0;
    SktLib *first = LoadSktForRef("SktFault.so", g40.c_str(), &a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadSktForRef("sktfault.SO" /* names compare without case */, g40.c_str(), &b), first);
    EXPECT_EQ(LoadSktForRef(nullptr, nullptr, nullptr), first);
    double n = 0;
    short error = 0;
    vTransSktGdec(first, 1, 0.2, &n, &error);
    EXPECT_EQ(n, 40.0);
    SktLib *second = LoadSktForRef("SktFault.so", g39.c_str(), &b);
    ASSERT_NE(second, nullptr);
    vTransSktGdec(second, 1, 0.2, &n, &error);
    EXPECT_EQ(n, 39.5);

    // A geoid file the library refuses: reported once per first use.
    int c = 0;
    std::string bad = dir / "none.txt";
    EXPECT_EQ(LoadSktForRef("SktFault.so", bad.c_str(), &c), nullptr);
    EXPECT_EQ(LoadSktForRef("SktFault.so", bad.c_str(), &c), nullptr);
    EXPECT_EQ(ui.Texts(), "CoSys(SkTrans.dll): Feil ved CoSys: vTransSktInitSkTrans(): Geoidefil: " + bad +
                              "\nError code: 70 : Feil ved lesing av geoidemodellen.");
    EXPECT_EQ(LoadSktForRef(nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(LoadSktForRef("SktFault.so", g40.c_str(), &c), nullptr);
}

TEST_F(SktLoader, ReportsStopAfterTheFourth) {
    for (int i = 0; i < 6; ++i) ReportSktError("ctx", 19, false);
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_EQ(ui.messages[0].text, "CoSys(SkTrans.dll): Feil ved ctx\nError code: 19 : X eller Y-verdi utenfor omr\xe5"
                                   "de");
    EXPECT_EQ(ui.messages[3].text, ui.messages[0].text + "\nIgnorerer resten av feilmeldingene.");
    // A record's first use starts the count again.
    int engaged = 0;
    LoadSktForRef("", "", &engaged);
    ReportSktError("ctx", 19, false);
    EXPECT_EQ(ui.messages.size(), 5u);
    // The logged form shows nothing.
    ReportSktError("ctx", 19, true);
    EXPECT_EQ(ui.messages.size(), 5u);
}

TEST_F(SktLoader, ErrorTextsAndLookUps) {
    char buf[301];
    struct {
        int code;
        const char *text;
    } texts[] = {
        {1, "Finner ikke korrekt fil-informasjon i SKTRFNOR.INI"},
        {19, "X eller Y-verdi utenfor omr\xe5"
             "de"},
        {35, "Feil i inndata / Feil Frasys eller Tilsys"},
        {270, "Feil ved lesing av geoidemodellen."},
        {71, "Punktet utenfor geoidemodellens dekningsomr\xe5"
             "de. Koordinatene m\xe5 v\xe6re i Euref89."},
        {273, "Ulovlig geoidefil."},
        {65536 + 73, "Ulovlig geoidefil."}, // taken as 16-bit
        {-2, "Annen feil."},
    };
    for (auto &t : texts) EXPECT_STREQ(SktErrorText(t.code, buf, sizeof buf), t.text) << t.code;
    EXPECT_STREQ(SktErrorText(19, buf, 6), "X ell");

    struct {
        const char *id;
        int found;
        short system, zone;
    } zones[] = {{"NGO I", 1, 4, 1},     {"NGO VIII", 1, 4, 8}, {"EUR89 31", 1, 7, 31}, {"EUR89 37", 1, 7, 37},
                 {"UTM33", 1, 3, 33},    {"NTM05", 1, 11, 5},   {"NTM30", 1, 11, 30},    {"NTM5", 0, 0, 0},
                 {"eur89 32", 0, 0, 0},  {"ETRS89 32", 0, 0, 0}, {"NGO IX", 0, 0, 0},    {"EUR89 38", 0, 0, 0}};
    for (auto &z : zones) {
        short system = 0, zone = 0;
        EXPECT_EQ(SktLookupZone(z.id, &system, &zone), z.found) << z.id;
        EXPECT_EQ(system, z.system) << z.id;
        EXPECT_EQ(zone, z.zone) << z.id;
    }
    EXPECT_EQ(iGetSosiSystem("NGO III"), 3);
    EXPECT_EQ(iGetSosiSystem("EUR89 32"), 22);
    EXPECT_EQ(iGetSosiSystem("NTM10"), 210);
    EXPECT_EQ(iGetSosiSystem("EN1"), 0);
}

TEST_F(SktLoader, LibraryListAndDescriptions) {
    EXPECT_STREQ(SktLibDescription("x_skt2lan1_eu89.dll"), "EUREF <-> NTM transformasjoner");
    EXPECT_STREQ(SktLibDescription("SktTrans_SKT2NOR.so"), "Gammel landsformel");
    EXPECT_STREQ(SktLibDescription("SktTrans_skt2lan.dll"), "Landsformel");
    EXPECT_STREQ(SktLibDescription("SktBergen.dll"), "Fylkes/kommuneformel");
    EXPECT_EQ(SktLibsPresent(), 1);
    EXPECT_EQ(GtransPresent(), 1);

    std::string folder = dir.MakeDir("libs");
    for (const char *f : {"SktOne.dll", "sktTWO.SO", "Skt.txt", "Other.dll"}) WriteFile(folder + "/" + f, "");
    std::filesystem::create_directory(folder + "/SktFolder.dll");
    int row = -2;
    bool ok = false;
    auto rows = ListSktLibs(folder.c_str(), "SKTTWO.so", &row, &ok);
    EXPECT_TRUE(ok);
    if (kWindows) { // only DLLs are libraries there
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, "SktOne.dll");
        return;
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "SktOne.dll");
    EXPECT_EQ(rows[1].name, "sktTWO.SO");
    EXPECT_EQ(rows[1].description, "Fylkes/kommuneformel");
    EXPECT_EQ(row, 1);
    ListSktLibs((folder + "/none").c_str(), "", &row, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(row, -1);
}

} // namespace

namespace {

// A library named in a catalogue file loads only from the library folders:
// this library's own and those the host names. A copy of a working
// substitute in another folder stands for a library someone's catalogue
// points at.
TEST_F(SktLoaderFolders, CatalogueNamedLibrariesLoadOnlyFromTheLibraryFolders) {
    const std::string elsewhere = dir.MakeDir("elsewhere");
    const std::string byPath = elsewhere + "/SktElsewhere" + kLibrarySuffix;
    std::filesystem::copy_file(std::string(ModuleFolder()) + "/SktFault" + kLibrarySuffix, byPath);
    const std::string up = std::string(ModuleFolder()) + "/../" +
                           std::filesystem::path(ModuleFolder()).filename().string() + "/../SktFault.so";
    struct {
        const char *what;
        std::string name;
        bool told; // a name with a folder part is refused with a message naming it
    } refused[] = {
        {"a path outside", byPath, true},
        {"a way out of the library folder", up, true},
        {"a bare name only elsewhere", "SktElsewhere.so", false},
        // The system's search path is not a library folder: the C library
        // would load there (and fail the entry points with "Bad dll").
        {"a bare name on the system's search path", kSystemLibrary, false},
    };
    for (auto &r : refused) {
        SCOPED_TRACE(r.what);
        ResetSktState();
        ui.messages.clear();
        LibPtr lib(LoadSktLib(r.name.c_str(), ""));
        EXPECT_EQ(lib, nullptr);
        if (r.told)
            EXPECT_EQ(ui.Texts(), "Library " + r.name +
                                      " not loaded: a library named in a catalogue file is loaded only from the "
                                      "library folders (" +
                                      ModuleFolder() + ")");
        else
            EXPECT_EQ(ui.Texts(), "");
    }
    // Records retry the load at every point: told once until a reset.
    ResetSktState();
    ui.messages.clear();
    EXPECT_EQ(LibPtr(LoadSktLib(byPath.c_str(), "")), nullptr);
    EXPECT_EQ(LibPtr(LoadSktLib(byPath.c_str(), "")), nullptr);
    EXPECT_EQ(ui.messages.size(), 1u);
    // Within the library folder, "." and ".." that stay inside are fine.
    LibPtr inside(LoadSktLib((std::string(ModuleFolder()) + "/./SktFault.so").c_str(), ""));
    EXPECT_NE(inside, nullptr);

    // Once the host names the folder, both forms load from it.
    const char *folders[] = {nullptr, "", elsewhere.c_str()};
    Kv9SetLibraryFolders(folders, 3);
    ui.messages.clear();
    LibPtr bare(LoadSktLib("SktElsewhere.dll", ""));
    EXPECT_NE(bare, nullptr);
    LibPtr path(LoadSktLib(byPath.c_str(), ""));
    EXPECT_NE(path, nullptr);
    EXPECT_EQ(ui.Texts(), "");
    // The library's own folder comes first for a bare name.
    LibPtr own(LoadSktLib("SktFault.so", ""));
    EXPECT_NE(own, nullptr);
    Kv9SetLibraryFolders(nullptr, 0);
    EXPECT_EQ(LibPtr(LoadSktLib(byPath.c_str(), "")), nullptr);
}

// A transformation whose DllFileName points outside fails its points as for
// a missing library, and says which library was refused; the geoid-model
// types copy nothing from there either.
TEST_F(SktLoaderFolders, TransformationsNamingALibraryOutsideFailTheirPoints) {
    const std::string elsewhere = dir.MakeDir("elsewhere");
    const std::string byPath = elsewhere + "/SktFault" + kLibrarySuffix;
    std::filesystem::copy_file(std::string(ModuleFolder()) + "/SktFault" + kLibrarySuffix, byPath);
    for (int kind : {101, 103}) {
        SCOPED_TRACE(kind);
        ResetSktState();
        ui.messages.clear();
        TransPtr t = Skt(kind, "NGO III", "EUR89 32", byPath.c_str());
        Point p;
        EXPECT_EQ(Transform(t.get(), 1, 2, 3, p), 0);
        EXPECT_EQ(t->SetupFailed, 1);
        EXPECT_NE(ui.Texts().find("Library " + byPath + " not loaded"), std::string::npos) << ui.Texts();
    }
}

} // namespace
