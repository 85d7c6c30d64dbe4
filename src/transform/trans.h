// Transformation records and trans.ini.
//
// trans.ini has two sections, Transformation (between horizontal systems) and
// HeightTransformation (between vertical systems). Each entry is named by the
// record's Id; its value is one line of KEY:VALUE pairs (grammar in
// catalogue/pairs.h), Type first:
//
//   Type:2 FromCoSys:"NGO III" ToCoSys:"EUR89 32" Description:"..." Reversible:1
//   Default:1 CalcDate: A0:100.5 A1:1.0000001 B0:-20 B1:0
//
// Reads use the Data folder's trans.ini when it exists, else the Sys folder's;
// writes go to the Data file, created as a copy of the Sys file on the first
// write. Numbers are written with a decimal point whatever the locale,
// trailing zeros trimmed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kv9cosys.h"
#include "transform/kinds.h"
#include "transform/plane.h"

struct IniFile;

inline constexpr size_t kTransValueSize = 2048; // value of one trans.ini entry
inline constexpr size_t kTransNameSize = 50;    // entry names during enumeration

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

// Folders named by vTransSetPaths.
const char *TransSysFolder();
const char *TransDataFolder();

// The library-wide last error (256 characters at most), never cleared.
void SetTransLastError(const char *text);
void SetTransLastErrorF(const char *format, ...) __attribute__((format(printf, 1, 2)));
const char *TransLastError();

// Shown name of a type code ("Helmert", "Affin", ...), "" for other codes.
const char *TransTypeName(int code);
// The first code 0..110 whose non-empty name equals text exactly, or -1.
int TransTypeFromName(const char *text);
// Effective type: the plane object's type for Kind 100, else Kind.
int TransType(const ZEL_TRANS *t);

// Data file when it exists, else Sys file when it exists, else "".
std::string TransIniReadPath();
IniFile *OpenTransIniForRead();
// The Data file for update, copied from the Sys file first when missing.
// Null after "Error copying trans.ini ..." (through ReportError) or with
// "Trans: error opening trans.ini file" in the last error.
IniFile *OpenTransIniForWrite();

// The codec of one entry (height: section HeightTransformation).
int ReadTrans(ZEL_TRANS *t, IniFile *ini, bool height);
int WriteTrans(const ZEL_TRANS *t, IniFile *ini, bool height);
// The value WriteTrans stores; empty (with the last error set) when it would
// not fit in an entry.
std::string TransValue(const ZEL_TRANS *t, bool height);
inline int ReadTransformation(ZEL_TRANS *t, IniFile *ini) { return ReadTrans(t, ini, false); }
inline int WriteTransformation(const ZEL_TRANS *t, IniFile *ini) { return WriteTrans(t, ini, false); }
inline int ReadHeightTransformation(ZEL_TRANS *t, IniFile *ini) { return ReadTrans(t, ini, true); }
inline int WriteHeightTransformation(const ZEL_TRANS *t, IniFile *ini) { return WriteTrans(t, ini, true); }

// Enumeration of a section into the record: each step sets the record's Id
// to the next entry name and reads that entry; the result is the read's, so
// the enumeration ends at the first entry that cannot be read.
int TransFirst(IniFile *ini, ZEL_TRANS *t, bool height);
int TransNext(IniFile *ini, ZEL_TRANS *t, bool height);

// Deletes an entry; without a handle the Data file is opened for write and
// closed again.
int DeleteTrans(const char *name, bool height, IniFile *ini = nullptr);
// The default transformation from source to target into t; 0 when none.
int FindDefaultTrans(ZEL_TRANS *t, const char *sourceId, const char *targetId, bool height);
// Clears Default of every other entry of the section with the same source and
// target systems.
int ClearOtherDefaults(IniFile *ini, const ZEL_TRANS *t, bool height);
// 1 when name may become a new entry of the section; else 0 after "ID is
// illegal." or "ID already exists" through ReportError.
int CheckNewTransId(const char *name, bool height);
// Writes the record (Data file); clears other defaults of its pair when it
// became the default.
int SaveTrans(ZEL_TRANS *t, bool height);
// 1 when the section of the read file has the entry.
int TransExists(const char *name, bool height);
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
// The views themselves (stored to shown); the setters apply their inverse.
void SevenToUserAxes(const ZEL_USERSYS &u, SevenParams &p);
void HelmertToUserAxes(const ZEL_USERSYS &u, HelmertParams &p);
void AffineToUserAxes(const ZEL_USERSYS &u, AffineParams &p);
void RecursiveToUserAxes(const ZEL_USERSYS &u, RecursiveParams &p);

// Forgets the cached default-search index (tests; files edited behind our
// back within one clock tick).
void TransDropCache();
