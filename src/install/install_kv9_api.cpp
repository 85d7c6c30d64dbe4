// Exported additions for installing without a dialog: PROJ's list of EPSG
// CRSs with the install dialog's filters, the analysis of one CRS and its
// install into the Data cosys.ini. Each checks its arguments and calls the
// install internals under the guard.
#include <string>
#include <vector>

#include "install/crs_install.h"
#include "platform/format.h"
#include "platform/guard.h"

// Gives a host a C interface to the CRS list and the install, through two opaque handles that it
// opens and closes. A list handle owns the database and the rows of its latest filter; row numbers
// index those rows, not the database. An install handle holds the analysis of one CRS and the
// entries built from it, but only points to the CRS inside the list, so the list has to stay open
// as long as the install handle is used. The usual path is open, filter, read rows, analyse a
// code, look at status, parts and entries, then install. Returned strings are owned by the
// handles, not the caller.
struct KV9_CRS_LIST {
    CrsDatabase db;
    std::vector<CrsListRow> rows;
};

struct KV9_CRS_INSTALL {
    // Borrowed from the list's database, not owned; closing the list leaves it dangling.
    const CrsInfo *crs;
    CrsAnalysis analysis;
    // Starts at -1, which matches neither mode 0 nor 1, so the first request builds the entries.
    int geoidByProj = -1; // of the entries below
    std::vector<CatalogueEntry> entries;
};

namespace {

// Compares the message text itself, so the analysis must use these same constants; other wording
// gives the general refusal code.
int RefusalCode(const std::string &why) {
    if (why == kMethodRefused) return KV9_INSTALL_REFUSED_METHOD;
    if (why == kParametersRefused) return KV9_INSTALL_REFUSED_PARAMETERS;
    if (why == kUnitRefused) return KV9_INSTALL_REFUSED_UNITS;
    return KV9_INSTALL_REFUSED;
}

int StatusOf(const CrsAnalysis &a) {
    // Refusals count only when nothing is installable. A compound CRS whose horizontal part was
    // refused but whose vertical system was analysed still reports new or installed. Of several
    // refusals, the first decides.
    if (!a.Installable()) return a.refusals.empty() ? KV9_INSTALL_REFUSED : RefusalCode(a.refusals.front());
    return a.plan.AnythingNew() ? KV9_INSTALL_NEW : KV9_INSTALL_INSTALLED;
}

// Accepts 0 to 3, the indexes of the plan's arrays; kInstallParts itself is the count and is
// rejected.
bool ValidPart(int part) { return part >= 0 && part < kInstallParts; }

// Builds the entries once per mode and keeps them, so counting and then reading them one by one
// doesn't plan again. Any nonzero geoidByProj counts as 1: a call with 5 after one with 1 reuses
// the list. Switching mode replaces the entries and invalidates strings handed out from them.
const std::vector<CatalogueEntry> &Entries(KV9_CRS_INSTALL *p, int geoidByProj) {
    const int wanted = geoidByProj ? 1 : 0;
    if (p->geoidByProj != wanted) {
        p->entries = PlannedEntries(p->analysis.plan, wanted == 1);
        p->geoidByProj = wanted;
    }
    return p->entries;
}

} // namespace

// ---------------------------------------------------------------------------
// The list

extern "C" KV9_API KV9_CRS_LIST *Kv9CrsListOpen(void) {
    return Guard<KV9_CRS_LIST *>(nullptr, [] {
        auto *list = new KV9_CRS_LIST;
        // A missing PROJ context also leaves the list empty, so this one test covers both
        // failures, and a handle that is returned has at least one CRS.
        if (!list->db.size()) {
            delete list;
            SetLastError(KV9_ERR_ENGINE, "PROJ's EPSG database gives no coordinate reference systems");
            return static_cast<KV9_CRS_LIST *>(nullptr);
        }
        return list;
    });
}

extern "C" KV9_API void Kv9CrsListClose(KV9_CRS_LIST *list) {
    GuardVoidKeepError([&] { delete list; });
}

extern "C" KV9_API int Kv9CrsListFilter(KV9_CRS_LIST *list, const char *code, const char *name, const char *latitude,
                                        const char *longitude, int type, int onlySupported) {
    return Guard(0, [&] {
        if (!list) return 0;
        CrsFilter f;
        // A null text becomes empty, which leaves that filter without effect.
        f.code = code ? code : "";
        f.name = name ? name : "";
        f.latitude = latitude ? latitude : "";
        f.longitude = longitude ? longitude : "";
        switch (type) {
        case KV9_CRS_PROJECTED: f.type = CrsTypeFilter::kProjected; break;
        case KV9_CRS_COMPOUND: f.type = CrsTypeFilter::kCompound; break;
        case KV9_CRS_VERTICAL: f.type = CrsTypeFilter::kVertical; break;
        // An unknown type value widens the filter to any type instead of failing.
        default: f.type = CrsTypeFilter::kAny; break;
        }
        f.onlySupported = onlySupported != 0;
        // Replaces the earlier rows, so old row numbers and method strings no longer hold.
        list->rows = list->db.Filter(f);
        return static_cast<int>(list->rows.size());
    });
}

extern "C" KV9_API int Kv9CrsListRow(KV9_CRS_LIST *list, int row, const char **code, const char **name,
                                     const char **type, const char **method) {
    return Guard(0, [&] {
        if (!list || row < 0 || static_cast<size_t>(row) >= list->rows.size()) return 0;
        const CrsListRow &r = list->rows[static_cast<size_t>(row)];
        const CrsInfo &c = list->db.at(r.index);
        // Code and name live in the database until the list is closed, while the method text
        // belongs to the row and lasts only until the next filter call. Null output pointers are
        // skipped.
        if (code) *code = c.code.c_str();
        if (name) *name = c.name.c_str();
        if (type) *type = r.typeText;
        if (method) *method = r.method.c_str();
        return 1;
    });
}

extern "C" KV9_API int Kv9CrsListRowStatus(KV9_CRS_LIST *list, int row) {
    return Guard(0, [&] {
        if (!list || row < 0 || static_cast<size_t>(row) >= list->rows.size()) return 0;
        // Analyses afresh on each call and keeps nothing; the geoid test is left out because the
        // status doesn't depend on it.
        CrsAnalysis a = AnalyseCrs(list->db.context(), list->db.at(list->rows[static_cast<size_t>(row)].index), false);
        // Must come before StatusOf, since a part counts as new until its installed flag is set.
        if (a.Installable()) ReadInstalledFlags(a.plan);
        return StatusOf(a);
    });
}

// ---------------------------------------------------------------------------
// One CRS: analysis and install

extern "C" KV9_API KV9_CRS_INSTALL *Kv9CrsAnalyse(KV9_CRS_LIST *list, const char *code, int geoidTest) {
    return Guard<KV9_CRS_INSTALL *>(nullptr, [&]() -> KV9_CRS_INSTALL * {
        if (!list || !code) return nullptr;
        const size_t index = list->db.Find(code);
        if (index == CrsDatabase::npos) {
            SetLastError(KV9_ERR_NOT_FOUND,
                         FormatC("EPSG:%s is not a coordinate reference system of PROJ's database", code).c_str());
            return nullptr;
        }
        // The initialisers follow the member order of the struct: CRS, analysis, the -1 mode,
        // entries.
        auto *p = new KV9_CRS_INSTALL{&list->db.at(index), {}, -1, {}};
        p->analysis = AnalyseCrs(list->db.context(), *p->crs, geoidTest != 0);
        if (p->analysis.Installable()) ReadInstalledFlags(p->analysis.plan);
        // A refused CRS also yields a handle, so that the host can read its refusals; null means a
        // missing argument or an unknown code.
        return p;
    });
}

extern "C" KV9_API void Kv9CrsInstallClose(KV9_CRS_INSTALL *install) {
    GuardVoidKeepError([&] { delete install; });
}

extern "C" KV9_API const char *Kv9CrsInstallName(KV9_CRS_INSTALL *install, int *deprecated) {
    return Guard<const char *>("", [&] {
        if (!install) return "";
        if (deprecated) *deprecated = install->crs->deprecated ? 1 : 0;
        return install->crs->name.c_str();
    });
}

extern "C" KV9_API int Kv9CrsInstallStatus(KV9_CRS_INSTALL *install) {
    return Guard(0, [&] { return install ? StatusOf(install->analysis) : 0; });
}

extern "C" KV9_API int Kv9CrsInstallRefusalCount(KV9_CRS_INSTALL *install) {
    return Guard(0, [&] { return install ? static_cast<int>(install->analysis.refusals.size()) : 0; });
}

extern "C" KV9_API const char *Kv9CrsInstallRefusal(KV9_CRS_INSTALL *install, int index) {
    return Guard<const char *>("", [&] {
        if (!install || index < 0 || static_cast<size_t>(index) >= install->analysis.refusals.size()) return "";
        return install->analysis.refusals[static_cast<size_t>(index)].c_str();
    });
}

extern "C" KV9_API int Kv9CrsInstallPart(KV9_CRS_INSTALL *install, int part, const char **id, const char **name,
                                         int *installed) {
    return Guard(0, [&] {
        if (!install || !ValidPart(part)) return 0;
        const InstallPlan &plan = install->analysis.plan;
        const auto which = static_cast<InstallPart>(part);
        // A part without an EPSG code returns 0 and leaves the outputs untouched, as with a purely
        // vertical CRS asked for its horizontal datum.
        if (!plan.Has(which)) return 0;
        // Gives the Id the catalogue uses, so EPSG:25832 held as "EUR89 32" is shown under the
        // latter.
        if (id) *id = plan.parts[part].ShownId().c_str();
        if (name) *name = plan.parts[part].name.c_str();
        if (installed) *installed = plan.installed[part] ? 1 : 0;
        return 1;
    });
}

extern "C" KV9_API const char *Kv9CrsInstallPartText(int part) {
    return Guard<const char *>("", [&] { return ValidPart(part) ? InstallPartText(static_cast<InstallPart>(part)) : ""; });
}

extern "C" KV9_API int Kv9CrsInstallGeoidHeight(KV9_CRS_INSTALL *install, double *height) {
    return Guard(0, [&] {
        // The return value tells a missing height from a real height of 0; the height exists only
        // if the analysis was asked for the geoid test.
        if (!install || !install->analysis.plan.geoidValid) return 0;
        if (height) *height = install->analysis.plan.geoidHeight;
        return 1;
    });
}

extern "C" KV9_API int Kv9CrsInstallEntryCount(KV9_CRS_INSTALL *install, int geoidByProj) {
    return Guard(0, [&] { return install ? static_cast<int>(Entries(install, geoidByProj).size()) : 0; });
}

extern "C" KV9_API int Kv9CrsInstallEntry(KV9_CRS_INSTALL *install, int geoidByProj, int index,
                                          const char **section, const char **key, const char **value) {
    return Guard(0, [&] {
        if (!install) return 0;
        // Pass the same geoidByProj as for the count, or the index may refer to a different set of
        // entries.
        const std::vector<CatalogueEntry> &entries = Entries(install, geoidByProj);
        if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
        const CatalogueEntry &e = entries[static_cast<size_t>(index)];
        if (section) *section = e.section.c_str();
        if (key) *key = e.key.c_str();
        if (value) *value = e.value.c_str();
        return 1;
    });
}

extern "C" KV9_API int Kv9CrsInstall(KV9_CRS_INSTALL *install, int geoidByProj) {
    return Guard(0, [&] {
        if (!install || !install->analysis.Installable()) {
            SetLastError(KV9_ERR_ARGUMENT, "the CRS cannot be installed");
            return 0;
        }
        if (!InstallNewParts(install->analysis.plan, geoidByProj != 0)) return 0;
        // Reads the flags back from the catalogue, so that a later status or part query on this
        // handle reflects what was written.
        ReadInstalledFlags(install->analysis.plan);
        return 1;
    });
}
