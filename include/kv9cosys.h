/*
 * kv9cosys — coordinate-system library for surveying and mapping.
 *
 * The one public header: catalogue record types and the exported functions.
 * It compiles as C99 and as C++. Texts are NUL-terminated 8-bit strings in
 * Windows-1252; angles inside records are radians, lengths metres.
 *
 * Ownership: records are created, copied and closed only by the library
 * (the ...Create / ...Clone / ...Close functions); the host owns every record
 * it obtained and closes it. Texts returned by s... functions are record
 * fields or copies in a library-wide ring of scratch strings, valid until the
 * ring wraps (32 KiB of later strings): copy them if you keep them.
 *
 * Results follow one rule: 0 / false / null on failure, the reason shown to the
 * user through the installed UI backend (see Kv9SetUiBackend) or, for
 * transformations, kept in the library's last-error text.
 */
#ifndef KV9COSYS_H
#define KV9COSYS_H

#include <stddef.h>

#if defined(__GNUC__)
#define KV9_API __attribute__((visibility("default")))
#else
#define KV9_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Catalogue records                                                        */
/* ------------------------------------------------------------------------ */

/* Reference to an SKT transformation library and its geoid file. */
typedef struct ZEL_SKTREF {
    char DllName[51];
    char GeoideFilename[301]; /* for a grid-file geoid model: the grid path */
    int Engaged;              /* 1 once the library loader ran for the record */
} ZEL_SKTREF;

/* Horizontal datum (ellipsoid). */
typedef struct ZEL_DATUM {
    char Id[21];
    char Name[61];
    double AMajor;           /* semi-major axis a, metres */
    double ACompr;           /* inverse flattening 1/f */
    double MeridianArc0;     /* derived: meridian arc to the owner's RefLatitude */
    double RectifyingRadius; /* derived: a(1 - f/2 + f^2/16 + f^3/32) */
    int EPSG;
    int Standard;
} ZEL_DATUM;

/* Map projection entry; Type is the numeric value of Id. */
typedef struct ZEL_PROJECTION {
    char Id[21];
    int Type;
    char Name[61];
} ZEL_PROJECTION;

/* Vertical datum. */
typedef struct ZEL_VERDATUM {
    char Id[21];
    char Name[61];
    int EPSG;
    unsigned char Standard;
} ZEL_VERDATUM;

/* Geoid model. GeoideCalcType: 0 none, 1 SKT library, 2 grid file, 3 other. */
typedef struct ZEL_GEOIDE {
    char Id[21];
    char Name[61];
    double DefaultGeoideH;
    int GeoideCalcType;
    ZEL_SKTREF Skt;
} ZEL_GEOIDE;

/* User coordinate system: how the user's axes and angles map to the
 * mathematical ones (x east, y north, z height; angles counter-clockwise
 * from the x axis). Angle: 1 degrees, 2 D.MMSS, 3 gon. */
typedef struct ZEL_USERSYS {
    char Id[21];
    int MatXIndex;
    int MatYIndex;
    int MatZIndex;
    int MatXDir;
    int MatYDir;
    int MatZDir;
    double OffsetZ;
    char AxisNameX[21];
    char AxisNameY[21];
    char AxisNameZ[21];
    int Angle;
    int RotationXY;
    double ZeroDirXY;
    int RotationZ;
    double ZeroDirZ;
} ZEL_USERSYS;

/* One naming level of a file-defined sheet system. */
typedef struct ZEL_SHEETLEVEL {
    int Pos;       /* 0-based position in the sheet name, -1 = not used */
    double Length; /* cell size of this level, metres */
    char String[61];
} ZEL_SHEETLEVEL;

/* File-defined map sheet system (section SheetSys_<name> of cosyssht.ini). */
typedef struct ZEL_SHEETSYS {
    char SheetName[17];
    double OrigoE;
    double OrigoN;
    double Scale;
    double Width;
    double Height;
    ZEL_SHEETLEVEL East[3];
    ZEL_SHEETLEVEL North[3];
    double SubScale;
    double SubWidth;
    double SubHeight;
    int SubStartPos;
    int SubChars;
    char SubString[257];
} ZEL_SHEETSYS;

/* Horizontal coordinate system. Owns SheetDef and the two PROJ objects. */
typedef struct ZEL_COSYS {
    char Id[21];
    char Name[61];
    char SheetSystem[61];
    int Zone;
    ZEL_DATUM Datum;
    ZEL_PROJECTION Projection;
    double RefLongitude; /* central meridian, radians */
    double RefLatitude;  /* latitude of origin, radians */
    double ShiftE;
    double ShiftN;
    double Scale;
    float RefractionCoeff;
    int MeanZValid;
    double MeanZ;
    int Standard;
    double DefaultGeoideH;
    ZEL_SKTREF Skt;
    char UserCoordSystem[20];
    ZEL_USERSYS UserSys;
    ZEL_SHEETSYS *SheetDef;
    int EPSG;
    char NationalId[61];
    void *ProjContext;    /* PJ_CONTEXT*, owned, created on demand */
    void *ProjGeoidTrans; /* PJ*, owned, created on demand */
} ZEL_COSYS;

/* Vertical coordinate system. GeoideHCalcMethod: -1 not stated, 0 none,
 * 1 PROJ, 2 geoid model Geoide. */
typedef struct ZEL_COSYS_VER {
    char Id[21];
    char Name[61];
    int EPSG;
    char NationalId[61];
    char VerDatum[61];
    int GeoideHCalcMethod;
    ZEL_GEOIDE Geoide;
    int GeoideFromRefSys;
    unsigned char Standard;
} ZEL_COSYS_VER;

/* Reference system: horizontal datum, vertical datum and geoid model. */
typedef struct ZEL_REFSYS {
    char Id[21];
    ZEL_DATUM Datum;
    ZEL_VERDATUM VerDatum;
    ZEL_GEOIDE Geoidemodel;
} ZEL_REFSYS;

/* Plain points: x easting, y northing, z height, metres. */
typedef struct ZEL_XY {
    double x;
    double y;
} ZEL_XY;

typedef struct ZEL_XYZ {
    double x;
    double y;
    double z;
} ZEL_XYZ;

/* Extent of a sheet or sheet system. */
typedef struct ZEL_BOX {
    double MinX;
    double MinY;
    double MaxX;
    double MaxY;
} ZEL_BOX;

/* ------------------------------------------------------------------------ */
/* Start-up                                                                 */
/* ------------------------------------------------------------------------ */

/* Names the delivered (read-only) Sys folder and the user's Data folder,
 * finds their ProjData folders and reads the default user coordinate system.
 * Call before any catalogue function. Folders longer than 256 characters are
 * truncated. */
KV9_API void CoSysSetPaths(const char *sysFolder, const char *dataFolder);

/* ------------------------------------------------------------------------ */
/* Host extension: the UI backend                                           */
/* ------------------------------------------------------------------------ */

/* Icons and buttons of a message box. */
#define KV9_ICON_NONE 0
#define KV9_ICON_INFORMATION 1
#define KV9_ICON_WARNING 2
#define KV9_ICON_ERROR 3
#define KV9_ICON_QUESTION 4

#define KV9_BUTTONS_OK 0
#define KV9_BUTTONS_OKCANCEL 1
#define KV9_BUTTONS_YESNO 2
#define KV9_BUTTONS_YESNOCANCEL 3

#define KV9_ANSWER_OK 1
#define KV9_ANSWER_CANCEL 2
#define KV9_ANSWER_YES 6
#define KV9_ANSWER_NO 7

/* Callbacks through which the library talks to a person. Any member may be
 * null; the library then behaves as without a user: messages go to stderr,
 * questions get their default answer, input boxes accept the proposed value.
 * Strings passed in are valid only during the call. */
typedef struct KV9_UI_BACKEND {
    void *user;
    /* Shows a message; returns one of KV9_ANSWER_... */
    int (*messageBox)(void *user, const char *text, const char *caption, int icon, int buttons);
    /* Asks for a text: buffer holds the proposal on entry; returns 1 when
     * accepted (buffer then holds the answer, at most size-1 characters). */
    int (*inputText)(void *user, const char *prompt, const char *caption, char *buffer, size_t size);
} KV9_UI_BACKEND;

/* Installs a UI backend (copied), or the headless default when null. */
KV9_API void Kv9SetUiBackend(const KV9_UI_BACKEND *backend);

/* ------------------------------------------------------------------------ */
/* Catalogue API                                                            */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Log file and help hooks                                                  */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Map projections, user systems and corrections                            */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Geoid models and heights                                                 */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Transformations                                                          */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* EPSG and WKT services                                                    */
/* ------------------------------------------------------------------------ */

/* Each call works in a PROJ context of its own; nothing is reported to the
 * user: a failure is 0 (or an empty buffer). EPSG codes are positive. */

/* 1 and the EPSG code of the best PROJ match of a WKT definition; else 0 and
 * *epsg untouched. */
KV9_API int boCoSysGetEPSGFromWKT(const char *wkt, int *epsg);
/* 1 when buffer (size 1..65536) receives the one-line ESRI WKT of an EPSG
 * code. Text that does not fit is not truncated: the buffer is left empty and
 * the result is 0. Bad arguments leave the buffer untouched. */
KV9_API int boCoSysGetEsriWKTFromEPSG(int epsg, char *buffer, int size);
/* As boCoSysGetEsriWKTFromEPSG for the system's EPSG; 0 for null or EPSG <= 0. */
KV9_API int boCoSysGetEsriWKT(ZEL_COSYS *cs, char *buffer, int size);
/* EPSG code of the registered compound system of a horizontal and a vertical
 * system, 0 when none. */
KV9_API int iCoSysGetCrsCompoundEpsgId(int horizontal, int vertical);
/* 1 when a compound EPSG code splits into horizontal and vertical EPSG codes;
 * 0 (outs untouched) when the code is not a compound system. */
KV9_API int boCoSysGetCrsCompoundEpsgIdDecomposed(int compound, int *horizontal, int *vertical);

/* ------------------------------------------------------------------------ */
/* Map sheets                                                               */
/* ------------------------------------------------------------------------ */

/* Sheet systems: SheetSystem "NGO" (uses Zone), "NUTM" (Zone 31-37 as a
 * prefix), "KMS34", or any other name for the system's SheetDef. Names are
 * 8-bit texts in the Windows code page. Boxes are in metres, x easting. */

/* Overall extent of the system's sheet system; false (empty box for
 * file-defined systems) when there is none. */
KV9_API int boCoSysGetLimits(const ZEL_COSYS *cs, ZEL_BOX *box);
/* Extent of the sheet named sheetName; false (empty box) for a name that is
 * not a sheet of the system. */
KV9_API int boCoSysGetSheetLimits(const ZEL_COSYS *cs, const char *sheetName, ZEL_BOX *box);
/* Name of the sheet at map scale `scale` (a ratio: 0.0002 = 1:5000; 1.0 asks
 * for the NGO cell number) that contains the point, at most size - 1
 * characters. false when the point lies outside the sheet system; the name is
 * then emptied, except for NUTM and KMS34, which leave it unchanged. */
KV9_API int boCoSysGetSheetName(const ZEL_COSYS *cs, double scale, double easting, double northing,
                                char *sheetName, int size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KV9COSYS_H */
