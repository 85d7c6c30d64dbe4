#include "install/crs_install.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "catalogue/catalogue.h"
#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "catalogue/sections.h"
#include "geodesy/constants.h"
#include "platform/ini.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

// The projection methods the catalogue can hold, by PROJ's method name and
// by EPSG method code.
struct MethodRow {
    const char *name;
    int code;
    int type;
};
constexpr MethodRow kMethods[] = {
    {"Transverse Mercator", 9807, 1},
    {"Lambert Conic Conformal (2SP)", 9802, 2},
    {"Oblique Stereographic", 9809, 3},
};

// The EPSG parameters a catalogue system holds.
enum : int {
    kLatitudeOfOrigin = 8801,
    kLongitudeOfOrigin = 8802,
    kScaleFactor = 8805,
    kFalseEasting = 8806,
    kFalseNorthing = 8807,
};

// PROJ's conversion factor of the degree (to radians).
constexpr double kDegreeFactor = 0.017453292519943295;

std::string EpsgId(int code) { return "EPSG:" + std::to_string(code); }

std::string Lower(const std::string &s) {
    std::string out = s;
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Text(const char *s) { return s ? s : ""; }

int Id0Code(const PJ *obj) { return EpsgCodeValue(proj_get_id_code(obj, 0)); }

// Method code and name of a projected CRS's conversion; 0 and "" otherwise.
void ConversionMethod(PJ_CONTEXT *ctx, const PJ *crs, int *code, std::string *name) {
    *code = 0;
    name->clear();
    if (!crs || proj_get_type(crs) != PJ_TYPE_PROJECTED_CRS) return;
    ProjObjectPtr op(proj_crs_get_coordoperation(ctx, crs));
    const char *methodName = nullptr, *methodAuth = nullptr, *methodCode = nullptr;
    if (!op || !proj_coordoperation_get_method_info(ctx, op.get(), &methodName, &methodAuth, &methodCode)) return;
    *code = EpsgCodeValue(methodCode);
    *name = Text(methodName);
}

// A parameter value in degrees (angles) or metres (lengths). Values PROJ
// reports in degrees or metres are taken as they are; others (grads,
// sexagesimal degrees, feet) are converted with PROJ's factor, so that a
// system defined in other units is installed with its true geometry.
double ParameterValue(double value, double factor, const char *category) {
    if (!category || factor <= 0) return value;
    if (std::strcmp(category, "angular") == 0 && std::fabs(factor - kDegreeFactor) > 1e-15)
        return value * factor * geodesy::kRadToDeg;
    if (std::strcmp(category, "linear") == 0 && factor != 1.0) return value * factor;
    return value;
}

// Greenwich longitude of the CRS's prime meridian in degrees; 0 when PROJ
// names none.
double PrimeMeridianDegrees(PJ_CONTEXT *ctx, const PJ *crs) {
    ProjObjectPtr pm(proj_get_prime_meridian(ctx, crs));
    double longitude = 0, factor = 0;
    if (!pm || !proj_prime_meridian_get_parameters(ctx, pm.get(), &longitude, &factor, nullptr) || factor <= 0)
        return 0.0;
    return longitude * factor * geodesy::kRadToDeg;
}

// A longitude in degrees brought into (−180°, 180°].
double WrapDegrees(double lon) {
    if (lon > 180.0) lon -= 360.0;
    if (lon <= -180.0) lon += 360.0;
    return lon;
}

// True when every axis of the CRS's coordinate system is in metres.
bool AxesInMetres(PJ_CONTEXT *ctx, const PJ *crs) {
    ProjObjectPtr cs(proj_crs_get_coordinate_system(ctx, crs));
    if (!cs) return false;
    const int count = proj_cs_get_axis_count(ctx, cs.get());
    for (int i = 0; i < count; ++i) {
        double factor = 0;
        if (!proj_cs_get_axis_info(ctx, cs.get(), i, nullptr, nullptr, nullptr, &factor, nullptr, nullptr, nullptr) ||
            factor != 1.0)
            return false;
    }
    return count > 0;
}

// The horizontal part of a projected CRS: the system, its datum and
// ellipsoid, the projection type and the five parameters.
bool AnalyseHorizontal(PJ_CONTEXT *ctx, const PJ *crs, CrsAnalysis &a) {
    if (!crs || proj_get_type(crs) != PJ_TYPE_PROJECTED_CRS) return false;
    InstallPlan &p = a.plan;
    InstallPlan::Part &sys = p.parts[kPartHorSystem];
    InstallPlan::Part &datum = p.parts[kPartHorDatum];
    auto fail = [&] {
        sys = {};
        datum = {};
        return false;
    };
    sys.epsg = Id0Code(crs);
    sys.id = EpsgId(sys.epsg);
    sys.name = Text(proj_get_name(crs));

    ProjObjectPtr ellipsoid(proj_get_ellipsoid(ctx, crs));
    double semiMinor = 0;
    int minorComputed = 0;
    if (!ellipsoid || !proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &p.aMajor, &semiMinor, &minorComputed,
                                                     &p.inverseFlattening))
        return fail();
    ProjObjectPtr hd(proj_crs_get_horizontal_datum(ctx, crs));
    if (!hd) return fail();
    datum.name = Text(proj_get_name(hd.get()));
    datum.epsg = Id0Code(hd.get());
    datum.id = EpsgId(datum.epsg);
    // A system naming a datum that is not installed could never be read back.
    if (datum.epsg <= 0) return fail();

    ProjObjectPtr op(proj_crs_get_coordoperation(ctx, crs));
    const char *methodName = nullptr, *methodAuth = nullptr, *methodCode = nullptr;
    if (!op || !proj_coordoperation_get_method_info(ctx, op.get(), &methodName, &methodAuth, &methodCode)) return fail();
    p.projectionType = ProjectionTypeOfMethodCode(EpsgCodeValue(methodCode));
    if (!p.projectionType) {
        a.refusals.push_back(kMethodRefused);
        return fail();
    }
    int counted = 0;
    for (int i = 0;; ++i) {
        const char *code = nullptr, *category = nullptr;
        double value = 0, factor = 0;
        if (!proj_coordoperation_get_param(ctx, op.get(), i, nullptr, nullptr, &code, &value, nullptr, &factor, nullptr,
                                           nullptr, nullptr, &category))
            break;
        value = ParameterValue(value, factor, category);
        switch (EpsgCodeValue(code)) {
        case kLatitudeOfOrigin: p.refLatitude = value; break;
        case kLongitudeOfOrigin: p.refLongitude = value; break;
        case kScaleFactor: p.scale = value; break;
        case kFalseEasting: p.shiftE = value; break;
        case kFalseNorthing: p.shiftN = value; break;
        default: continue;
        }
        ++counted;
    }
    if (counted != 5) {
        a.refusals.push_back(kParametersRefused);
        return fail();
    }
    // The catalogue counts every longitude from Greenwich (NGO 1948's axes
    // carry Oslo's 10°43'22.5" in their central meridians); EPSG gives the
    // longitude of origin from the CRS's own prime meridian (Oslo, Ferro,
    // Lisbon, Paris in grads), so the meridian's Greenwich longitude is added.
    p.refLongitude = WrapDegrees(p.refLongitude + PrimeMeridianDegrees(ctx, crs));
    // The catalogue's grid coordinates are metres: a CRS in feet would be
    // installed under its EPSG code with coordinates the code does not mean.
    if (!AxesInMetres(ctx, crs)) {
        a.refusals.push_back(kUnitRefused);
        return fail();
    }
    return true;
}

// The vertical part of a vertical CRS: the system and its vertical datum.
bool AnalyseVertical(PJ_CONTEXT *ctx, const PJ *crs, CrsAnalysis &a) {
    if (!crs || proj_get_type(crs) != PJ_TYPE_VERTICAL_CRS) return false;
    InstallPlan::Part &sys = a.plan.parts[kPartVerSystem];
    InstallPlan::Part &datum = a.plan.parts[kPartVerDatum];
    sys.epsg = Id0Code(crs);
    sys.id = EpsgId(sys.epsg);
    sys.name = Text(proj_get_name(crs));
    ProjObjectPtr vd(proj_crs_get_datum(ctx, crs));
    if (vd) {
        datum.name = Text(proj_get_name(vd.get()));
        datum.epsg = Id0Code(vd.get());
        datum.id = EpsgId(datum.epsg);
    }
    // As for the horizontal datum: a system whose datum cannot be installed
    // would name an entry that is not there.
    if (datum.epsg <= 0) {
        sys = {};
        datum = {};
        return false;
    }
    return true;
}

// The geoid height PROJ gives at the centre of the area of use: the
// operation WGS 84 -> vertical system, run backwards from height 0. An
// operation that only passes the height through (PROJ's ballpark when it
// lacks the geoid grid) gives no test value: its 0 would look like a geoid.
void GeoidTest(PJ_CONTEXT *ctx, const CrsInfo &crs, InstallPlan &p) {
    const std::string target = EpsgId(p.parts[kPartVerSystem].epsg);
    ProjObjectPtr op(proj_create_crs_to_crs(ctx, "EPSG:4326", target.c_str(), nullptr));
    if (!op || proj_coordoperation_has_ballpark_transformation(ctx, op.get())) return;
    const double lat = crs.south + (crs.north - crs.south) / 2;
    const double lon = crs.west + (crs.east - crs.west) / 2;
    PJ_COORD c = proj_trans(op.get(), PJ_INV, proj_coord(lat, lon, 0, 0));
    if (std::isfinite(c.xyz.z)) {
        p.geoidValid = true;
        p.geoidHeight = c.xyz.z;
    }
}

using CoSysPtr = std::unique_ptr<ZEL_COSYS, void (*)(ZEL_COSYS *)>;
using CoSysVerPtr = std::unique_ptr<ZEL_COSYS_VER, void (*)(ZEL_COSYS_VER *)>;

// The four catalogue records of a plan.
struct PlanRecords {
    CoSysPtr cs{CreateCoSys(), [](ZEL_COSYS *p) { CloseRecord(p); }};
    ZEL_DATUM datum{};
    CoSysVerPtr ver{CreateCoSysVer(), [](ZEL_COSYS_VER *p) { CloseRecord(p); }};
    ZEL_VERDATUM verDatum{};

    PlanRecords(const InstallPlan &p, bool geoidByProj) {
        if (!cs || !ver) throw std::bad_alloc();
        const InstallPlan::Part &hs = p.parts[kPartHorSystem], &hd = p.parts[kPartHorDatum];
        const InstallPlan::Part &vs = p.parts[kPartVerSystem], &vd = p.parts[kPartVerDatum];

        CopyField(datum.Id, hd.id.c_str());
        CopyField(datum.Name, hd.name.c_str());
        datum.AMajor = p.aMajor;
        datum.ACompr = p.inverseFlattening;
        datum.EPSG = hd.epsg;
        datum.Standard = 0;

        cs->Standard = 0;
        cs->EPSG = hs.epsg;
        cs->SheetSystem[0] = '\0';
        CopyField(cs->Id, hs.id.c_str());
        CopyField(cs->Name, hs.name.c_str());
        cs->RefLongitude = p.refLongitude * geodesy::kPi / 180.0;
        cs->RefLatitude = p.refLatitude * geodesy::kPi / 180.0;
        cs->ShiftE = p.shiftE;
        cs->ShiftN = p.shiftN;
        cs->Scale = p.scale;
        CopyField(cs->Projection.Id, std::to_string(p.projectionType).c_str());
        cs->Projection.Type = p.projectionType;
        CopyField(cs->UserCoordSystem, "DEFAULT");
        CopyField(cs->Datum.Id, hd.id.c_str());

        CopyField(verDatum.Id, vd.id.c_str());
        CopyField(verDatum.Name, vd.name.c_str());
        verDatum.EPSG = vd.epsg;
        verDatum.Standard = 0;

        CopyField(ver->Id, vs.id.c_str());
        CopyField(ver->Name, vs.name.c_str());
        ver->EPSG = vs.epsg;
        CopyField(ver->VerDatum, vd.id.c_str());
        ver->GeoideHCalcMethod = geoidByProj ? 1 : 0;
        ver->Standard = 0;
    }
};

constexpr const char *kSections[kInstallParts] = {kSecCoordSystem, kSecDatum, kSecCoordSystemVer, kSecVerDatum};
// Datums first: a system is never written before the entry it names.
constexpr InstallPart kWriteOrder[kInstallParts] = {kPartHorDatum, kPartHorSystem, kPartVerDatum, kPartVerSystem};

} // namespace

// ---------------------------------------------------------------------------
// Methods and filters
// ---------------------------------------------------------------------------

int ProjectionTypeOfMethodName(const std::string &name) {
    for (const MethodRow &m : kMethods)
        if (name == m.name) return m.type;
    return 0;
}

int ProjectionTypeOfMethodCode(int code) {
    for (const MethodRow &m : kMethods)
        if (code == m.code) return m.type;
    return 0;
}

double FilterNumber(const std::string &text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    return IniParseDouble(t.c_str());
}

CrsDatabase::CrsDatabase() : ctx_(CreateProjContext()) {
    if (!ctx_) return;
    int count = 0;
    PROJ_CRS_INFO **infos = proj_get_crs_info_list_from_database(ctx_.get(), "EPSG", nullptr, &count);
    if (!infos) return;
    list_.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const PROJ_CRS_INFO *in = infos[i];
        CrsInfo c;
        c.code = Text(in->code);
        c.name = Text(in->name);
        c.lowerName = Lower(c.name);
        c.type = in->type;
        c.deprecated = in->deprecated != 0;
        c.west = in->west_lon_degree;
        c.south = in->south_lat_degree;
        c.east = in->east_lon_degree;
        c.north = in->north_lat_degree;
        c.method = Text(in->projection_method_name);
        list_.push_back(std::move(c));
    }
    proj_crs_info_list_destroy(infos);
    heads_.resize(list_.size());
}

CrsDatabase::~CrsDatabase() = default;

size_t CrsDatabase::Find(const std::string &code) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].code == code) return i;
    return npos;
}

const CrsDatabase::CompoundHead &CrsDatabase::Head(size_t index) {
    CompoundHead &h = heads_[index];
    if (h.known) return h;
    h.known = true;
    const std::string text = "EPSG:" + list_[index].code;
    ProjObjectPtr crs(proj_create(ctx_.get(), text.c_str()));
    if (!crs) return h;
    ProjObjectPtr first(proj_crs_get_sub_crs(ctx_.get(), crs.get(), 0));
    ConversionMethod(ctx_.get(), first.get(), &h.methodCode, &h.methodName);
    return h;
}

std::vector<CrsListRow> CrsDatabase::Filter(const CrsFilter &f) {
    std::vector<CrsListRow> rows;
    const std::string name = Lower(f.name);
    const bool byLatitude = !f.latitude.empty(), byLongitude = !f.longitude.empty();
    const double latitude = byLatitude ? FilterNumber(f.latitude) : 0;
    const double longitude = byLongitude ? FilterNumber(f.longitude) : 0;
    auto typeAllowed = [&](CrsTypeFilter t) { return f.type == CrsTypeFilter::kAny || f.type == t; };
    for (size_t i = 0; i < list_.size(); ++i) {
        const CrsInfo &c = list_[i];
        if (c.deprecated) continue;
        if (!name.empty() && c.lowerName.find(name) == std::string::npos) continue;
        if (!f.code.empty() && c.code.find(f.code) == std::string::npos) continue;
        if (byLatitude && !(c.south <= latitude && latitude <= c.north)) continue;
        if (byLongitude && !(c.west <= longitude && longitude <= c.east)) continue;
        switch (c.type) {
        case PJ_TYPE_VERTICAL_CRS:
            if (typeAllowed(CrsTypeFilter::kVertical)) rows.push_back({i, "vertical", ""});
            break;
        case PJ_TYPE_PROJECTED_CRS:
            if (typeAllowed(CrsTypeFilter::kProjected) &&
                (!f.onlySupported || ProjectionTypeOfMethodName(c.method)))
                rows.push_back({i, "projected", c.method});
            break;
        case PJ_TYPE_COMPOUND_CRS:
            if (typeAllowed(CrsTypeFilter::kCompound)) {
                const CompoundHead &h = Head(i);
                if (!f.onlySupported || ProjectionTypeOfMethodCode(h.methodCode))
                    rows.push_back({i, "compound", h.methodName});
            }
            break;
        default: break;
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Analysis
// ---------------------------------------------------------------------------

bool InstallPlan::AnythingNew() const {
    for (int p = 0; p < kInstallParts; ++p)
        if (IsNew(static_cast<InstallPart>(p))) return true;
    return false;
}

CrsAnalysis AnalyseCrs(PJ_CONTEXT *ctx, const CrsInfo &crs, bool geoidTest) {
    if (!ctx) return {};
    const std::string text = "EPSG:" + crs.code;
    ProjObjectPtr obj(proj_create(ctx, text.c_str()));
    return AnalyseCrsObject(ctx, obj.get(), crs, geoidTest);
}

CrsAnalysis AnalyseCrsObject(PJ_CONTEXT *ctx, const PJ *obj, const CrsInfo &crs, bool geoidTest) {
    CrsAnalysis a;
    if (!ctx || !obj) return a;
    switch (proj_get_type(obj)) {
    case PJ_TYPE_PROJECTED_CRS: a.ok = AnalyseHorizontal(ctx, obj, a); break;
    case PJ_TYPE_VERTICAL_CRS: a.ok = AnalyseVertical(ctx, obj, a); break;
    case PJ_TYPE_COMPOUND_CRS: {
        ProjObjectPtr hor(proj_crs_get_sub_crs(ctx, obj, 0));
        ProjObjectPtr ver(proj_crs_get_sub_crs(ctx, obj, 1));
        const bool h = AnalyseHorizontal(ctx, hor.get(), a);
        const bool v = AnalyseVertical(ctx, ver.get(), a);
        a.ok = h || v;
        break;
    }
    default: break;
    }
    if (a.ok && geoidTest && a.plan.Has(kPartVerSystem)) GeoidTest(ctx, crs, a.plan);
    return a;
}

// ---------------------------------------------------------------------------
// The catalogue
// ---------------------------------------------------------------------------

namespace {

// A system the catalogue holds under another Id with the system's EPSG code
// is that system: installing it would write the same coordinate system a
// second time. Its datum is then the one the catalogue's system names.
void HeldByCode(InstallPlan &plan, InstallPart system, InstallPart datum) {
    const bool vertical = system == kPartVerSystem;
    if (!plan.Has(system) || plan.installed[system]) return;
    char id[sizeof ZEL_COSYS{}.Id];
    if (!FindIdByCode(vertical, "EPSG", std::to_string(plan.parts[system].epsg).c_str(), id, sizeof id)) return;
    plan.installed[system] = true;
    plan.parts[system].heldAs = id;
    if (!plan.Has(datum)) return;
    std::string datumId;
    if (vertical) {
        if (ZEL_COSYS_VER *v = LoadCoSysVer(id)) {
            datumId = v->VerDatum;
            FreeCoSysVer(v);
        }
    } else if (ZEL_COSYS *cs = LoadCoSys(id)) {
        datumId = cs->Datum.Id;
        FreeCoSys(cs);
    }
    plan.installed[datum] = true;
    if (!datumId.empty() && datumId != plan.parts[datum].id) plan.parts[datum].heldAs = datumId;
}

} // namespace

void ReadInstalledFlags(InstallPlan &plan) {
    IniFile *ini = OpenCatalogueForRead();
    char value[8];
    auto entry = [&](InstallPart p) {
        return plan.Has(p) && IniGetStr(ini, kSections[p], plan.parts[p].id.c_str(), "", value, sizeof value);
    };
    plan.installed[kPartHorSystem] = entry(kPartHorSystem);
    plan.installed[kPartVerSystem] = entry(kPartVerSystem);
    ZEL_DATUM d{};
    CopyField(d.Id, plan.parts[kPartHorDatum].id.c_str());
    plan.installed[kPartHorDatum] = plan.Has(kPartHorDatum) && ReadDatum(&d, ini, 1);
    ZEL_VERDATUM vd{};
    CopyField(vd.Id, plan.parts[kPartVerDatum].id.c_str());
    plan.installed[kPartVerDatum] = plan.Has(kPartVerDatum) && ReadVerDatum(&vd, ini, 1);
    IniClose(ini);
    HeldByCode(plan, kPartHorSystem, kPartHorDatum);
    HeldByCode(plan, kPartVerSystem, kPartVerDatum);
}

std::vector<CatalogueEntry> PlannedEntries(const InstallPlan &plan, bool geoidByProj) {
    PlanRecords r(plan, geoidByProj);
    std::vector<CatalogueEntry> entries;
    for (InstallPart p : kWriteOrder) {
        if (!plan.IsNew(p)) continue;
        std::string value;
        switch (p) {
        case kPartHorSystem: value = CoordSystemValue(r.cs.get()); break;
        case kPartHorDatum: value = DatumValue(&r.datum); break;
        case kPartVerSystem: value = CoordSystemVerValue(r.ver.get()); break;
        case kPartVerDatum: value = VerDatumValue(&r.verDatum); break;
        default: break;
        }
        entries.push_back({p, kSections[p], plan.parts[p].id, value});
    }
    return entries;
}

bool InstallNewParts(const InstallPlan &plan, bool geoidByProj) {
    if (!plan.AnythingNew()) return true;
    PlanRecords r(plan, geoidByProj);
    // Each part is created only when the file still lacks it at the write:
    // the analysis read the file earlier, and another writer may have come
    // between.
    std::vector<NewEntry> fresh;
    for (InstallPart p : kWriteOrder)
        if (plan.IsNew(p)) fresh.push_back({kSections[p], plan.parts[p].id});
    std::string refused;
    const EntryWrite result = CreateCatalogueEntries(
        fresh,
        [&](IniFile *ini) {
        bool written = true;
        for (InstallPart p : kWriteOrder) {
            if (!plan.IsNew(p)) continue;
            switch (p) {
            case kPartHorSystem: written = WriteCoordSystem(r.cs.get(), ini) && written; break;
            case kPartHorDatum: written = WriteDatum(&r.datum, ini) && written; break;
            case kPartVerSystem: written = WriteCoordSystemVer(r.ver.get(), ini) && written; break;
            case kPartVerDatum: written = WriteVerDatum(&r.verDatum, ini) && written; break;
            default: break;
            }
        }
        return written;
        },
        &refused);
    if (result == EntryWrite::kExists || result == EntryWrite::kIllegalId)
        ReportErrorF(result == EntryWrite::kExists ? "%s exists already" : "%s is not a legal ID", refused.c_str());
    return result == EntryWrite::kWritten;
}

const char *InstallPartText(InstallPart p) {
    switch (p) {
    case kPartHorSystem: return "Hor. coordinate system";
    case kPartHorDatum: return "Hor. datum";
    case kPartVerSystem: return "Ver. coordinate system";
    case kPartVerDatum: return "Ver. datum";
    default: return "";
    }
}
