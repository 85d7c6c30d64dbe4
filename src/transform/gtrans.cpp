#include "transform/gtrans.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "transform/engine.h"
#include "transform/gtrans_abi.h"
#include "transform/plane.h"
#include "transform/kinds.h"
#include "transform/trans_error.h"

namespace {

constexpr const char *kDefaultLibrary = "GTransTF.dll";
std::string gLibraryName = kDefaultLibrary;

// What the record's TfObject holds: the helper and the library that made it.
struct GtransObject {
    void *module = nullptr;
    GTransTF::GTransTFHelper *helper = nullptr;
    GTransTFDestroyFn destroy = nullptr;
};

void Destroy(GtransObject *o) {
    if (!o) return;
    if (o->helper && o->destroy) o->destroy(o->helper);
    DynFree(o->module);
    delete o;
}

GtransObject *CreateObject() {
    auto *o = new GtransObject;
    // Only from the library folders, never the system's search path first.
    std::string refusal;
    const std::string path = CatalogueLibraryPath(gLibraryName.c_str(), &refusal);
    if (!refusal.empty()) ReportError(refusal.c_str());
    o->module = path.empty() ? nullptr : DynLoad(path.c_str());
    auto create = reinterpret_cast<GTransTFCreateFn>(DynSymbol(o->module, kGTransTFCreateSymbol));
    o->destroy = reinterpret_cast<GTransTFDestroyFn>(DynSymbol(o->module, kGTransTFDestroySymbol));
    if (create && o->destroy) o->helper = create();
    if (o->helper) return o;
    Destroy(o);
    return nullptr;
}

void TfFileError(const char *name) {
    SetTransLastErrorF(KV9_ERR_ENGINE, "Trans: error Gtrans could not load TF/TFI file:\n%s", name);
    ReportErrorF(sZelPoGetText("Gtrans could not load TF/TFI file: %s"), name);
}

} // namespace

const char *ResolveTfFile(const char *name, bool inverse) {
    if (!name || !*name) return nullptr;
    std::string path = name;
    if (!HasFolderPart(name)) {
        path = CatalogueReadPath({SysFolder(), DataFolder(), name});
        if (path.empty()) {
            TfFileError(name);
            return nullptr;
        }
    }
    if (inverse) {
        size_t start = path.find_last_of("/\\:");
        size_t dot = path.rfind('.');
        if (dot == std::string::npos || (start != std::string::npos && dot < start))
            path += ".tfi";
        else
            path.replace(dot + 1, std::string::npos, "tfi");
        if (!FileExists(path.c_str())) return nullptr;
    }
    return ScratchString(path.c_str());
}

int SetUpGtrans(ZEL_TRANS *t, int *created) {
    *created = 0;
    if (t->SetupFailed) return 0;
    if (t->Gtrans.TfObject) return 1;
    GtransObject *o = CreateObject();
    if (!o) {
        std::string where = JoinPath(ModuleFolder(), gLibraryName.c_str());
        SetTransLastErrorF(KV9_ERR_ENGINE, "Trans: error Could not load %s", where.c_str());
        ReportErrorF("Could not load %s", where.c_str());
        t->SetupFailed = 1;
        return 0;
    }
    t->Gtrans.TfObject = o;
    if (const char *path = ResolveTfFile(t->Gtrans.GtransTfFileName, UxGetDirection(t->Plane) == 1); path && *path)
        CopyField(t->Gtrans.TfPath, path);
    *created = 1;
    return 1;
}

int GtransPresent() { return FolderMatches(ModuleFolder(), "CoreGTrans.dll").empty() ? 0 : 1; }

void SetGtransLibraryName(const char *name) { gLibraryName = name && *name ? name : kDefaultLibrary; }

bool GtransEngineTransform(ZEL_TRANS *t, double *x, double *y, double *h) {
    // Nothing says that the Gtrans library may be called from two threads
    // at once, even on helpers of its own: its calls take turns.
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    int created = 0;
    if (!SetUpGtrans(t, &created)) return false;
    auto *o = static_cast<GtransObject *>(t->Gtrans.TfObject);
    if (created) {
        t->Gtrans.TfLoaded = o->helper->SetNewTFFile(t->Gtrans.TfPath) ? 1 : 0;
        t->SetupFailed = t->Gtrans.TfLoaded ? 0 : 1;
        std::string error, detail;
        o->helper->getLatestError(error, detail);
    }
    if (!t->Gtrans.TfLoaded) return false;
    double n = *y, e = *x, height = *h;
    return o->helper->ExecuteTransformation(n, e, height, *y, *x, *h);
}

void ReleaseGtransTrans(ZEL_TRANS *t) {
    Destroy(static_cast<GtransObject *>(t->Gtrans.TfObject));
    t->Gtrans.TfObject = nullptr;
}
