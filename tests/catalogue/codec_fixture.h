// A small Sys/Data catalogue pair for the codec and catalogue API tests, with
// every message box recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "test_support.h"

// Sections of a miniature catalogue; tests append or replace entries.
inline const char *kMiniCatalogue = R"([Projection]
1=Name:"Transverse Mercator"
11=Name:"Krovak"

[Datum]
NGO1948=Name:"NGO 1948"  EPSG:6273 AMajor:6377492.0176 ACompr:299.1528 Standard:1
EUREF89=Name:"EUREF89"  EPSG:6258 AMajor:6378137 ACompr:298.257222101 Standard:1

[CoordSystem]
NGO III=Name:"NGO 1948 axis III" Datum:NGO1948 Projection:1 RefLongitude:10.722916667 RefLatitude:58 ShiftE:0 ShiftN:0 Scale:1 SheetSystem:NGO Standard:1 DefaultGeoideH:0 EPSG:27393 NationalId:3 UserCoordSystem:DEFAULT
EUR89 33=Name:"EUREF89 UTM zone 33" Datum:EUREF89 Projection:1 RefLongitude:15 RefLatitude:0 ShiftE:500000 ShiftN:0 Scale:0.9996 SheetSystem:NUTM Standard:1 DefaultGeoideH:0 EPSG:25833 NationalId:23 UserCoordSystem:DEFAULT
NTM10=Name:"EUREF89 NTM zone 10" Datum:EUREF89 Projection:1 RefLongitude:10.5 RefLatitude:58 ShiftE:100000 ShiftN:1000000 Scale:1 SheetSystem:NTM25 Standard:0 DefaultGeoideH:39.5 EPSG:0 NationalId: UserCoordSystem:ENH_DEG

[VerDatum]
NN1954=Name:"Norwegian Normal Null 1954"  EPSG:5174 Standard:1
NN2000=Name:"Norwegian Normal Null 2000"  EPSG:1096 Standard:1

[Geoidemodel]
None=Name:"No geoid model" DefaultGeoideH:0.000 GeoideCalcType:0 DllFileName:"" GeoideFilename:""
HREF2018B=Name:"HREF 2018B" DefaultGeoideH:40.000 GeoideCalcType:1 DllFileName:"SktTrans.dll" GeoideFilename:"HREF2018B.bin"

[CoordSystemVer]
NN1954=Name:"NN1954 height" EPSG:5776 NationalId:N54 VerDatum:NN1954 Standard:1 GeoideHCalcMethod:0
NN2000=Name:"NN2000 height" EPSG:5941 NationalId:N2000 VerDatum:NN2000 Standard:1

[Referansesystem]
NGO1948/NN1954=Datum:NGO1948  VerDatum:NN1954  Geoidemodel:None
EUREF89/NN2000=Datum:EUREF89  VerDatum:NN2000  Geoidemodel:HREF2018B

[UserCoordSystem]
ENH_DEG=MatXIndex:0 MatYIndex:1 Angle:1
)";

class CatalogueTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string sys = dir.MakeDir("Sys");
    std::string data = dir.MakeDir("Data");
    ScriptedUi ui;
    ScopedUi scope{ui};

    void SetUp() override {
        IniDropCache();
        ResetCatalogueApiState();
        WriteSys(kMiniCatalogue);
    }
    void TearDown() override {
        CoSysSetPaths("", "");
        ResetCatalogueApiState();
    }

    void WriteSys(const std::string &text) {
        WriteFile(sys + "/cosys.ini", text);
        CoSysSetPaths(sys.c_str(), data.c_str());
    }
    std::string SysPath() const { return sys + "/cosys.ini"; }
    std::string DataPath() const { return data + "/cosys.ini"; }
    // Texts of the message boxes shown so far, one a line; then forgets them.
    std::string TakeMessages() {
        std::string t = ui.Texts();
        ui.messages.clear();
        return t;
    }
};

// Owns a record from ...Create or a loader for the life of a scope.
template <typename T, void (*Close)(T *)> struct Owned {
    T *p;
    explicit Owned(T *record) : p(record) {}
    ~Owned() {
        if (p) Close(p);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T *operator->() const { return p; }
    T *get() const { return p; }
};
using OwnedCoSys = Owned<ZEL_COSYS, CoSysClose>;
using OwnedCoSysVer = Owned<ZEL_COSYS_VER, CoSysVerClose>;
using OwnedGeoide = Owned<ZEL_GEOIDE, CoSysGeoideClose>;
using OwnedRefSys = Owned<ZEL_REFSYS, CoSysRefSysClose>;
