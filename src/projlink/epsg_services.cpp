// EPSG and WKT services: identification of WKT, ESRI WKT of an EPSG code and
// compound systems. Each call works in a PROJ context of its own, created at
// entry and destroyed before returning, so no PROJ state survives a call.
#include <cstring>
#include <string>

#include <proj_experimental.h>

#include "kv9cosys.h"
#include "platform/guard.h"
#include "projlink/proj_context.h"

namespace {

constexpr int kMaxWktBuffer = 65536;

std::string EpsgText(int code) { return "EPSG:" + std::to_string(code); }

} // namespace

extern "C" KV9_API int boCoSysGetEPSGFromWKT(const char *wkt, int *epsg) {
    if (!wkt || !epsg) return 0;
    return Guard<int>(0, [&]() -> int {
        ProjContextPtr ctx(CreateProjContext());
        if (!ctx) return 0;
        if (!*wkt) return 0;
        ProjObjectPtr obj(proj_create(ctx.get(), wkt));
        if (!obj) return 0;
        ProjListPtr candidates(proj_identify(ctx.get(), obj.get(), nullptr, nullptr, nullptr));
        if (!candidates || proj_list_get_count(candidates.get()) <= 0) return 0;
        // Only the best match counts; a weaker candidate would name another system.
        ProjObjectPtr best(proj_list_get(ctx.get(), candidates.get(), 0));
        if (!best) return 0;
        const char *auth = proj_get_id_auth_name(best.get(), 0);
        const char *code = proj_get_id_code(best.get(), 0);
        if (!auth || !code || std::strcmp(auth, "EPSG") != 0) return 0;
        *epsg = EpsgCodeValue(code);
        return 1;
    });
}

extern "C" KV9_API int boCoSysGetEsriWKTFromEPSG(int epsg, char *buffer, int size) {
    if (!buffer || size <= 0 || size > kMaxWktBuffer || epsg <= 0) return 0;
    buffer[0] = '\0';
    const int ok = Guard<int>(0, [&]() -> int {
        ProjContextPtr ctx(CreateProjContext());
        if (!ctx) return 0;
        ProjObjectPtr obj(proj_create(ctx.get(), EpsgText(epsg).c_str()));
        if (!obj) return 0;
        const char *const options[] = {"MULTILINE=NO", "INDENTATION_WIDTH=0", "OUTPUT_AXIS=YES", nullptr};
        const char *wkt = proj_as_wkt(ctx.get(), obj.get(), PJ_WKT1_ESRI, options);
        if (!wkt) return 0;
        size_t length = std::strlen(wkt);
        // Text that would not fit is refused rather than cut: a truncated WKT
        // would still parse as something else.
        if (length > static_cast<size_t>(size - 1)) return 0;
        std::memcpy(buffer, wkt, length + 1);
        return 1;
    });
    if (!ok) buffer[0] = '\0';
    return ok;
}

extern "C" KV9_API int boCoSysGetEsriWKT(ZEL_COSYS *cs, char *buffer, int size) {
    if (!cs || cs->EPSG <= 0) return 0;
    return boCoSysGetEsriWKTFromEPSG(cs->EPSG, buffer, size);
}

extern "C" KV9_API int iCoSysGetCrsCompoundEpsgId(int horizontal, int vertical) {
    return Guard<int>(0, [&]() -> int {
        ProjContextPtr ctx(CreateProjContext());
        if (!ctx) return 0;
        ProjObjectPtr hor(proj_create(ctx.get(), EpsgText(horizontal).c_str()));
        if (!hor) return 0;
        ProjObjectPtr ver(proj_create(ctx.get(), EpsgText(vertical).c_str()));
        if (!ver) return 0;
        ProjObjectPtr compound(proj_create_compound_crs(ctx.get(), "compound", hor.get(), ver.get()));
        if (!compound) return 0;
        int *rawConfidence = nullptr;
        ProjListPtr candidates(proj_identify(ctx.get(), compound.get(), "EPSG", nullptr, &rawConfidence));
        ProjIntListPtr confidence(rawConfidence);
        if (!candidates) return 0;
        int count = proj_list_get_count(candidates.get());
        for (int i = 0; i < count; ++i) {
            ProjObjectPtr candidate(proj_list_get(ctx.get(), candidates.get(), i));
            int code = FirstEpsgCode(candidate.get());
            if (code) return code;
        }
        return 0;
    });
}

extern "C" KV9_API int boCoSysGetCrsCompoundEpsgIdDecomposed(int compound, int *horizontal, int *vertical) {
    if (!horizontal || !vertical) return 0;
    return Guard<int>(0, [&]() -> int {
        ProjContextPtr ctx(CreateProjContext());
        if (!ctx) return 0;
        std::string code = std::to_string(compound);
        ProjObjectPtr obj(
            proj_create_from_database(ctx.get(), "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
        if (!obj || proj_get_type(obj.get()) != PJ_TYPE_COMPOUND_CRS) return 0;
        ProjObjectPtr hor(proj_crs_get_sub_crs(ctx.get(), obj.get(), 0));
        ProjObjectPtr ver(proj_crs_get_sub_crs(ctx.get(), obj.get(), 1));
        if (!hor || !ver) return 0;
        *horizontal = FirstEpsgCode(hor.get());
        *vertical = FirstEpsgCode(ver.get());
        return *horizontal != 0 && *vertical != 0;
    });
}
