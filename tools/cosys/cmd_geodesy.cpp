// cosys to-geo / from-geo / convergence: grid and geographic coordinates and
// the meridian convergence of a horizontal system of the catalogue, for one
// point of the command line or as filters.
#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"
#include "points.h"
#include "proj_ops.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr int kKrovak = 11; // projection type whose longitudes count from Ferro

// Options and arguments shared by the three commands.
struct GeoArgs {
    std::string id;
    std::vector<std::string> points;
    bool dms = false, gon = false, datumShift = false;
    int decimals = -1; // -1: the unit's default
    int jobs = 1;
    AngleUnit Unit() const { return dms ? AngleUnit::Dms : gon ? AngleUnit::Gon : AngleUnit::Degrees; }
    int AngleDecimals() const { return decimals >= 0 ? decimals : dms ? 5 : 10; }
};

const char *kPointsHelp = "the grid point, or a file of points (default: standard input)";

void AddSystem(CLI::App &cmd, GeoArgs &a) {
    cmd.add_option("ID", a.id, "horizontal system of the catalogue")->required()->type_name("");
}

void AddAngleOptions(CLI::App &cmd, GeoArgs &a) {
    CLI::Option_group *unit = cmd.add_option_group("unit", "angles in degrees unless one of");
    unit->add_flag("--dms", a.dms, "degrees, minutes and seconds (59d54'36.12345\"N)");
    unit->add_flag("--gon", a.gon, "gon (400 to the circle)");
    unit->require_option(0, 1);
    cmd.add_option("--decimals", a.decimals, "decimals of the angles (of the seconds with --dms; default 10, 5 "
                                             "with --dms)")
        ->check(CLI::Range(0, 15))->type_name("N");
}

const char *UnitLabel(AngleUnit unit) {
    switch (unit) {
    case AngleUnit::Gon: return "gon";
    case AngleUnit::Dms: return "dms";
    default: return "degrees";
    }
}

const char *UserUnitName(int angle) {
    switch (angle) {
    case 2: return "D.MMSS";
    case 3: return "gon";
    default: return "degrees";
    }
}

// The system when it has an inverse projection; null after saying why.
bool HasInverse(ZEL_COSYS *cs) {
    const int type = cs->Projection.Type;
    if (type == 1 || type == 2 || type == 3 || type == kKrovak || type == 12) return true;
    Fail("'%s' has projection type %d, which has no inverse", cs->Id, type);
    return false;
}

// Where the latitude and longitude of a system belong: its datum, named.
std::string DatumNote(ZEL_COSYS *cs) {
    std::string note = std::string("datum ") + sCoSysGetDatumName(cs);
    if (cs->Projection.Type == kKrovak) note += ", longitude east of Ferro";
    return note;
}

// The single-point layout: the chosen unit on one line and, when no unit was
// chosen, the system's user angle unit on the next.
void PrintAngleLines(ZEL_COSYS *cs, const GeoArgs &a, const double *radians, int count, bool latLon) {
    std::printf("%-8s", UnitLabel(a.Unit()));
    for (int i = 0; i < count; ++i)
        std::printf(" %s", FormatAngle(radians[i] * kRadToDeg, a.Unit(), a.AngleDecimals(),
                                       latLon ? "NE"[i] : 0, latLon ? "SW"[i] : 0)
                               .c_str());
    if (a.dms || a.gon) {
        std::printf("\n");
        return;
    }
    std::printf("\n%-8s", UserUnitName(iCoSysGetUserSysAngleSystem(cs)));
    for (int i = 0; i < count; ++i) std::printf(" %s", Fixed(dCoSysScaleAng2User(cs, radians[i]), a.AngleDecimals()).c_str());
    std::printf("\n");
}

const PointLayout kGridPoint{2, 2, "[id] E N"};

// The projections compute far outside their domain too, with errors that
// grow fast (metres, then kilometres): such points are given, and counted in
// one warning so that none passes silently.
// Threads count into one.
struct OutsideDomain {
    const ZEL_COSYS *cs;
    std::atomic<long> count{0};
    void Grid(const ZEL_COSYS *own, const InputPoint &p) {
        const ZEL_XY xy{p.v[0], p.v[1]};
        if (!Kv9CoSysGridInsideProjectionDomain(own, &xy)) ++count;
    }
    void Geographic(const ZEL_COSYS *own, const InputPoint &p) {
        if (!Kv9CoSysInsideProjectionDomain(own, p.v[0], p.v[1])) ++count;
    }
    // The warning, when any point was outside; the status passes through.
    int Warn(int status) const {
        if (const long n = count.load())
            std::fprintf(stderr,
                         "cosys: warning: %ld point%s outside the domain of the projection of '%s', where its "
                         "accuracy is not stated (computed all the same)\n",
                         n, n == 1 ? " lies" : "s lie", cs->Id);
        return status;
    }
};

// A system of the catalogue for each thread: the first thread computes with
// the one the command read and checked, every other with one it reads.
struct ThreadSystem {
    std::unique_ptr<CatalogueSystem> own;
    ZEL_COSYS *cs = nullptr;
};
class SystemPerThread {
public:
    explicit SystemPerThread(const std::string &id) : id_(id), main_(id) {}
    ZEL_COSYS *get() const { return main_.get(); }
    ThreadSystem Take() {
        if (!lent_) {
            lent_ = true;
            return {nullptr, main_.get()};
        }
        ThreadSystem t{std::make_unique<CatalogueSystem>(id_)};
        t.cs = t.own->get();
        return t;
    }

private:
    std::string id_;
    CatalogueSystem main_;
    bool lent_ = false;
};

bool LatLon(ZEL_COSYS *cs, OutsideDomain &outside, const InputPoint &p, double *out, std::string &why) {
    const ZEL_XY xy{p.v[0], p.v[1]};
    vCoSysCalcLatitudeLongitude(cs, &xy, &out[0], &out[1]);
    if (std::isfinite(out[0]) && std::isfinite(out[1]) && std::fabs(out[0]) <= M_PI / 2) {
        outside.Grid(cs, p);
        return true;
    }
    why = "no latitude and longitude (the point is far outside the projection)";
    return false;
}

int ToGeo(const GeoArgs &a) {
    PointSource source = ResolvePoints(a.points, kGridPoint, "E N");
    SystemPerThread systems(a.id);
    ZEL_COSYS *cs = systems.get();
    if (!cs || !HasInverse(cs)) return 1;
    OutsideDomain outside{cs};
    if (source.single) {
        double ll[2];
        std::string why;
        if (!LatLon(cs, outside, source.point, ll, why)) return Fail("%s", why.c_str());
        std::printf("%-8s latitude longitude (%s)\n", "", DatumNote(cs).c_str());
        PrintAngleLines(cs, a, ll, 2, a.dms);
        return outside.Warn(0);
    }
    const std::string comment = std::string("latitude longitude in ") + UnitLabel(a.Unit()) + ", " + DatumNote(cs);
    return outside.Warn(RunPoints(
        source, kGridPoint, {"latitude", "longitude"}, 2,
        [&]() -> std::unique_ptr<PointWorker> {
            ThreadSystem sys = systems.Take();
            if (!sys.cs) return nullptr;
            return MakeWorker([sys = std::move(sys), &a, &outside](const InputPoint &p, OutFields &out,
                                                                     std::string &why) {
                double ll[2];
                if (!LatLon(sys.cs, outside, p, ll, why)) return false;
                for (int i = 0; i < 2; ++i)
                    out.Add(FormatAngle(ll[i] * kRadToDeg, a.Unit(), a.AngleDecimals(), "NE"[i], "SW"[i]));
                return true;
            });
        },
        a.jobs, comment));
}

// The library's forward projection carries EUREF89 to the system's own
// ellipsoid through earth-centred coordinates; only the datum NGO1948 gets a
// shift too (a built-in table). Any other datum changes the ellipsoid alone,
// which leaves its datum shift out: 108 m for OSGB36.
bool EllipsoidOnly(const ZEL_COSYS *cs) {
    return std::strcmp(cs->Datum.Id, "EUREF89") != 0 && std::strcmp(cs->Datum.Id, "NGO1948") != 0;
}

// What becomes of the datum on the way to the grid, for the header line;
// empty for EUREF89.
std::string ForwardDatumNote(ZEL_COSYS *cs, bool datumShift) {
    const std::string name = sCoSysGetDatumName(cs);
    if (datumShift) return "datum " + name + " through PROJ's datum change";
    if (std::strcmp(cs->Datum.Id, "NGO1948") == 0) return "datum " + name + " through the built-in NGO1948 shift table";
    if (!EllipsoidOnly(cs)) return "";
    return "datum " + name + ": its ellipsoid only, no datum shift, which can be metres to hundreds of metres; "
                             "--datum-shift for PROJ's";
}

// The grid point of a EUREF89 latitude and longitude (and height).
bool GridPoint(ZEL_COSYS *cs, const GridThroughProj *proj, OutsideDomain &outside, int decimals, const InputPoint &p,
               OutFields &out, std::string &why) {
    if (std::fabs(p.v[0]) > 90 || std::fabs(p.v[1]) > 180) {
        why = "latitude or longitude out of range";
        return false;
    }
    ZEL_XYZ g{};
    ZEL_XY flat{};
    bool ok;
    if (proj) {
        double v[3];
        if (!proj->Forward(p.v[0], p.v[1], p.count == 3 ? &p.v[2] : nullptr, v, why)) return false;
        g = ZEL_XYZ{v[0], v[1], v[2]};
        ok = true;
    } else {
        ok = p.count == 3 ? boCoSysFromDecimalLatitudeLongitude3d(cs, p.v[0], p.v[1], p.v[2], &g)
                          : boCoSysFromDecimalLatitudeLongitude(cs, p.v[0], p.v[1], &flat);
        if (p.count == 2) g = ZEL_XYZ{flat.x, flat.y, 0};
    }
    if (!ok) {
        why = "'" + std::string(cs->Id) + "' has no forward projection (type " + std::to_string(cs->Projection.Type) +
              ")";
        return false;
    }
    const double v[3] = {g.x, g.y, g.z};
    for (size_t i = 0; i < p.count; ++i) {
        if (!std::isfinite(v[i])) {
            why = "no grid point (too far from the projection's area)";
            return false;
        }
        out.AddFixed(v[i], decimals);
    }
    outside.Geographic(cs, p);
    return true;
}

int FromGeo(const GeoArgs &a) {
    const PointLayout layout{2, 3, "[id] LAT LON [H]"};
    PointSource source = ResolvePoints(a.points, layout, "LAT LON [H]");
    SystemPerThread systems(a.id);
    ZEL_COSYS *cs = systems.get();
    if (!cs) return 1;
    const int decimals = a.decimals >= 0 ? a.decimals : 3;
    std::unique_ptr<GridThroughProj> proj;
    if (a.datumShift && !(proj = std::make_unique<GridThroughProj>(a.id))->ok()) return 1;
    const std::string datum = ForwardDatumNote(cs, a.datumShift);
    if (source.single && !a.datumShift && EllipsoidOnly(cs))
        std::fprintf(stderr, "cosys: note: %s\n", datum.c_str());
    OutsideDomain outside{cs};
    const std::string comment = std::string("easting northing [height] in ") + cs->Id +
                                " from EUREF89 latitude longitude" + (datum.empty() ? "" : " (" + datum + ")");
    return outside.Warn(RunPoints(
        source, layout, {"easting", "northing", "height"}, 2,
        [&]() -> std::unique_ptr<PointWorker> {
            ThreadSystem sys = systems.Take();
            if (!sys.cs) return nullptr;
            // PROJ's operations belong to one thread each.
            std::unique_ptr<GridThroughProj> own;
            if (proj && sys.own && !(own = std::make_unique<GridThroughProj>(a.id))->ok()) return nullptr;
            const GridThroughProj *shift = own ? own.get() : proj.get();
            return MakeWorker([sys = std::move(sys), own = std::move(own), shift, &outside, decimals](
                                  const InputPoint &p, OutFields &out, std::string &why) {
                return GridPoint(sys.cs, shift, outside, decimals, p, out, why);
            });
        },
        a.jobs, comment));
}

int Convergence(const GeoArgs &a) {
    PointSource source = ResolvePoints(a.points, kGridPoint, "E N");
    SystemPerThread systems(a.id);
    ZEL_COSYS *cs = systems.get();
    if (!cs) return 1;
    OutsideDomain outside{cs};
    auto gamma = [&outside](ZEL_COSYS *own, const InputPoint &p, double &out, std::string &why) {
        const ZEL_XY xy{p.v[0], p.v[1]};
        out = dCoSysMeridianConvergence(own, &xy);
        if (std::isfinite(out)) {
            outside.Grid(own, p);
            return true;
        }
        why = "no meridian convergence at this point";
        return false;
    };
    if (source.single) {
        double g;
        std::string why;
        if (!gamma(cs, source.point, g, why)) return Fail("%s", why.c_str());
        PrintAngleLines(cs, a, &g, 1, false);
        return outside.Warn(0);
    }
    return outside.Warn(RunPoints(
        source, kGridPoint, {"convergence"}, 1,
        [&]() -> std::unique_ptr<PointWorker> {
            ThreadSystem sys = systems.Take();
            if (!sys.cs) return nullptr;
            return MakeWorker([sys = std::move(sys), &a, gamma](const InputPoint &p, OutFields &out,
                                                                 std::string &why) {
                double g;
                if (!gamma(sys.cs, p, g, why)) return false;
                out.Add(FormatAngle(g * kRadToDeg, a.Unit(), a.AngleDecimals()));
                return true;
            });
        },
        a.jobs, std::string("meridian convergence in ") + UnitLabel(a.Unit())));
}

} // namespace

CommandRun DefineToGeo(CLI::App &cmd) {
    auto a = std::make_shared<GeoArgs>();
    AddAngleOptions(cmd, *a);
    AddSystem(cmd, *a);
    cmd.add_option("E N | FILE", a->points, kPointsHelp)->expected(0, 2)->type_name("");
    AddJobsOption(cmd, a->jobs);
    cmd.footer("The latitude and longitude are on the system's own datum, named in the output: for the NGO\n"
               "systems that is NGO 1948, not EUREF89. One point prints degrees and the system's user angle\n"
               "unit; a file or standard input ('id E N' or 'E N' a line) prints one line per input line\n"
               "after a '#' line naming the units and the datum, with '*' for a point that fails. Points\n"
               "outside the projection's domain are computed and counted in a warning.\n");
    return [a](const CliContext &) { return ToGeo(*a); };
}

CommandRun DefineFromGeo(CLI::App &cmd) {
    auto a = std::make_shared<GeoArgs>();
    cmd.add_option("--decimals", a->decimals, "decimals of the coordinates (default 3)")->check(CLI::Range(0, 15))->type_name("N");
    AddSystem(cmd, *a);
    cmd.add_option("LAT LON [H] | FILE", a->points,
                   "EUREF89 latitude and longitude in decimal degrees and an ellipsoidal height, or a file of "
                   "points (default: standard input)")
        ->expected(0, 3)
        ->type_name("");
    cmd.add_flag("--datum-shift", a->datumShift,
                 "the datum change through PROJ (the system's EPSG code or WKT) instead of the library's projection");
    AddJobsOption(cmd, a->jobs);
    cmd.footer("The latitude and longitude are EUREF89 (ETRS89). For a system on another datum the library's\n"
               "projection changes the ellipsoid only: no datum shift (108 m for OSGB36, EPSG:27700), except\n"
               "for NGO 1948, which has a built-in shift table. The header line says which; --datum-shift\n"
               "takes PROJ's best operation with its datum change instead (refused when PROJ knows only a\n"
               "ballpark one). Lines of a file are 'id LAT LON [H]' or 'LAT LON [H]'. Points outside the\n"
               "projection's domain are computed and counted in a warning.\n");
    return [a](const CliContext &) { return FromGeo(*a); };
}

CommandRun DefineConvergence(CLI::App &cmd) {
    auto a = std::make_shared<GeoArgs>();
    AddAngleOptions(cmd, *a);
    AddSystem(cmd, *a);
    cmd.add_option("E N | FILE", a->points, kPointsHelp)->expected(0, 2)->type_name("");
    AddJobsOption(cmd, a->jobs);
    cmd.footer("The angle from grid north to true north, positive east of the central meridian. Points\n"
               "outside the projection's domain are computed and counted in a warning.\n");
    return [a](const CliContext &) { return Convergence(*a); };
}
