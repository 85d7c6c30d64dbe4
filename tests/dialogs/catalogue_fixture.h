// Catalogue dialog stories run on a real cosys.ini: the delivered one copied
// into a temporary Sys folder, with an empty Data folder beside it. After
// every story the Sys folder must be byte for byte as it was.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kv9cosys.h"
#include "platform/ini.h"
#include "test_support.h"

// Records read through the catalogue API, closed when they go.
template <typename T, void (*Close)(T *)> struct Closer {
    void operator()(T *p) const { Close(p); }
};
using CoSysPtr = std::unique_ptr<ZEL_COSYS, Closer<ZEL_COSYS, CoSysClose>>;
using VerPtr = std::unique_ptr<ZEL_COSYS_VER, Closer<ZEL_COSYS_VER, CoSysVerClose>>;
using GeoidePtr = std::unique_ptr<ZEL_GEOIDE, Closer<ZEL_GEOIDE, CoSysGeoideClose>>;
using RefSysPtr = std::unique_ptr<ZEL_REFSYS, Closer<ZEL_REFSYS, CoSysRefSysClose>>;

// A record read through the catalogue API by its Id, or null.
template <typename Ptr, typename T = typename Ptr::element_type>
Ptr ReadEntry(T *(*create)(), void (*setId)(T *, const char *), int (*read)(T *), const char *id) {
    Ptr p(create());
    setId(p.get(), id);
    if (!read(p.get())) p.reset();
    return p;
}
inline CoSysPtr ReadCoSys(const char *id) { return ReadEntry<CoSysPtr>(CoSysCreate, vCoSysSetID, CoSysRead, id); }
inline VerPtr ReadVer(const char *id) { return ReadEntry<VerPtr>(CoSysVerCreate, vCoSysVerSetID, CoSysVerRead, id); }
inline GeoidePtr ReadGeoide(const char *id) {
    return ReadEntry<GeoidePtr>(CoSysGeoideCreate, vCoSysGeoideSetID, CoSysGeoideRead, id);
}
inline RefSysPtr ReadRefSys(const char *id) {
    return ReadEntry<RefSysPtr>(CoSysRefSysCreate, vCoSysRefSysSetID, CoSysRefSysRead, id);
}

class CatalogueStory : public ::testing::Test {
protected:
    void SetUp() override {
        sys_ = tmp_.MakeDir("sys");
        data_ = tmp_.MakeDir("data");
        WriteFile(sys_ + "/cosys.ini", ReadFile(DeliveredSysFolder() + "/cosys.ini"));
        sysText_ = ReadFile(sys_ + "/cosys.ini");
        UseData(data_);
    }
    void TearDown() override { EXPECT_EQ(ReadFile(sys_ + "/cosys.ini"), sysText_) << "the Sys cosys.ini changed"; }

    // Another Data folder (for example one that cannot be made).
    void UseData(const std::string &folder) {
        CoSysSetPaths(sys_.c_str(), folder.c_str());
        IniDropCache();
    }
    // A Data folder that cannot exist: its parent is a regular file.
    std::string UnwritableData() {
        WriteFile(tmp_ / "plain", "not a folder\n");
        return tmp_ / "plain/data";
    }
    std::string DataFile() const { return data_ + "/cosys.ini"; }
    bool HasDataFile() const { return !ReadFile(DataFile()).empty(); }
    // The raw value of an entry of the Data file, or "<none>".
    std::string DataEntry(const char *section, const char *id) const {
        char value[4096];
        return IniGet(DataFile().c_str(), section, id, "<none>", value, sizeof value) ? value : "<none>";
    }

    TempDir tmp_;
    std::string sys_, data_, sysText_;
};
