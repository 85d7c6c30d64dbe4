// Fault-injection SKT library for tests. Built in variants that leave out an
// entry point (SKT_FAULT_NO_GDEC, SKT_FAULT_NO_FELLESPUNKT); every variant is
// scripted through the environment variable KV9_SKT_FAULT, read at each call:
// a comma-separated list of ENTRY=CODE (the error code that entry returns)
// and throw=ENTRY (that entry throws a C++ exception). ENTRY is one of init,
// felles, ekstra, sosi, geo, gdec.
//
// Results that let a test see what was passed:
//   __SosiTrans  northing out = source SOSI code, easting out = target code
//   __GeoTrans   northing out = 100 * source system + source zone,
//                easting out = 100 * target system + target zone
//   both         height out = height in + 1
//   __gdec       the number written in the file given to __InitSkTrans
//                (a text file; not a number: error 73; no file: error 70)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "skt_exports.h"

namespace {

double gGeoidHeight = 0.0;
bool gInitialised = false;

// The scripted code of an entry (0 when none); throws when scripted to.
short Scripted(const char *entry) {
    const char *script = std::getenv("KV9_SKT_FAULT");
    if (!script) return 0;
    std::string s = std::string(",") + script + ",";
    if (s.find(std::string(",throw=") + entry + ",") != std::string::npos)
        throw std::runtime_error(std::string("scripted failure in ") + entry);
    std::string key = std::string(",") + entry + "=";
    size_t at = s.find(key);
    if (at == std::string::npos) return 0;
    return static_cast<short>(std::atoi(s.c_str() + at + key.size()));
}

std::string Text(const char *buffer, const short *length) {
    size_t n = *length > 0 ? static_cast<size_t>(*length) : 0;
    size_t end = 0;
    while (end < n && buffer[end]) ++end;
    return std::string(buffer, end);
}

} // namespace

SKT_EXPORT void __InitSkTrans(char *path, short *length, short *error) {
    if ((*error = Scripted("init")) != 0) return;
    std::FILE *f = std::fopen(Text(path, length).c_str(), "r");
    if (!f) {
        *error = 70;
        return;
    }
    double v = 0;
    *error = std::fscanf(f, "%lf", &v) == 1 ? 0 : 73;
    std::fclose(f);
    if (!*error) {
        gGeoidHeight = v;
        gInitialised = true;
    }
}

#ifndef SKT_FAULT_NO_FELLESPUNKT
SKT_EXPORT void __FellesPunkt(char *, short *, short *error) { *error = Scripted("felles"); }
#endif

SKT_EXPORT void __EkstrapktOn(char *, short *, short *, short *error) { *error = Scripted("ekstra"); }

SKT_EXPORT void __EkstrapktOff(void) {}

SKT_EXPORT void __SosiTrans(short *fromSosi, double *, double *, double *height, short *toSosi, double *northingOut,
                            double *eastingOut, double *heightOut, short *error) {
    *northingOut = *fromSosi;
    *eastingOut = *toSosi;
    *heightOut = *height + 1;
    *error = Scripted("sosi");
}

SKT_EXPORT void __GeoTrans(short *fromSystem, short *fromZone, double *, double *, double *height, short *toSystem,
                           short *toZone, double *northingOut, double *eastingOut, double *heightOut, short *error) {
    *northingOut = 100 * *fromSystem + *fromZone;
    *eastingOut = 100 * *toSystem + *toZone;
    *heightOut = *height + 1;
    *error = Scripted("geo");
}

#ifndef SKT_FAULT_NO_GDEC
SKT_EXPORT void __gdec(double *, double *, double *geoidHeight, short *error) {
    if ((*error = Scripted("gdec")) != 0) return;
    if (!gInitialised) {
        *error = 70;
        return;
    }
    *geoidHeight = gGeoidHeight;
}
#endif
