// cosys ops and cosys transform --from --to: PROJ's operations between two
// systems of the catalogue or of the EPSG register.
#include "proj_ops.h"

#include <proj.h>
#include <proj_experimental.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"
#include "points.h"

namespace {

// Lets unique_ptr free PROJ's handles. Wherever a Context and its Objects are held together the
// Context is declared first, because destruction runs in reverse order and an Object must go
// before the context it was made in.
struct ContextDeleter {
    void operator()(PJ_CONTEXT *c) const { proj_context_destroy(c); }
};
struct ObjectDeleter {
    void operator()(PJ *p) const { proj_destroy(p); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Object = std::unique_ptr<PJ, ObjectDeleter>;

// NewContext turns PROJ's log off, so the context's error number is where a reason comes from. Ask
// before another PROJ call on the same context can change it.
std::string LastProjError(PJ_CONTEXT *ctx) {
    const char *text = proj_context_errno_string(ctx, proj_context_errno(ctx));
    return text && *text ? text : "unknown error";
}

// "EPSG:n" as it is; a catalogue Id (horizontal, else vertical) as its EPSG
// code or, without one, its WKT. Empty after saying why.
std::string ProjDefinition(const std::string &sys) {
    // The prefix matches in any case and something must follow it: "epsg:25832" passes, a bare
    // "EPSG:" goes on to the catalogue. What follows is not checked here; proj_create rejects a
    // bad code later.
    if (sys.size() > 5 && strncasecmp(sys.c_str(), "EPSG:", 5) == 0) return sys;
    std::string definition;
    ZEL_COSYS *cs = CoSysCreate();
    vCoSysSetID(cs, sys.c_str());
    // Horizontal systems are tried first, so an Id that both kinds share means the horizontal one.
    if (CoSysRead(cs)) {
        if (int code = iCoSysGetEPSG(cs); code > 0) {
            definition = "EPSG:" + std::to_string(code);
        } else {
            std::vector<char> wkt(65536);
            if (boCoSysGetEsriWKT(cs, wkt.data(), static_cast<int>(wkt.size()))) definition = wkt.data();
        }
        if (definition.empty()) Fail("the system '%s' has neither an EPSG code nor a WKT definition", sys.c_str());
        CoSysClose(cs);
        return definition;
    }
    CoSysClose(cs);
    ZEL_COSYS_VER *v = CoSysVerCreate();
    vCoSysVerSetID(v, sys.c_str());
    if (CoSysVerRead(v)) {
        // A vertical system has no WKT to fall back on here: without a positive EPSG code the
        // definition stays empty and the callers give up.
        if (int code = iCoSysVerGetEPSG(v); code > 0)
            definition = "EPSG:" + std::to_string(code);
        else
            Fail("the vertical system '%s' has no EPSG code", sys.c_str());
    } else {
        Fail("'%s' is neither a system of the catalogue nor EPSG:n", sys.c_str());
    }
    CoSysVerClose(v);
    return definition;
}

// A context that keeps PROJ's own log off standard error: failures are
// reported in this program's words.
PJ_CONTEXT *NewContext() {
    PJ_CONTEXT *ctx = proj_context_create();
    proj_log_level(ctx, PJ_LOG_NONE);
    return ctx;
}

// A geographic system, or a compound one whose horizontal part is.
bool IsGeographic(PJ_CONTEXT *ctx, PJ *crs) {
    // A compound system is judged by its part 0, the horizontal one, through a second call on that
    // part; a part that cannot be fetched counts as not geographic.
    const PJ_TYPE type = proj_get_type(crs);
    if (type == PJ_TYPE_COMPOUND_CRS) {
        Object horizontal(proj_crs_get_sub_crs(ctx, crs, 0));
        return horizontal && IsGeographic(ctx, horizontal.get());
    }
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// A system with a height: compound, vertical or geographic 3-D.
bool HasHeight(PJ *crs) {
    const PJ_TYPE type = proj_get_type(crs);
    return type == PJ_TYPE_COMPOUND_CRS || type == PJ_TYPE_VERTICAL_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// PROJ's ballpark operation: a datum or a height passed on unchanged.
bool IsBallpark(PJ_CONTEXT *ctx, PJ *op) {
    // The name is searched as well as the flag; leaving out the first letter finds both "Ballpark"
    // and "ballpark".
    if (proj_coordoperation_has_ballpark_transformation(ctx, op)) return true;
    const char *name = proj_get_name(op);
    return name && std::strstr(name, "allpark") != nullptr;
}

struct OpsArgs {
    std::string from, to;
    bool all = false;
};

// Turns both names into PROJ definitions, asks a factory for the candidate operations and prints
// them in the order PROJ returns; the exit status is 1 when a system is unknown or the list is
// empty.
int Ops(const OpsArgs &a) {
    // Both names are resolved before either is tested, so two bad ones are both reported in one
    // run.
    const std::string from = ProjDefinition(a.from), to = ProjDefinition(a.to);
    if (from.empty() || to.empty()) return 1;
    Context ctx(NewContext());
    Object source(proj_create(ctx.get(), from.c_str())), target(proj_create(ctx.get(), to.c_str()));
    if (!source || !target)
        return Fail("PROJ does not know %s: %s", (source ? a.to : a.from).c_str(), LastProjError(ctx.get()).c_str());
    PJ_OPERATION_FACTORY_CONTEXT *factory = proj_create_operation_factory_context(ctx.get(), nullptr);
    // Partial intersection also admits operations that cover just a part of the area of interest;
    // PROJ's default, strict containment, would leave them out.
    proj_operation_factory_context_set_spatial_criterion(ctx.get(), factory,
                                                         PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    // Used for sorting, a missing grid moves an operation behind those that can run; ignored,
    // grids have no influence on the order.
    proj_operation_factory_context_set_grid_availability_use(
        ctx.get(), factory,
        a.all ? PROJ_GRID_AVAILABILITY_IGNORED : PROJ_GRID_AVAILABILITY_USED_FOR_SORTING);
    PJ_OBJ_LIST *ops = proj_create_operations(ctx.get(), source.get(), target.get(), factory);
    proj_operation_factory_context_destroy(factory);
    const int n = ops ? proj_list_get_count(ops) : 0;
    if (n == 0) {
        if (ops) proj_list_destroy(ops);
        return Fail("PROJ has no operation from %s to %s", a.from.c_str(), a.to.c_str());
    }
    std::printf("%d candidate operation%s from %s to %s (%s):\n", n, n == 1 ? "" : "s", a.from.c_str(),
                a.to.c_str(), a.all ? "in PROJ's order" : "best first");
    for (int i = 0; i < n; ++i) {
        // proj_list_get hands over an object of its own for each index, so it is freed here at
        // each turn, apart from the list.
        Object op(proj_list_get(ctx.get(), ops, i));
        const char *auth = proj_get_id_auth_name(op.get(), 0), *code = proj_get_id_code(op.get(), 0);
        const double accuracy = proj_coordoperation_get_accuracy(ctx.get(), op.get());
        const char *area = nullptr;
        double w, s, e, nn;
        proj_get_area_of_use(ctx.get(), op.get(), &w, &s, &e, &nn, &area);
        // The area without its closing full stop: more follows it.
        std::string areaText = area && *area ? area : "unknown";
        while (!areaText.empty() && areaText.back() == '.') areaText.pop_back();
        // PROJ gives a negative accuracy when it knows none. Smaller values get more decimals:
        // 0.05 prints as "0.050 m", 1.5 as "1.50 m" and 25 as "25 m".
        std::string acc = accuracy >= 0 ? Fixed(accuracy, accuracy < 0.1 ? 3 : accuracy < 10 ? 2 : 0) + " m"
                                        : std::string("unknown");
        std::printf("%2d. %s%s%s\n    accuracy: %s; area: %s%s\n", i + 1,
                    auth && code ? (std::string(auth) + ":" + code + ", ").c_str() : "", proj_get_name(op.get()),
                    IsBallpark(ctx.get(), op.get()) ? " [ballpark: values pass unchanged]" : "", acc.c_str(), areaText.c_str(),
                    proj_coordoperation_is_instantiable(ctx.get(), op.get()) ? "" : "; a grid it needs is missing");
    }
    proj_list_destroy(ops);
    return 0;
}

} // namespace

// Makes one operation up front to report an impossible pair and detect a ballpark one before any
// point is read, then runs the point filter, whose workers each own an operation. Failures of
// single points are counted and end up in the exit status.
int TransformThroughProj(const std::string &fromSys, const std::string &toSys, const std::string &file,
                         int decimals, bool stats, bool allowBallpark, int jobs) {
    const std::string from = ProjDefinition(fromSys), to = ProjDefinition(toSys);
    if (from.empty() || to.empty()) return 1;
    // An operation and its context: one for each thread, as PROJ asks.
    struct Operation {
        // Declared before the operations so that it is destroyed after them.
        Context ctx{NewContext()};
        Object raw, op;
    };
    // Normalizing puts longitude or easting first, whatever axis order the systems define, which
    // is the x y order of the input lines. A failure leaves op null for the caller to test; raw is
    // kept for the ballpark check.
    auto make = [&] {
        auto o = std::make_unique<Operation>();
        o->raw.reset(proj_create_crs_to_crs(o->ctx.get(), from.c_str(), to.c_str(), nullptr));
        if (o->raw) o->op.reset(proj_normalize_for_visualization(o->ctx.get(), o->raw.get()));
        return o;
    };
    std::unique_ptr<Operation> first = make();
    if (!first->op)
        return Fail("PROJ has no transformation from %s to %s: %s", fromSys.c_str(), toSys.c_str(),
                    LastProjError(first->ctx.get()).c_str());
    // The systems in a context of their own: the first operation's goes to a thread.
    Context systems(NewContext());
    PJ_CONTEXT *ctx = systems.get();
    Object source(proj_create(ctx, from.c_str())), target(proj_create(ctx, to.c_str()));
    // Latitudes and longitudes need more decimals than metres for the same resolution.
    const int heightDecimals = decimals >= 0 ? decimals : 4;
    // A vertical target keeps the source's horizontal part.
    PJ *horizontal = target && proj_get_type(target.get()) == PJ_TYPE_VERTICAL_CRS ? source.get() : target.get();
    // A count the user gave wins. Otherwise degrees get 9 decimals and metres 4, both about 0.1 mm
    // on the ground: 1e-9 degree of latitude is some 0.11 mm.
    const int minDecimals = decimals >= 0 ? decimals : horizontal && IsGeographic(ctx, horizontal) ? 9 : 4;
    // A point without a height cannot go through a height transformation.
    const bool needsHeight = (source && HasHeight(source.get())) || (target && HasHeight(target.get()));
    // Worked out once, while first still holds its operation; the factory below moves it away. The
    // workers refer to this string, which outlives the run, and a text that is not empty fails
    // each point with that reason.
    const std::string ballpark =
        !allowBallpark && IsBallpark(first->ctx.get(), first->raw.get())
            ? "PROJ offers only a ballpark operation from " + fromSys + " to " + toSys +
                  " (values passed on unchanged; a grid it needs may be missing): add --allow-ballpark to accept it"
            : std::string();
    FilterCount count;
    const bool ok = RunPointFilter(
        file, PointLayout{2, 3, "[id] x y [h]"}, {"x", "y", "h"}, 0,
        [&]() -> std::unique_ptr<PointWorker> {
            // The first worker takes the operation already made; later ones find first empty and
            // make their own, with a context of their own.
            std::unique_ptr<Operation> o = first ? std::move(first) : make();
            if (!o->op) return nullptr;
            return MakeWorker([o = std::move(o), &ballpark, needsHeight, heightDecimals, minDecimals](
                                  const InputPoint &p, OutFields &out, std::string &why) {
                if (!ballpark.empty()) {
                    why = ballpark;
                    return false;
                }
                if (needsHeight && p.count < 3) {
                    why = kNoHeight;
                    return false;
                }
                PJ *op = o->op.get();
                // Clears the error of an earlier point, which could otherwise be given as the
                // reason for this one.
                proj_errno_reset(op);
                // HUGE_VAL as the time means that none is given. A missing height goes in as 0,
                // and the loop below, bounded by p.count, never prints it.
                PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(p.v[0], p.v[1], p.count == 3 ? p.v[2] : 0, HUGE_VAL));
                for (size_t i = 0; i < p.count; ++i) {
                    // PROJ marks a failed point with HUGE_VAL. Fields already added for this point
                    // do no harm, as the filter replaces them by '*' on false.
                    if (!std::isfinite(c.v[i]) || c.v[i] == HUGE_VAL) {
                        why = "PROJ could not transform the point: " + LastProjError(o->ctx.get());
                        return false;
                    }
                    // The default or chosen count is a minimum: with 4, an input of "10.5" gives 4
                    // decimals and one of "10.123456" gives 6.
                    out.AddFixed(c.v[i], std::max(p.decimals[i], i == 2 ? heightDecimals : minDecimals));
                }
                return true;
            });
        },
        jobs, count);
    if (!ok) return 1;
    if (stats || count.failed) PrintCounts(count);
    return FilterStatus(count);
}

// CLI11 writes into the fields of a while parsing, after this function has returned; the returned
// lambda shares ownership and so keeps them alive until Ops reads them.
CommandRun DefineOps(CLI::App &cmd) {
    auto a = std::make_shared<OpsArgs>();
    cmd.add_flag("--all", a->all, "also the operations whose grids are not installed, in PROJ's order");
    cmd.add_option("FROM", a->from, "source system: a catalogue Id or EPSG:n")->required()->type_name("");
    cmd.add_option("TO", a->to, "target system: a catalogue Id or EPSG:n")->required()->type_name("");
    cmd.footer("Lists the operations PROJ knows between the two systems with their accuracy and area of use,\n"
               "those whose grids are installed first; 'cosys transform --from FROM --to TO' uses the best\n"
               "one for each point.\n");
    return [a](const CliContext &) { return Ops(*a); };
}

// The context comes first here too, so that both operations are destroyed before it.
struct GridThroughProj::Parts {
    Context ctx{NewContext()};
    Object flat, withHeight; // from EPSG:4258, and from EPSG:4937 to the system made 3-D
};

// Builds two operations, one for points without a height and one for points with it. Each early
// return leaves ok_ false.
GridThroughProj::GridThroughProj(const std::string &sys) : parts_(new Parts) {
    const std::string definition = ProjDefinition(sys);
    if (definition.empty()) return;
    PJ_CONTEXT *ctx = parts_->ctx.get();
    Object target(proj_create(ctx, definition.c_str()));
    // Without the promotion to 3-D the target would have no ellipsoidal height axis to receive the
    // height from EPSG:4937.
    Object target3d(target ? proj_crs_promote_to_3D(ctx, nullptr, target.get()) : nullptr);
    Object source(proj_create(ctx, "EPSG:4258")), source3d(proj_create(ctx, "EPSG:4937"));
    auto make = [&](PJ *from, PJ *to, Object &op) {
        Object raw(from && to ? proj_create_crs_to_crs_from_pj(ctx, from, to, nullptr, nullptr) : nullptr);
        // Fail returns a nonzero exit status, so its negation is the false this lambda needs.
        if (!raw) return !Fail("PROJ has no transformation from EUREF89 to '%s'", sys.c_str());
        if (IsBallpark(ctx, raw.get()))
            return !Fail("PROJ knows no datum change from EUREF89 to '%s' (only a ballpark operation)", sys.c_str());
        op.reset(proj_normalize_for_visualization(ctx, raw.get()));
        return op != nullptr;
    };
    // Both operations must exist before ok() is true; the second is not tried when the first
    // fails, which keeps it to one message.
    ok_ = make(source.get(), target.get(), parts_->flat) && make(source3d.get(), target3d.get(), parts_->withHeight);
}

// Defined here because Parts is complete only in this file, and delete needs the complete type.
GridThroughProj::~GridThroughProj() { delete parts_; }

// Call only when ok() is true, else op may be null. Although const, it works on the object's
// single PROJ context, so threads must not share one object.
bool GridThroughProj::Forward(double lat, double lon, const double *h, double out[3], std::string &why) const {
    PJ *op = h ? parts_->withHeight.get() : parts_->flat.get();
    proj_errno_reset(op);
    // The normalized operation takes longitude first, hence the swap of the arguments.
    const PJ_COORD c = proj_trans(op, PJ_FWD, proj_coord(lon, lat, h ? *h : 0, HUGE_VAL));
    for (int i = 0; i < (h ? 3 : 2); ++i)
        if (!std::isfinite(c.v[i]) || c.v[i] == HUGE_VAL) {
            why = "PROJ could not transform the point: " + LastProjError(parts_->ctx.get());
            return false;
        }
    // Copied only after the checks, so out is untouched on failure. Without a height, out[2] is
    // unchecked and carries no meaning.
    for (int i = 0; i < 3; ++i) out[i] = c.v[i];
    return true;
}
