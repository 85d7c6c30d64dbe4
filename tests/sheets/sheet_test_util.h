// Shared helpers of the sheet tests.
#pragma once

#include <cstdlib>
#include <ostream>
#include <string>

#include "catalogue/records.h"
#include "kv9cosys.h"
#include "platform/text.h"
#include "sheets/sheets.h"

// A horizontal system record with a sheet system, released on destruction.
class SheetCoSys {
public:
    explicit SheetCoSys(const char *sheetSystem, int zone = 0) {
        ResetCoSys(&cs_);
        CopyField(cs_.SheetSystem, sheetSystem);
        cs_.Zone = zone;
    }
    ~SheetCoSys() { ReleaseCoSysObjects(&cs_); }
    SheetCoSys(const SheetCoSys &) = delete;
    SheetCoSys &operator=(const SheetCoSys &) = delete;

    // Gives the record a zeroed, malloc-owned sheet definition to fill.
    ZEL_SHEETSYS &Def() {
        if (!cs_.SheetDef) cs_.SheetDef = static_cast<ZEL_SHEETSYS *>(std::calloc(1, sizeof(ZEL_SHEETSYS)));
        return *cs_.SheetDef;
    }
    ZEL_COSYS *get() { return &cs_; }

    std::string Name(double scale, double e, double n) {
        char name[64] = "unchanged";
        ok_ = boCoSysGetSheetName(&cs_, scale, e, n, name, sizeof name) != 0;
        return name;
    }
    bool last_ok() const { return ok_; }

private:
    ZEL_COSYS cs_{}; // zeroed: ResetCoSys releases what the record owns
    bool ok_ = false;
};

inline std::ostream &operator<<(std::ostream &os, const ZEL_BOX &b) {
    return os << "(" << b.MinX << ", " << b.MinY << ", " << b.MaxX << ", " << b.MaxY << ")";
}

inline bool SameBox(const ZEL_BOX &a, const ZEL_BOX &b) {
    return a.MinX == b.MinX && a.MinY == b.MinY && a.MaxX == b.MaxX && a.MaxY == b.MaxY;
}

inline ZEL_BOX Box(double minX, double minY, double maxX, double maxY) { return ZEL_BOX{minX, minY, maxX, maxY}; }

inline ZEL_BOX EmptyBoxValue() { return Box(99999999.9, 99999999.9, -99999999.9, -99999999.9); }
