// Exported field accessors of the catalogue records, and the interactive mean
// height.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/api.h"
#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "catalogue/sosi.h"
#include "geodesy/constants.h"
#include "geodesy/mean_height.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/coded_dialog.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// A value of -9999 or less means "no mean height".
constexpr double kMeanZLimit = -9999.0;

// Taking the field as an array reference lets the compiler deduce N, so the limit given to
// CopyBounded is the size of that very field; a plain char pointer does not compile here.
template <size_t N> void SetText(char (&field)[N], const char *text) { CopyBounded(field, text, N); }

// The vertical datum named by a vertical system, read from the catalogue.
bool ReadVerDatumOf(const ZEL_COSYS_VER *v, ZEL_VERDATUM *d) {
    // Cleared before the null check, so a caller that gets false for a null system holds a zeroed
    // record rather than stack contents.
    std::memset(d, 0, sizeof *d);
    if (!v) return false;
    CopyField(d->Id, v->VerDatum); // the first 20 characters name the entry
    // The catalogue is opened and closed again on each call. IniClose stands after the guarded
    // read, so a read that yields 0 still reaches it.
    IniFile *ini = OpenCatalogueForRead();
    int ok = Guard<int>(0, [&] { return ReadVerDatum(d, ini, 0); });
    IniClose(ini);
    return ok != 0;
}

} // namespace

// Exactly 1 counts as an answer; every other result of boInputDouble becomes false.
bool InputDouble(const char *label, double *value, int decimals) { return boInputDouble(label, value, decimals) == 1; }

// ---------------------------------------------------------------------------
// Horizontal systems
// ---------------------------------------------------------------------------

extern "C" KV9_API const char *sCoSysGetID(const ZEL_COSYS *cs) { return cs ? cs->Id : ""; }
// Replaces the Id text alone. EPSG and NationalId keep their values, while the lookups by Id in
// iCoSysGetEPSG and iCoSysGetSosiSystem go by the new text from then on.
extern "C" KV9_API void vCoSysSetID(ZEL_COSYS *cs, const char *id) {
    if (cs) SetText(cs->Id, id);
}
// The pointer leads into the record itself, so it must not outlive the record, and a later
// vCoSysSetName changes the text behind it.
extern "C" KV9_API const char *sCoSysGetName(const ZEL_COSYS *cs) { return cs ? cs->Name : ""; }
extern "C" KV9_API void vCoSysSetName(ZEL_COSYS *cs, const char *name) {
    if (cs) SetText(cs->Name, name);
}
extern "C" KV9_API const char *sCoSysGetDatumID(const ZEL_COSYS *cs) { return cs ? cs->Datum.Id : ""; }
// Does not look the datum up: its Name, AMajor, ACompr and EPSG stay as they were, so a caller
// switching to another datum has to set those separately.
extern "C" KV9_API void vCoSysSetDatumID(ZEL_COSYS *cs, const char *id) {
    if (cs) SetText(cs->Datum.Id, id);
}
extern "C" KV9_API const char *sCoSysGetDatumName(const ZEL_COSYS *cs) { return cs ? cs->Datum.Name : ""; }
extern "C" KV9_API void vCoSysSetDatumName(ZEL_COSYS *cs, const char *name) {
    if (cs) SetText(cs->Datum.Name, name);
}
extern "C" KV9_API double dCoSysGetDatumAMajor(const ZEL_COSYS *cs) { return cs ? cs->Datum.AMajor : 0.0; }
extern "C" KV9_API void vCoSysSetDatumAMajor(ZEL_COSYS *cs, double aMajor) {
    if (cs) cs->Datum.AMajor = aMajor;
}
extern "C" KV9_API double dCoSysGetDatumACompr(const ZEL_COSYS *cs) { return cs ? cs->Datum.ACompr : 0.0; }
extern "C" KV9_API void vCoSysSetDatumACompr(ZEL_COSYS *cs, double aCompr) {
    if (cs) cs->Datum.ACompr = aCompr;
}
extern "C" KV9_API int iCoSysGetDatumEPSG(const ZEL_COSYS *cs) { return cs ? cs->Datum.EPSG : 0; }
extern "C" KV9_API const char *sCoSysGetProjectionID(const ZEL_COSYS *cs) { return cs ? cs->Projection.Id : ""; }
extern "C" KV9_API const char *sCoSysGetProjectionName(const ZEL_COSYS *cs) {
    return cs ? cs->Projection.Name : "";
}
extern "C" KV9_API void vCoSysSetProjectionName(ZEL_COSYS *cs, const char *name) {
    if (cs) SetText(cs->Projection.Name, name);
}
extern "C" KV9_API double dCoSysGetRefLongitude(const ZEL_COSYS *cs) { return cs ? cs->RefLongitude : 0.0; }
// The angle is stored as given, without conversion, so a caller holding degrees converts first.
extern "C" KV9_API void vCoSysSetRefLongitude(ZEL_COSYS *cs, double radians) {
    if (cs) cs->RefLongitude = radians;
}
extern "C" KV9_API double dCoSysGetRefLatitude(const ZEL_COSYS *cs) { return cs ? cs->RefLatitude : 0.0; }
extern "C" KV9_API void vCoSysSetRefLatitude(ZEL_COSYS *cs, double radians) {
    if (cs) cs->RefLatitude = radians;
}
extern "C" KV9_API double dCoSysGetScale(const ZEL_COSYS *cs) { return cs ? cs->Scale : 0.0; }
extern "C" KV9_API void vCoSysSetScale(ZEL_COSYS *cs, double scale) {
    if (cs) cs->Scale = scale;
}
// vCoSysGetShiftXYZ lives with the projections (src/geodesy/projections.cpp).
extern "C" KV9_API void vCoSysSetShiftXYZ(ZEL_COSYS *cs, double east, double north) {
    if (!cs) return;
    cs->ShiftE = east;
    cs->ShiftN = north;
}
extern "C" KV9_API double dCoSysGetDefaultGeoideH(const ZEL_COSYS *cs) { return cs ? cs->DefaultGeoideH : 0.0; }
extern "C" KV9_API void vCoSysSetDefaultGeoideH(ZEL_COSYS *cs, double height) {
    if (cs) cs->DefaultGeoideH = height;
}

// MeanZ and MeanZValid have to agree, so both are set here. For example, -9998.5 is stored with
// the flag at 1; -9999 is stored too, but with the flag at 0. NaN fails the comparison and also
// gives 0.
extern "C" KV9_API void vCoSysSetMeanZ(ZEL_COSYS *cs, double meanZ) {
    if (!cs) return;
    cs->MeanZ = meanZ;
    cs->MeanZValid = meanZ > kMeanZLimit ? 1 : 0;
}

// Without a stored mean height the user is asked until a number is given;
// cancelling asks again (the headless backend accepts the proposed 0).
extern "C" KV9_API double dCoSysGetMeanZ(ZEL_COSYS *cs) { return cs ? geodesy::MeanHeightOrAsk(cs) : 0.0; }

// A positive code in the record wins. Zero or a negative one sends the search to the SOSI table by
// Id, and 0 comes back when that has no row either, so the result can change with the Id.
extern "C" KV9_API int iCoSysGetEPSG(const ZEL_COSYS *cs) {
    if (!cs) return 0;
    if (cs->EPSG > 0) return cs->EPSG;
    const SosiRow *row = SosiRowById(cs->Id);
    return row ? row->epsg : 0;
}

// 0 stands both for a null system and for an Id without a row in the table.
extern "C" KV9_API int iCoSysGetSosiSystem(const ZEL_COSYS *cs) {
    const SosiRow *row = cs ? SosiRowById(cs->Id) : nullptr;
    return row ? row->sosi : 0;
}

// The reverse of iCoSysGetSosiSystem, from code to Id. The text comes straight from the table row,
// without a scratch copy.
extern "C" KV9_API const char *sCoSysGetSosiSystem(int sosiCode) {
    const SosiRow *row = SosiRowByCode(sosiCode);
    return row ? row->id : "";
}

// The record's own text goes first; failing that, the SOSI code found through the Id is written
// out in decimal. A code of 0, meaning no row, gives an empty text rather than "0".
extern "C" KV9_API const char *sCoSysGetNationalId(const ZEL_COSYS *cs) {
    if (!cs) return "";
    if (cs->NationalId[0]) return cs->NationalId;
    int code = iCoSysGetSosiSystem(cs);
    if (code <= 0) return "";
    // The std::string made here is gone once the statement ends, so its text goes through
    // ScratchString before a pointer to it can be returned.
    return Guard<const char *>("", [&] { return ScratchString(std::to_string(code).c_str()); });
}

// DllName counts only while Engaged is set; a name left in a record that is not engaged is
// reported as empty.
extern "C" KV9_API const char *sCoSysGetSktDllName(const ZEL_COSYS *cs) {
    return cs && cs->Skt.Engaged ? cs->Skt.DllName : "";
}
extern "C" KV9_API const char *sCoSysGetSktGeoideFileName(const ZEL_COSYS *cs) {
    return cs && cs->Skt.Engaged ? cs->Skt.GeoideFilename : "";
}

// ---------------------------------------------------------------------------
// Vertical systems
// ---------------------------------------------------------------------------

extern "C" KV9_API const char *sCoSysVerGetID(const ZEL_COSYS_VER *v) { return v ? v->Id : ""; }
extern "C" KV9_API void vCoSysVerSetID(ZEL_COSYS_VER *v, const char *id) {
    if (v) SetText(v->Id, id);
}
extern "C" KV9_API const char *sCoSysVerGetName(const ZEL_COSYS_VER *v) { return v ? v->Name : ""; }
extern "C" KV9_API const char *sCoSysVerGetNationalId(const ZEL_COSYS_VER *v) { return v ? v->NationalId : ""; }
extern "C" KV9_API const char *sCoSysVerGetDatumID(const ZEL_COSYS_VER *v) { return v ? v->VerDatum : ""; }
// Negative codes are reported as 0. Unlike iCoSysGetEPSG there is no fallback to the SOSI table.
extern "C" KV9_API int iCoSysVerGetEPSG(const ZEL_COSYS_VER *v) { return v && v->EPSG > 0 ? v->EPSG : 0; }

// The record holds just the datum's key, so the name costs a catalogue read on each call. A null
// system and a failed read both end in an empty text.
extern "C" KV9_API const char *sCoSysVerGetDatumName(const ZEL_COSYS_VER *v) {
    ZEL_VERDATUM d;
    if (!ReadVerDatumOf(v, &d)) return "";
    // d lives on this function's stack, so returning d.Name directly would leave the caller with a
    // dangling pointer.
    return Guard<const char *>("", [&]() -> const char * {
        return ScratchString(d.Name);
    });
}

// 0 can mean a null system, a failed read or a datum stored with code 0.
extern "C" KV9_API int iCoSysVerGetDatumEPSG(const ZEL_COSYS_VER *v) {
    ZEL_VERDATUM d;
    return ReadVerDatumOf(v, &d) ? d.EPSG : 0;
}

// ---------------------------------------------------------------------------
// Geoid models
// ---------------------------------------------------------------------------

extern "C" KV9_API const char *sCoSysGeoideGetID(const ZEL_GEOIDE *g) { return g ? g->Id : ""; }
extern "C" KV9_API void vCoSysGeoideSetID(ZEL_GEOIDE *g, const char *id) {
    if (g) SetText(g->Id, id);
}
extern "C" KV9_API const char *sCoSysGeoideGetName(const ZEL_GEOIDE *g) { return g ? g->Name : ""; }
// Returned whether or not Skt.Engaged is set, unlike sCoSysGetSktGeoideFileName for horizontal
// systems.
extern "C" KV9_API const char *sCoSysGeoideGetFileName(const ZEL_GEOIDE *g) {
    return g ? g->Skt.GeoideFilename : "";
}
// Leaves Skt.Engaged and GeoideCalcType alone, so setting a file name does not by itself change
// what sCoSysGeoideGetSktDllName reports.
extern "C" KV9_API void vCoSysGeoideSetFileName(ZEL_GEOIDE *g, const char *fileName) {
    if (g) SetText(g->Skt.GeoideFilename, fileName);
}
extern "C" KV9_API double dCoSysGeoideGetDefaultHeight(const ZEL_GEOIDE *g) { return g ? g->DefaultGeoideH : 0.0; }
extern "C" KV9_API void vCoSysGeoideSetDefaultHeight(ZEL_GEOIDE *g, double height) {
    if (g) g->DefaultGeoideH = height;
}
extern "C" KV9_API int iCoSysGeoideGetType(const ZEL_GEOIDE *g) { return g ? g->GeoideCalcType : 0; }
// Three things must hold before the name is given: a record, the type kGeoidModelSkt and an
// engaged Skt part. Otherwise the text is empty, even if DllName is filled.
extern "C" KV9_API const char *sCoSysGeoideGetSktDllName(const ZEL_GEOIDE *g) {
    return g && g->GeoideCalcType == geodesy::kGeoidModelSkt && g->Skt.Engaged ? g->Skt.DllName : "";
}

// ---------------------------------------------------------------------------
// Reference systems
// ---------------------------------------------------------------------------

extern "C" KV9_API const char *sCoSysRefSysGetID(const ZEL_REFSYS *r) { return r ? r->Id : ""; }
extern "C" KV9_API void vCoSysRefSysSetID(ZEL_REFSYS *r, const char *id) {
    if (r) SetText(r->Id, id);
}
extern "C" KV9_API const char *sCoSysRefSysGetDatumID(const ZEL_REFSYS *r) { return r ? r->Datum.Id : ""; }
// VerDatum is a whole record here, with its own Id, whereas in ZEL_COSYS_VER the field of that
// name is the key text itself; no catalogue read is needed.
extern "C" KV9_API const char *sCoSysRefSysGetVerDatumID(const ZEL_REFSYS *r) { return r ? r->VerDatum.Id : ""; }
extern "C" KV9_API const char *sCoSysRefSysGetGeoideID(const ZEL_REFSYS *r) { return r ? r->Geoidemodel.Id : ""; }
