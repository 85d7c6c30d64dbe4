// PROJ transformations, types 105 (horizontal) and 106 (heights): PROJ picks
// and runs the operation between the EPSG codes of the record's systems.
// The objects live in the record's Proj block from the first point until
// ReleaseProjTrans (declared with the other engine hooks in engine.h).
#pragma once

#include <string>

#include "kv9cosys.h"

// "EPSG:<horizontal>" for each side, with "+<vertical>" appended on both
// sides when both vertical codes exist (type 106: the horizontal system is
// HorCoSysId on both sides and the vertical systems are FromCoSys/ToCoSys).
// 0 with "Proj: To or from system is missing EPSG code" in the last error
// when neither the horizontal nor the vertical pair is complete.
int BuildProjCrsStrings(ZEL_TRANS *t, std::string *source, std::string *target);

// Context with the ProjData folders, the operation between the two CRSs and
// its easting-first normalisation, stored in t->Proj. 0 with the reason in the
// last error; objects made before a failure stay until ReleaseProjTrans. A
// type-106 operation that PROJ could only build as a ballpark (heights
// unchanged, because a grid is not installed) is refused.
int CreateProjTrans(ZEL_TRANS *t, const std::string &source, const std::string &target);

// Sets the record up once: 1 when ready (*created = 1 when the objects were
// made in this call); 0 at once when t->SetupFailed; on a failed set-up shows
// "Could not set up PROJ, error msg:\n<last error>", sets SetupFailed, 0.
int SetUpProj(ZEL_TRANS *t, int *created);

// Message of a refused ballpark height operation (source and target CRS).
inline constexpr const char *kProjBallparkHeightMessage =
    "Proj: no height transformation between %s and %s is available (PROJ offers only a ballpark operation "
    "that leaves heights unchanged; a grid it needs is not installed)";
