// EPSG and WKT services: identification of WKT, ESRI WKT of an EPSG code and
// compound systems. Each call works in a PROJ context of its own, created at
// entry and destroyed before returning, so no PROJ state survives a call.
#include "projlink/epsg_services.h"

#include <cstring>
#include <string>

#include <proj_experimental.h>

#include "projlink/proj_context.h"

namespace {

std::string EpsgText(int code) { return "EPSG:" + std::to_string(code); }

} // namespace

bool EpsgFromWkt(const char *wkt, int *epsg) {
    ProjContextPtr ctx(CreateProjContext());
    if (!ctx) return false;
    if (!*wkt) return false;
    ProjObjectPtr obj(proj_create(ctx.get(), wkt));
    if (!obj) return false;
    ProjListPtr candidates(proj_identify(ctx.get(), obj.get(), nullptr, nullptr, nullptr));
    if (!candidates || proj_list_get_count(candidates.get()) <= 0) return false;
    // Only the best match counts; a weaker candidate would name another system.
    ProjObjectPtr best(proj_list_get(ctx.get(), candidates.get(), 0));
    if (!best) return false;
    const char *auth = proj_get_id_auth_name(best.get(), 0);
    const char *code = proj_get_id_code(best.get(), 0);
    if (!auth || !code || std::strcmp(auth, "EPSG") != 0) return false;
    *epsg = EpsgCodeValue(code);
    return true;
}

bool EsriWktFromEpsg(int epsg, char *buffer, size_t size) {
    ProjContextPtr ctx(CreateProjContext());
    if (!ctx) return false;
    ProjObjectPtr obj(proj_create(ctx.get(), EpsgText(epsg).c_str()));
    if (!obj) return false;
    const char *const options[] = {"MULTILINE=NO", "INDENTATION_WIDTH=0", "OUTPUT_AXIS=YES", nullptr};
    const char *wkt = proj_as_wkt(ctx.get(), obj.get(), PJ_WKT1_ESRI, options);
    if (!wkt) return false;
    size_t length = std::strlen(wkt);
    // Text that would not fit is refused rather than cut: a truncated WKT
    // would still parse as something else.
    if (length > size - 1) return false;
    std::memcpy(buffer, wkt, length + 1);
    return true;
}

int CompoundEpsgId(int horizontal, int vertical) {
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
}

bool DecomposeCompound(int compound, int *horizontal, int *vertical) {
    ProjContextPtr ctx(CreateProjContext());
    if (!ctx) return false;
    std::string code = std::to_string(compound);
    ProjObjectPtr obj(proj_create_from_database(ctx.get(), "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
    if (!obj || proj_get_type(obj.get()) != PJ_TYPE_COMPOUND_CRS) return false;
    ProjObjectPtr hor(proj_crs_get_sub_crs(ctx.get(), obj.get(), 0));
    ProjObjectPtr ver(proj_crs_get_sub_crs(ctx.get(), obj.get(), 1));
    if (!hor || !ver) return false;
    *horizontal = FirstEpsgCode(hor.get());
    *vertical = FirstEpsgCode(ver.get());
    return *horizontal != 0 && *vertical != 0;
}
