// Exported field accessors of the catalogue records. A null record reads as
// "" or 0 and is not written; texts are cut to their field.
#include <cstddef>

#include "catalogue/catalogue.h"
#include "geodesy/constants.h"
#include "geodesy/mean_height.h"
#include "platform/guard.h"
#include "platform/text.h"

namespace {

template <size_t N> void SetText(char (&field)[N], const char *text) { CopyBounded(field, text, N); }

} // namespace

// ---------------------------------------------------------------------------
// Horizontal systems

extern "C" KV9_API const char *sCoSysGetID(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Id : ""; });
}
extern "C" KV9_API void vCoSysSetID(ZEL_COSYS *cs, const char *id) {
    GuardVoid([&] {
        if (cs) SetText(cs->Id, id);
    });
}
extern "C" KV9_API const char *sCoSysGetName(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Name : ""; });
}
extern "C" KV9_API void vCoSysSetName(ZEL_COSYS *cs, const char *name) {
    GuardVoid([&] {
        if (cs) SetText(cs->Name, name);
    });
}
extern "C" KV9_API const char *sCoSysGetDatumID(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Datum.Id : ""; });
}
extern "C" KV9_API void vCoSysSetDatumID(ZEL_COSYS *cs, const char *id) {
    GuardVoid([&] {
        if (cs) SetText(cs->Datum.Id, id);
    });
}
extern "C" KV9_API const char *sCoSysGetDatumName(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Datum.Name : ""; });
}
extern "C" KV9_API void vCoSysSetDatumName(ZEL_COSYS *cs, const char *name) {
    GuardVoid([&] {
        if (cs) SetText(cs->Datum.Name, name);
    });
}
extern "C" KV9_API double dCoSysGetDatumAMajor(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->Datum.AMajor : 0.0; });
}
extern "C" KV9_API void vCoSysSetDatumAMajor(ZEL_COSYS *cs, double aMajor) {
    GuardVoid([&] {
        if (cs) cs->Datum.AMajor = aMajor;
    });
}
extern "C" KV9_API double dCoSysGetDatumACompr(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->Datum.ACompr : 0.0; });
}
extern "C" KV9_API void vCoSysSetDatumACompr(ZEL_COSYS *cs, double aCompr) {
    GuardVoid([&] {
        if (cs) cs->Datum.ACompr = aCompr;
    });
}
extern "C" KV9_API int iCoSysGetDatumEPSG(const ZEL_COSYS *cs) {
    return Guard(0, [&] { return cs ? cs->Datum.EPSG : 0; });
}
extern "C" KV9_API const char *sCoSysGetProjectionID(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Projection.Id : ""; });
}
extern "C" KV9_API const char *sCoSysGetProjectionName(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? cs->Projection.Name : ""; });
}
extern "C" KV9_API void vCoSysSetProjectionName(ZEL_COSYS *cs, const char *name) {
    GuardVoid([&] {
        if (cs) SetText(cs->Projection.Name, name);
    });
}
extern "C" KV9_API double dCoSysGetRefLongitude(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->RefLongitude : 0.0; });
}
extern "C" KV9_API void vCoSysSetRefLongitude(ZEL_COSYS *cs, double radians) {
    GuardVoid([&] {
        if (cs) cs->RefLongitude = radians;
    });
}
extern "C" KV9_API double dCoSysGetRefLatitude(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->RefLatitude : 0.0; });
}
extern "C" KV9_API void vCoSysSetRefLatitude(ZEL_COSYS *cs, double radians) {
    GuardVoid([&] {
        if (cs) cs->RefLatitude = radians;
    });
}
extern "C" KV9_API double dCoSysGetScale(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->Scale : 0.0; });
}
extern "C" KV9_API void vCoSysSetScale(ZEL_COSYS *cs, double scale) {
    GuardVoid([&] {
        if (cs) cs->Scale = scale;
    });
}
// A null system reads as no shift.
extern "C" KV9_API void vCoSysGetShiftXYZ(const ZEL_COSYS *cs, double *e, double *n, double *z) {
    GuardVoid([&] {
        if (e) *e = cs ? cs->ShiftE : 0.0;
        if (n) *n = cs ? cs->ShiftN : 0.0;
        if (z) *z = 0.0;
    });
}
extern "C" KV9_API void vCoSysSetShiftXYZ(ZEL_COSYS *cs, double east, double north) {
    GuardVoid([&] {
        if (!cs) return;
        cs->ShiftE = east;
        cs->ShiftN = north;
    });
}
extern "C" KV9_API double dCoSysGetDefaultGeoideH(const ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? cs->DefaultGeoideH : 0.0; });
}
extern "C" KV9_API void vCoSysSetDefaultGeoideH(ZEL_COSYS *cs, double height) {
    GuardVoid([&] {
        if (cs) cs->DefaultGeoideH = height;
    });
}

extern "C" KV9_API void vCoSysSetMeanZ(ZEL_COSYS *cs, double meanZ) {
    GuardVoid([&] {
        if (cs) SetMeanZ(cs, meanZ);
    });
}

// Without a stored mean height the user is asked until a number is given;
// cancelling asks again (the headless backend accepts the proposed 0).
extern "C" KV9_API double dCoSysGetMeanZ(ZEL_COSYS *cs) {
    return Guard(0.0, [&] { return cs ? geodesy::MeanHeightOrAsk(cs) : 0.0; });
}

extern "C" KV9_API int iCoSysGetEPSG(const ZEL_COSYS *cs) {
    return Guard(0, [&] { return EpsgOf(cs); });
}

extern "C" KV9_API int iCoSysGetSosiSystem(const ZEL_COSYS *cs) {
    return Guard(0, [&] { return SosiCodeOf(cs); });
}

extern "C" KV9_API const char *sCoSysGetSosiSystem(int sosiCode) {
    return Guard<const char *>("", [&] {
        const SosiRow *row = SosiRowByCode(sosiCode);
        return row ? row->id : "";
    });
}

extern "C" KV9_API const char *sCoSysGetNationalId(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs ? NationalIdOf(cs) : ""; });
}

extern "C" KV9_API const char *sCoSysGetSktDllName(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs && cs->Skt.Engaged ? cs->Skt.DllName : ""; });
}
extern "C" KV9_API const char *sCoSysGetSktGeoideFileName(const ZEL_COSYS *cs) {
    return Guard<const char *>("", [&] { return cs && cs->Skt.Engaged ? cs->Skt.GeoideFilename : ""; });
}

// ---------------------------------------------------------------------------
// Vertical systems

extern "C" KV9_API const char *sCoSysVerGetID(const ZEL_COSYS_VER *v) {
    return Guard<const char *>("", [&] { return v ? v->Id : ""; });
}
extern "C" KV9_API void vCoSysVerSetID(ZEL_COSYS_VER *v, const char *id) {
    GuardVoid([&] {
        if (v) SetText(v->Id, id);
    });
}
extern "C" KV9_API const char *sCoSysVerGetName(const ZEL_COSYS_VER *v) {
    return Guard<const char *>("", [&] { return v ? v->Name : ""; });
}
extern "C" KV9_API const char *sCoSysVerGetNationalId(const ZEL_COSYS_VER *v) {
    return Guard<const char *>("", [&] { return v ? v->NationalId : ""; });
}
extern "C" KV9_API const char *sCoSysVerGetDatumID(const ZEL_COSYS_VER *v) {
    return Guard<const char *>("", [&] { return v ? v->VerDatum : ""; });
}
extern "C" KV9_API int iCoSysVerGetEPSG(const ZEL_COSYS_VER *v) {
    return Guard(0, [&] { return EpsgOf(v); });
}

extern "C" KV9_API const char *sCoSysVerGetDatumName(const ZEL_COSYS_VER *v) {
    return Guard<const char *>("", [&]() -> const char * {
        ZEL_VERDATUM d;
        return ReadVerDatumOf(v, &d) ? ScratchString(d.Name) : "";
    });
}

extern "C" KV9_API int iCoSysVerGetDatumEPSG(const ZEL_COSYS_VER *v) {
    return Guard(0, [&] {
        ZEL_VERDATUM d;
        return ReadVerDatumOf(v, &d) ? d.EPSG : 0;
    });
}

// ---------------------------------------------------------------------------
// Geoid models

extern "C" KV9_API const char *sCoSysGeoideGetID(const ZEL_GEOIDE *g) {
    return Guard<const char *>("", [&] { return g ? g->Id : ""; });
}
extern "C" KV9_API void vCoSysGeoideSetID(ZEL_GEOIDE *g, const char *id) {
    GuardVoid([&] {
        if (g) SetText(g->Id, id);
    });
}
extern "C" KV9_API const char *sCoSysGeoideGetName(const ZEL_GEOIDE *g) {
    return Guard<const char *>("", [&] { return g ? g->Name : ""; });
}
extern "C" KV9_API const char *sCoSysGeoideGetFileName(const ZEL_GEOIDE *g) {
    return Guard<const char *>("", [&] { return g ? g->Skt.GeoideFilename : ""; });
}
extern "C" KV9_API void vCoSysGeoideSetFileName(ZEL_GEOIDE *g, const char *fileName) {
    GuardVoid([&] {
        if (g) SetText(g->Skt.GeoideFilename, fileName);
    });
}
extern "C" KV9_API double dCoSysGeoideGetDefaultHeight(const ZEL_GEOIDE *g) {
    return Guard(0.0, [&] { return g ? g->DefaultGeoideH : 0.0; });
}
extern "C" KV9_API void vCoSysGeoideSetDefaultHeight(ZEL_GEOIDE *g, double height) {
    GuardVoid([&] {
        if (g) g->DefaultGeoideH = height;
    });
}
extern "C" KV9_API int iCoSysGeoideGetType(const ZEL_GEOIDE *g) {
    return Guard(0, [&] { return g ? g->GeoideCalcType : 0; });
}
extern "C" KV9_API const char *sCoSysGeoideGetSktDllName(const ZEL_GEOIDE *g) {
    return Guard<const char *>("", [&] {
        return g && g->GeoideCalcType == geodesy::kGeoidModelSkt && g->Skt.Engaged ? g->Skt.DllName : "";
    });
}

// ---------------------------------------------------------------------------
// Reference systems

extern "C" KV9_API const char *sCoSysRefSysGetID(const ZEL_REFSYS *r) {
    return Guard<const char *>("", [&] { return r ? r->Id : ""; });
}
extern "C" KV9_API void vCoSysRefSysSetID(ZEL_REFSYS *r, const char *id) {
    GuardVoid([&] {
        if (r) SetText(r->Id, id);
    });
}
extern "C" KV9_API const char *sCoSysRefSysGetDatumID(const ZEL_REFSYS *r) {
    return Guard<const char *>("", [&] { return r ? r->Datum.Id : ""; });
}
extern "C" KV9_API const char *sCoSysRefSysGetVerDatumID(const ZEL_REFSYS *r) {
    return Guard<const char *>("", [&] { return r ? r->VerDatum.Id : ""; });
}
extern "C" KV9_API const char *sCoSysRefSysGetGeoideID(const ZEL_REFSYS *r) {
    return Guard<const char *>("", [&] { return r ? r->Geoidemodel.Id : ""; });
}
