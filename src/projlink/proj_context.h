// The PROJ context every PROJ user of the library creates for itself, and
// small owners for PROJ handles so that every object is released on every path.
#pragma once

#include <proj.h>

#include <memory>

// A new PROJ context searching the Data ProjData folder, then the Sys one
// (empty folders left out). Null when PROJ cannot create a context.
PJ_CONTEXT *CreateProjContext();

// The code of the first identifier of obj whose authority is "EPSG" (looking
// at identifiers 0..99, stopping at the first missing one); 0 when none.
int FirstEpsgCode(const PJ *obj);

// The decimal value of a PROJ identifier code ("25832"); 0 for null or text
// that does not start with digits.
int EpsgCodeValue(const char *code);

struct ProjContextDeleter {
    void operator()(PJ_CONTEXT *c) const { proj_context_destroy(c); }
};
struct ProjObjectDeleter {
    void operator()(PJ *p) const { proj_destroy(p); }
};
struct ProjListDeleter {
    void operator()(PJ_OBJ_LIST *l) const { proj_list_destroy(l); }
};
struct ProjIntListDeleter {
    void operator()(int *l) const { proj_int_list_destroy(l); }
};

using ProjContextPtr = std::unique_ptr<PJ_CONTEXT, ProjContextDeleter>;
using ProjObjectPtr = std::unique_ptr<PJ, ProjObjectDeleter>;
using ProjListPtr = std::unique_ptr<PJ_OBJ_LIST, ProjListDeleter>;
using ProjIntListPtr = std::unique_ptr<int, ProjIntListDeleter>;
