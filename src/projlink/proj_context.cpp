/*
 * Sets up PROJ contexts with the library's data folders, and turns PROJ identifiers into EPSG
 * numbers, where 0 means no usable code.
 */
#include "projlink/proj_context.h"

#include <cstring>

#include "platform/folders.h"

PJ_CONTEXT *CreateProjContext() {
    PJ_CONTEXT *ctx = proj_context_create();
    if (!ctx) return nullptr;
    // PROJ writes its own diagnostics to stderr by default; the library
    // reports through its own channels, so PROJ is kept quiet.
    proj_log_level(ctx, PJ_LOG_NONE);
    const char *paths[2];
    int count = 0;
    const char *data = DataProjDataFolder();
    const char *sys = SysProjDataFolder();
    // Filled from the front, so Sys takes first place when Data is empty.
    if (data && *data) paths[count++] = data;
    if (sys && *sys) paths[count++] = sys;
    proj_context_set_search_paths(ctx, count, count ? paths : nullptr);
    return ctx;
}

int EpsgCodeValue(const char *code) {
    if (!code) return 0;
    long value = 0;
    // Reading stops at the first non-digit: "25832x" gives 25832, "x1" gives 0.
    for (const char *p = code; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x7fffffff) return 0;
    }
    return static_cast<int>(value);
}

int FirstEpsgCode(const PJ *obj) {
    if (!obj) return 0;
    for (int i = 0; i < 100; ++i) {
        const char *auth = proj_get_id_auth_name(obj, i);
        const char *code = proj_get_id_code(obj, i);
        if (!auth || !code) break;
        // The first EPSG identifier decides, even if its code reads as 0.
        if (std::strcmp(auth, "EPSG") == 0) return EpsgCodeValue(code);
    }
    return 0;
}
