/*
 * Gives the command-line program access to library internals through plain functions. The lookups
 * by Id share one template that clears the record, opens the catalogue, reads the entry and closes
 * the catalogue again. A walk over trans.ini hands each entry, or the reason it cannot be read, to
 * a callback. Other functions turn a filled transformation record into strings, numbers and a
 * plain result struct.
 */
#include "internal_access.h"

#include <cstring>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/framework.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "transform/plane.h"
#include "transform/plane_estimate.h"
#include "transform/trans.h"

namespace {

template <class Record, class Reader> bool ReadById(const std::string &id, Record &r, Reader read) {
    r = Record{};
    CopyField(r.Id, id.c_str());
    // The file is closed whether or not the read succeeds; an empty Id skips the read and gives
    // false with a cleared record.
    IniFile *ini = OpenCatalogueForRead();
    const bool ok = !id.empty() && read(&r, ini);
    IniClose(ini);
    return ok;
}

} // namespace

int ShowDatumListDlg(KV9_DIALOG *owner) { return DatumListDlg(HostOwner(owner, true)) == 1 ? 1 : 0; }

bool ReadDatumById(const std::string &id, ZEL_DATUM &d) {
    return ReadById(id, d, [](ZEL_DATUM *r, IniFile *ini) { return ReadDatum(r, ini, 0) != 0; });
}

bool ReadVerDatumById(const std::string &id, ZEL_VERDATUM &d) {
    return ReadById(id, d, [](ZEL_VERDATUM *r, IniFile *ini) { return ReadVerDatum(r, ini, 0) != 0; });
}

bool ReadProjectionById(const std::string &id, ZEL_PROJECTION &p) {
    return ReadById(id, p, [](ZEL_PROJECTION *r, IniFile *ini) { return ReadProjection(r, ini) != 0; });
}

bool ForEachTransformation(bool height,
                           const std::function<void(const char *name, ZEL_TRANS *t, const char *why)> &fn) {
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return false;
    // One record is reused for each entry and closed after the loop, so fn must copy what it wants
    // to keep.
    ZEL_TRANS *t = pTransCreate();
    IniSetSection(ini, height ? "HeightTransformation" : "Transformation");
    // Only the name is used from the walk; ReadTrans fetches the entry itself, so value can be
    // short.
    char name[kTransNameSize], value[8];
    for (size_t i = 0; IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i) {
        vTransSetId(t, name);
        if (ReadTrans(t, ini, height))
            fn(name, t, nullptr);
        else
            fn(name, nullptr, sTransGetLastError());
    }
    vTransClose(t);
    IniClose(ini);
    return true;
}

std::string TransTypeText(const ZEL_TRANS *t) {
    const int type = TransType(t);
    const char *name = TransTypeName(type);
    return std::to_string(type) + (*name ? std::string(" ") + name : std::string(" (unknown type)"));
}

int TransReversible(const ZEL_TRANS *t) { return UxGetReversible(t->Plane); }

std::string TransIniValue(const ZEL_TRANS *t, bool height) { return TransValue(t, height); }

EstimateOutcome TransEstimateOutcome(const ZEL_TRANS *t) {
    EstimateOutcome o;
    const UxTransform *ux = t->Plane;
    // A transformation that is neither Helmert nor affine leaves params empty.
    if (const HelmertParams *h = UxGetHelmert(ux))
        o.params = {{"A0", h->A0}, {"A1", h->A1}, {"B0", h->B0}, {"B1", h->B1}};
    else if (const AffineParams *a = UxGetAffine(ux))
        o.params = {{"A0", a->A0}, {"A1", a->A1}, {"A2", a->A2}, {"B0", a->B0}, {"B1", a->B1}, {"B2", a->B2}};
    o.commonPoints = ux->UsedCount;
    o.meanError = ux->MeanError;
    // Without redundancy meanError holds the marker kNoRedundancy and not an error: two common
    // points give four equations for the four Helmert parameters, with nothing left to average.
    o.redundant = ux->MeanError != kNoRedundancy;
    for (const TransResidual &r : t->Residuals->items) o.residuals.push_back({r.Id, r.x, r.y, r.dE, r.dN});
    return o;
}
