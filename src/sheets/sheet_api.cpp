// Exported sheet functions: dispatch on the system's SheetSystem text to the
// built-in rules or to the system's file-defined sheet system.
#include <cstddef>

#include "platform/guard.h"
#include "sheets/sheets.h"

extern "C" KV9_API int boCoSysGetLimits(const ZEL_COSYS *cs, ZEL_BOX *box) {
    return Guard<int>(0, [&]() -> int {
        if (!cs || !box) return 0;
        switch (SheetKindOf(cs->SheetSystem)) {
        case SheetKind::Ngo:
            NgoLimits(box);
            return 1;
        case SheetKind::Nutm:
            NutmLimits(box);
            return 1;
        case SheetKind::Kms34:
            Kms34Limits(box);
            return 1;
        case SheetKind::File:
            break;
        }
        return FileSheetSysLimits(cs->SheetDef, box) ? 1 : 0;
    });
}

extern "C" KV9_API int boCoSysGetSheetLimits(const ZEL_COSYS *cs, const char *sheetName, ZEL_BOX *box) {
    return Guard<int>(0, [&]() -> int {
        if (!cs || !sheetName || !box) return 0;
        switch (SheetKindOf(cs->SheetSystem)) {
        case SheetKind::Ngo:
            return NgoSheetLimits(sheetName, box) ? 1 : 0;
        case SheetKind::Nutm:
            return NutmSheetLimits(sheetName, box) ? 1 : 0;
        case SheetKind::Kms34:
            return Kms34SheetLimits(sheetName, box) ? 1 : 0;
        case SheetKind::File:
            break;
        }
        return FileSheetLimits(cs->SheetDef, sheetName, box) ? 1 : 0;
    });
}

extern "C" KV9_API int boCoSysGetSheetName(const ZEL_COSYS *cs, double scale, double easting, double northing,
                                           char *sheetName, int size) {
    return Guard<int>(0, [&]() -> int {
        if (!sheetName || size <= 0) return 0;
        size_t n = static_cast<size_t>(size);
        if (!cs) {
            sheetName[0] = '\0';
            return 0;
        }
        switch (SheetKindOf(cs->SheetSystem)) {
        case SheetKind::Ngo:
            return NgoSheetName(scale, easting, northing, cs->Zone, sheetName, n) ? 1 : 0;
        case SheetKind::Nutm:
            return NutmSheetName(scale, easting, northing, cs->Zone, sheetName, n) ? 1 : 0;
        case SheetKind::Kms34:
            return Kms34SheetName(scale, easting, northing, sheetName, n) ? 1 : 0;
        case SheetKind::File:
            break;
        }
        return FileSheetName(cs->SheetDef, easting, northing, sheetName, n) ? 1 : 0;
    });
}
