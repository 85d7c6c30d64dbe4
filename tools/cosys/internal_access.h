// What cosys needs that the public header kv9cosys.h does not offer: the
// only place where the program reaches inside the library. Each function
// names the capability a host would need as well.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kv9cosys.h"
// Installing EPSG systems without the dialog: the CRS list with its filters,
// the analysis and the install behind CoSysCrsInstallFromProjDlg, which has
// no exported form.
#include "install/crs_install.h"

// A sub-entity of cosys.ini by its Id (there is no record API for datums,
// vertical datums and projections). False when there is none.
bool ReadDatumById(const std::string &id, ZEL_DATUM &d);
bool ReadVerDatumById(const std::string &id, ZEL_VERDATUM &d);
bool ReadProjectionById(const std::string &id, ZEL_PROJECTION &p);

// The horizontal datum list on its own: hosts reach it only through
// "Datum..." of the systems list. The dialog's result (1 Close, 0 otherwise);
// owned by the host's dialog, or by none.
int ShowDatumListDlg(KV9_DIALOG *owner);

// The entries of trans.ini (section Transformation or HeightTransformation):
// there is no enumeration of transformations. fn gets each entry read into
// a record, or null and the reason when the entry cannot be read. False
// when there is no trans.ini.
bool ForEachTransformation(bool height, const std::function<void(const char *name, ZEL_TRANS *t, const char *why)> &fn);

// The plane type of a transformation as "code name" ("2 Helmert"), whether
// it is reversible (1) and its trans.ini value: the record's type and its
// stored form are not reachable through accessors.
std::string TransTypeText(const ZEL_TRANS *t);
int TransReversible(const ZEL_TRANS *t);
std::string TransIniValue(const ZEL_TRANS *t, bool height);

// What an estimation (boTransCalculateTransParams) left in the record: the
// parameters of the estimated type as named (Helmert A0 A1 B0 B1, affine A0
// A1 A2 B0 B1 B2), the number of common points, the mean error of a
// coordinate and the residual of every common point. The plane object's
// estimation state and the record's lists have no accessors.
struct EstimateResidual {
    std::string id;
    double x, y;   // the source point transformed
    double dE, dN; // against the target point
};
struct EstimateOutcome {
    std::vector<std::pair<const char *, double>> params;
    int commonPoints = 0;
    double meanError = 0;
    bool redundant = false; // false: 99999.0, the points fix the parameters exactly
    std::vector<EstimateResidual> residuals;
};
EstimateOutcome TransEstimateOutcome(const ZEL_TRANS *t);
