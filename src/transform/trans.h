// Transformation records: their life cycle above the engines (create, read,
// save, release), the enumeration of a section into a record, the default
// search and the parameter views.

// The file and its format: trans_file.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kv9cosys.h"
#include "transform/kinds.h"
#include "transform/plane.h"
#include "transform/trans_error.h"
#include "transform/trans_file.h"

struct IniFile;

// Lists of parameter estimation owned by the record.
struct TransPoint {
    char Id[24];
    double x, y, z;
};
struct TransPointList {
    std::vector<TransPoint> items;
};
struct TransResidual {
    char Id[24];
    double x, y, z; // the source point transformed with the estimated parameters
    double dE, dN;  // x - target x, y - target y
};
struct TransResidualList {
    std::vector<TransResidual> items;
};

// The folders of trans.ini; the default user system is loaded again.
void SetTransPaths(const char *sysFolder, const char *dataFolder);
// A new record: a plane transformation with its plane object and empty lists;
// null when memory runs out.
ZEL_TRANS *CreateTrans();
// Releases what the engines loaded for the record, then frees it whole.
void CloseTrans(ZEL_TRANS *t);
// A new Id: the engines' objects of the previous content are released.
void SetTransId(ZEL_TRANS *t, const char *id);
// ReadTrans from trans.ini for reading (Data, else Sys).
int ReadTransFromFile(ZEL_TRANS *t, bool height);
// A height transformation: an SKT height or geoid type, or one that names
// the horizontal system of its points.
bool IsHeightTrans(const ZEL_TRANS *t);

// Reads the entry named by the record's Id (height: section
// HeightTransformation): the record first releases what the engines loaded
// for its previous content.
int ReadTrans(ZEL_TRANS *t, IniFile *ini, bool height);
inline int ReadTransformation(ZEL_TRANS *t, IniFile *ini) { return ReadTrans(t, ini, false); }
inline int WriteTransformation(const ZEL_TRANS *t, IniFile *ini) { return WriteTrans(t, ini, false); }
inline int ReadHeightTransformation(ZEL_TRANS *t, IniFile *ini) { return ReadTrans(t, ini, true); }
inline int WriteHeightTransformation(const ZEL_TRANS *t, IniFile *ini) { return WriteTrans(t, ini, true); }

// Enumeration of a section into the record: each step sets the record's Id
// to the next entry name and reads that entry; the result is the read's, so
// the enumeration ends at the first entry that cannot be read.
int TransFirst(IniFile *ini, ZEL_TRANS *t, bool height);
int TransNext(IniFile *ini, ZEL_TRANS *t, bool height);

// The default transformation from source to target into t; 0 when none.
int FindDefaultTrans(ZEL_TRANS *t, const char *sourceId, const char *targetId, bool height);
// Clears Default of every other entry of the section with the same source and
// target systems.
int ClearOtherDefaults(IniFile *ini, const ZEL_TRANS *t, bool height);
// Writes the record (Data file); clears other defaults of its pair when it
// became the default. A new entry (isNew) is written only when its Id is
// legal and the section lacks it at the write, else 0 with the reason in the
// last error.
int SaveTrans(ZEL_TRANS *t, bool height, bool isNew = false);
// Releases what the external engines loaded for the record.
void ReleaseEngines(ZEL_TRANS *t);

// Parameter views of the edit dialogs and the documentation. With raw 0 and
// both systems using the same axis order, the parameters are converted to or
// from the user's axes of the source system.
int GetSevenParams(const ZEL_TRANS *t, SevenParams *p, int raw);
int GetAffineParams(const ZEL_TRANS *t, AffineParams *p, int raw);
int GetHelmertParams(const ZEL_TRANS *t, HelmertParams *p, int raw);
int GetRecursiveParams(const ZEL_TRANS *t, RecursiveParams *p, int raw);
int SetSevenParams(ZEL_TRANS *t, const SevenParams *p, int raw);
int SetAffineParams(ZEL_TRANS *t, const AffineParams *p, int raw);
int SetHelmertParams(ZEL_TRANS *t, const HelmertParams *p, int raw);
int SetRecursiveParams(ZEL_TRANS *t, const RecursiveParams *p, int raw);
// A plane kind's stored parameters into p, shown in the user's axes as above
// unless raw; 0 when the record holds none of that kind.
int GetShownParams(const ZEL_TRANS *t, const TransKindDesc &kind, TransParams &p, int raw);
// The source system's user system when both systems share their axis order
// (their MatXIndex and MatYIndex); false otherwise.
bool UserAxesApply(const ZEL_TRANS *t, ZEL_USERSYS *user);
// Whether the first parameter row of the shown view (A0, A1…, the first
// translation) is the northing's: the user's axes of the source system put
// northing first (the surveyor's X north, Y east) and the view applies.
// Stored parameters always have the easting's row first.
bool ShownFirstRowIsNorth(const ZEL_TRANS *t);
// The same for a transformation between two systems by their Ids.
bool ShownFirstRowIsNorth(const char *fromId, const char *toId);
// The views themselves (stored to shown); the setters apply their inverse.
void SevenToUserAxes(const ZEL_USERSYS &u, SevenParams &p);
void HelmertToUserAxes(const ZEL_USERSYS &u, HelmertParams &p);
void AffineToUserAxes(const ZEL_USERSYS &u, AffineParams &p);
void RecursiveToUserAxes(const ZEL_USERSYS &u, RecursiveParams &p);

// A new record holding the default transformation from source (null: "") to
// target, or null when there is none; by the source system's EPSG code
// through the SOSI table.
ZEL_TRANS *ReadDefaultTrans(const char *targetId, const char *sourceId, bool height);
ZEL_TRANS *ReadDefaultTransFromEpsg(const char *targetId, int sourceEpsg, bool height);
// Forgets the cached default-search index (tests; files edited behind our
// back within one clock tick).
void TransDropCache();
