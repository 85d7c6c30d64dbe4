// The seven exports of an SKT library, with the types of natlib/skt_abi.h.
#pragma once

#include "natlib/skt_abi.h"

#define SKT_EXPORT extern "C" __attribute__((visibility("default")))

SKT_EXPORT void __InitSkTrans(char *path, short *length, short *error);
SKT_EXPORT void __FellesPunkt(char *path, short *length, short *error);
SKT_EXPORT void __EkstrapktOn(char *file, short *length, short *mode, short *error);
SKT_EXPORT void __EkstrapktOff(void);
SKT_EXPORT void __SosiTrans(short *fromSosi, double *northing, double *easting, double *height, short *toSosi,
                            double *northingOut, double *eastingOut, double *heightOut, short *error);
SKT_EXPORT void __GeoTrans(short *fromSystem, short *fromZone, double *northing, double *easting, double *height,
                           short *toSystem, short *toZone, double *northingOut, double *eastingOut, double *heightOut,
                           short *error);
SKT_EXPORT void __gdec(double *latitude, double *longitude, double *geoidHeight, short *error);
