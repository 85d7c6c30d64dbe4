// The calling convention of a Statens Kartverk (SKT) transformation library:
// seven entry points exported as "__Name" (two leading underscores), every
// argument passed by address, codes, lengths and error codes 16-bit, points
// as doubles (northing before easting). Error 0 is success, a positive code an
// error, a negative one (point transformations only) a point transformed with
// a remark. Shared by the library's loader and the substitute libraries.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*SktInitSkTransFn)(char *path, short *length, short *error);
typedef void (*SktFellesPunktFn)(char *path, short *length, short *error);
typedef void (*SktEkstrapktOnFn)(char *file, short *length, short *mode, short *error);
typedef void (*SktEkstrapktOffFn)(void);
typedef void (*SktSosiTransFn)(short *fromSosi, double *northing, double *easting, double *height, short *toSosi,
                               double *northingOut, double *eastingOut, double *heightOut, short *error);
typedef void (*SktGeoTransFn)(short *fromSystem, short *fromZone, double *northing, double *easting, double *height,
                              short *toSystem, short *toZone, double *northingOut, double *eastingOut,
                              double *heightOut, short *error);
typedef void (*SktGdecFn)(double *latitude, double *longitude, double *geoidHeight, short *error);

#ifdef __cplusplus
}
#endif

// SKT system codes used by this library.
enum {
    kSktSystemUtmEd50 = 3,
    kSktSystemNgo1948 = 4,
    kSktSystemEuref89Utm = 7,
    kSktSystemGeocentric = 8,
    kSktSystemNtm = 11,
};
