// Exported EPSG and WKT services: arguments checked, then one PROJ service
// under the guard.
#include <cstddef>

#include "kv9cosys.h"
#include "platform/guard.h"
#include "projlink/epsg_services.h"

namespace {

// The largest WKT buffer a caller may hand in.
constexpr int kMaxWktBuffer = 65536;

// A failed or refused request leaves an empty text.
int EsriWkt(int epsg, char *buffer, int size) {
    if (!buffer || size <= 0 || size > kMaxWktBuffer || epsg <= 0) return 0;
    buffer[0] = '\0';
    const int ok = Guard(0, [&] { return EsriWktFromEpsg(epsg, buffer, static_cast<size_t>(size)) ? 1 : 0; });
    if (!ok) buffer[0] = '\0';
    return ok;
}

} // namespace

extern "C" KV9_API int boCoSysGetEPSGFromWKT(const char *wkt, int *epsg) {
    return Guard(0, [&] { return wkt && epsg && EpsgFromWkt(wkt, epsg) ? 1 : 0; });
}

extern "C" KV9_API int boCoSysGetEsriWKTFromEPSG(int epsg, char *buffer, int size) {
    return Guard(0, [&] { return EsriWkt(epsg, buffer, size); });
}

extern "C" KV9_API int boCoSysGetEsriWKT(ZEL_COSYS *cs, char *buffer, int size) {
    return Guard(0, [&] { return cs && cs->EPSG > 0 ? EsriWkt(cs->EPSG, buffer, size) : 0; });
}

extern "C" KV9_API int iCoSysGetCrsCompoundEpsgId(int horizontal, int vertical) {
    return Guard(0, [&] { return CompoundEpsgId(horizontal, vertical); });
}

extern "C" KV9_API int boCoSysGetCrsCompoundEpsgIdDecomposed(int compound, int *horizontal, int *vertical) {
    return Guard(0, [&] {
        return horizontal && vertical && DecomposeCompound(compound, horizontal, vertical) ? 1 : 0;
    });
}
