// cosys trans list / trans show / trans default / transform: the
// transformations of trans.ini and points through one of them.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"
#include "points.h"
#include "proj_ops.h"

namespace {

// What the parser fills for transform. With from and to set, id can hold the file name instead of
// a transformation, because the first positional lands there; Transform sorts this out.
struct TransformArgs {
    std::string id, file = "-", hor, from, to;
    bool inverse = false, height = false, stats = false, allowBallpark = false;
    int decimals = -1; // -1: the default
    int jobs = 1;
};

// Owns one transformation record and closes it on every way out of a scope. Copying is deleted
// because two owners would close the same record twice.
struct TransCloser {
    ZEL_TRANS *t;
    ~TransCloser() { vTransClose(t); }
    explicit TransCloser(ZEL_TRANS *trans) : t(trans) {}
    TransCloser(const TransCloser &) = delete;
    TransCloser &operator=(const TransCloser &) = delete;
};

const char *SectionName(bool height) { return height ? "HeightTransformation" : "Transformation"; }

// The type as "code name" ("2 Helmert").
std::string TypeText(const ZEL_TRANS *t) {
    const int type = Kv9TransGetType(t);
    const char *name = Kv9TransTypeName(type);
    return std::to_string(type) + (*name ? std::string(" ") + name : std::string(" (unknown type)"));
}

// The documentation text with plain line ends.
std::string Documentation(ZEL_TRANS *t) {
    std::string text = sTransGetDocumentation(t);
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    // A text that is not empty ends in a line feed; an empty one stays empty, which Show tests to
    // leave the text out.
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// The named entry into t; false after printing why it could not be read.
bool ReadNamed(ZEL_TRANS *t, const std::string &id, bool height) {
    // The Id has to be in the record before the read, which is given the record alone and finds
    // the entry by it.
    vTransSetId(t, id.c_str());
    if (height ? boTransReadHeight(t) : boTransRead(t)) return true;
    // Code and text are taken before the lookups in the other section, so that those calls cannot
    // replace the error that is reported.
    const int code = Kv9LastErrorCode();
    const std::string why = Kv9LastErrorText();
    if (code == KV9_ERR_NOT_FOUND && !height && Kv9TransExistsHeightId(id.c_str()))
        Fail("'%s' is a height transformation: add --height and --hor HORID (the horizontal system of the points)",
             id.c_str());
    else if (code == KV9_ERR_NOT_FOUND && height && Kv9TransExistsId(id.c_str()))
        Fail("'%s' is a horizontal transformation: leave out --height", id.c_str());
    else
        Fail("%s", why.c_str());
    return false;
}

// Prints one line per entry and goes on past an entry that cannot be read, giving the reason in
// its line. A single bad entry makes the exit status 1; a section without entries prints nothing
// and gives 0.
int List(bool height) {
    const int n = Kv9TransCount(height);
    if (n < 0) return Fail("trans.ini cannot be read");
    int bad = 0;
    TransCloser t{pTransCreate()};
    for (int i = 0; i < n; ++i) {
        const std::string name = Kv9TransIdAt(height, i);
        vTransSetId(t.t, name.c_str());
        if (!(height ? boTransReadHeight(t.t) : boTransRead(t.t))) {
            std::printf("%-30s unreadable: %s\n", name.c_str(), Kv9LastErrorText());
            ++bad;
            continue;
        }
        std::printf("%-30s %-20s -> %-20s %s%s%s\n", t.t->Id, t.t->FromCoSys, t.t->ToCoSys, TypeText(t.t).c_str(),
                    Kv9TransIsReversible(t.t) ? ", reversible" : "", t.t->Default ? ", default" : "");
    }
    return bad ? 1 : 0;
}

int Show(const std::string &id, bool height) {
    TransCloser t{pTransCreate()};
    if (!ReadNamed(t.t, id, height)) return 1;
    std::printf("Id:          %s\nType:        %s\nFrom:        %s\nTo:          %s\nDescription: %s\n"
                "Reversible:  %d\nDefault:     %d\n",
                t.t->Id, TypeText(t.t).c_str(), t.t->FromCoSys, t.t->ToCoSys, t.t->Description,
                Kv9TransIsReversible(t.t), t.t->Default);
    if (t.t->CalcDate[0]) std::printf("CalcDate:    %s\n", t.t->CalcDate);
    std::string doc = Documentation(t.t);
    if (!doc.empty()) std::printf("\n%s", doc.c_str());
    // The documentation shows Helmert and affine offsets in the user axes,
    // trans.ini keeps them easting first: say which is which, so that the
    // two A0 below are never taken for one.
    const int type = Kv9TransGetType(t.t);
    if ((type == 2 || type == 3) && Kv9TransShownFirstAxis(t.t) == 'N')
        std::printf("A0 is the northing offset (N), B0 the easting offset (E): the user axes of %s.\n"
                    "trans.ini below keeps them easting first (A0 easting, B0 northing).\n",
                    t.t->FromCoSys);
    else if (type == 2 || type == 3)
        std::printf("A0 is the easting offset (E), B0 the northing offset (N), as trans.ini below keeps them.\n");
    std::printf("\n[%s] %s=%s\n", SectionName(height), t.t->Id, Kv9TransGetStoredForm(t.t, height));
    return 0;
}

// Looks up the default for a pair of systems. Both lookups take the target before the source, the
// reverse of this function's own parameters, so swapping them would ask for the opposite
// direction.
int Default(const std::string &from, const std::string &to, bool height) {
    ZEL_TRANS *found = nullptr;
    if (height) {
        ZEL_COSYS_VER target{};
        std::snprintf(target.Id, sizeof target.Id, "%s", to.c_str());
        found = Kv9TransReadDefaultFromHeightTransform(&target, from.c_str());
    } else {
        found = pTransReadDefaultFromTransform(to.c_str(), from.c_str());
    }
    if (!found) return Fail("no default transformation from '%s' to '%s'", from.c_str(), to.c_str());
    // The record found is closed when t goes out of scope, whichever lookup it came from.
    TransCloser t{found};
    std::printf("%s (%s)\n", t.t->Id, TypeText(t.t).c_str());
    return 0;
}

// Why a point failed, in the user's terms: the engine's message without
// its internal names. A plane transformation has no reason of its own.
std::string PointFailure(const ZEL_TRANS *t) {
    // This reads the library's last error, so the function has to be called straight after the
    // failed transformation, before another call can replace it.
    if (Kv9LastErrorCode() == KV9_ERR_POINT && t->Kind == KV9_TRANS_PLANE) return "the transformation refused the point";
    // The prefixes are tried once each in the order listed: "Trans: Proj: no grid" becomes "no
    // grid".
    std::string why = Kv9LastErrorText();
    for (const char *prefix : {"Trans: ", "Proj: "})
        if (why.rfind(prefix, 0) == 0) why.erase(0, std::strlen(prefix));
    return why;
}

// Runs one of two routes. With from and to, the work goes to TransformThroughProj and the steps
// for trans.ini are not reached; otherwise the entry named by a.id is opened and the points are
// filtered through it. Arguments that do not fit together are thrown as UsageError before the
// points are filtered.
int Transform(const CliContext &ctx, const TransformArgs &a) {
    if (!a.from.empty() || !a.to.empty()) {
        if (a.from.empty() || a.to.empty()) throw UsageError("give both --from and --to");
        // Two positionals are one too many here. A lone "pts.txt" lands in a.id and leaves file at
        // "-", and is then passed on as the file.
        if (!a.id.empty() && a.file != "-") throw UsageError("give no transformation Id with --from and --to");
        // With --from and --to the one argument is the file.
        return TransformThroughProj(a.from, a.to, a.id.empty() ? a.file : a.id, a.decimals, a.stats,
                                    a.allowBallpark, a.jobs);
    }
    if (a.id.empty()) throw UsageError("give a transformation Id, or --from and --to");
    // main checks no catalogue file for this command, so trans.ini is set up and tested here,
    // where it is known to be needed.
    if (!UseTransformations(ctx)) return 1;
    // Each thread transforms with a record of its own.
    const std::string id = CatalogueText(a.id);
    // Makes a record ready for use: the entry is read, then the points' horizontal system is set
    // if given, then the direction. Null means that ReadNamed has printed the failure.
    auto open = [&]() -> std::unique_ptr<TransCloser> {
        auto t = std::make_unique<TransCloser>(pTransCreate());
        if (!ReadNamed(t->t, id, a.height)) return nullptr;
        if (!a.hor.empty()) vTransSetCoSysHorIdForHeightTrans(t->t, a.hor.c_str());
        vTransSetDirection(t->t, a.inverse ? 1 : 0);
        return t;
    };
    // Opened once before the filter starts, so that a bad Id ends the command before any point is
    // handled. It also comes before the test for --hor: a horizontal Id given with --height then
    // gets ReadNamed's hint and not a demand for --hor.
    std::unique_ptr<TransCloser> first = open();
    if (!first) return 1;
    // Every height transformation reads the points' horizontal system: without
    // it an SKT engine would take the vertical source system for one.
    if (a.height && a.hor.empty())
        throw UsageError("the height transformation '" + a.id +
                         "' needs the horizontal system of the points: add --hor HORID");

    FilterCount count;
    // 0 is a valid request, so only the preset -1 turns into 4.
    const int minDecimals = a.decimals >= 0 ? a.decimals : 4;
    const bool ok = RunPointFilter(
        a.file, PointLayout{2, 3, "[id] x y [h]"}, {"x", "y", "h"}, 0,
        [&]() -> std::unique_ptr<PointWorker> {
            // The first worker takes over the record opened above; the move leaves first null, so
            // later calls open their own. The hand-over uses no lock, so calls of this factory
            // must not overlap.
            std::unique_ptr<TransCloser> t = first ? std::move(first) : open();
            if (!t) return nullptr;
            // The record moves into the lambda and lives as long as the worker does. The arguments
            // are held by reference and have to outlive the filter run.
            return MakeWorker([t = std::move(t), &a, minDecimals](const InputPoint &p, OutFields &out,
                                                                  std::string &why) {
                // A missing height fails the line, since a 0 put in its place would give a height
                // that looks real.
                if (a.height && p.count < 3) {
                    why = kNoHeight;
                    return false;
                }
                double v[3], status;
                // Without a height 0 goes in, and the third result is not printed, because the
                // loop below stops at p.count.
                if (!boTransTransformCoords(t->t, p.id.c_str(), p.v[0], p.v[1], p.count == 3 ? p.v[2] : 0, &v[0],
                                            &v[1], &v[2], &status)) {
                    why = PointFailure(t->t);
                    return false;
                }
                for (size_t i = 0; i < p.count; ++i) {
                    if (!std::isfinite(v[i])) {
                        why = "no finite result";
                        return false;
                    }
                    // The finer of the two wins: with the default 4, "1500" gets four decimals and
                    // "1500.123456" keeps six; with --decimals 2, "1500.125" keeps three.
                    out.AddFixed(v[i], std::max(p.decimals[i], minDecimals));
                }
                return true;
            });
        },
        a.jobs, count);
    if (!ok) return 1;
    if (a.stats || count.failed) PrintCounts(count);
    return FilterStatus(count);
}

} // namespace

CommandRun DefineTransList(CLI::App &cmd) {
    auto height = std::make_shared<bool>(false);
    cmd.add_flag("--height", *height, "the height transformations");
    return [height](const CliContext &) { return List(*height); };
}

CommandRun DefineTransShow(CLI::App &cmd) {
    auto height = std::make_shared<bool>(false);
    auto id = std::make_shared<std::string>();
    cmd.add_flag("--height", *height, "a height transformation");
    cmd.add_option("ID", *id, "the transformation")->required();
    return [height, id](const CliContext &) { return Show(*id, *height); };
}

CommandRun DefineTransDefault(CLI::App &cmd) {
    auto height = std::make_shared<bool>(false);
    // The option is bound to the vector as a whole, which parsing fills; expected(2) with required
    // guarantees that elements 0 and 1 exist when the command runs.
    auto pair = std::make_shared<std::vector<std::string>>();
    cmd.add_flag("--height", *height, "between vertical systems");
    cmd.add_option("FROM TO", *pair, "the source and the target system")->expected(2)->required();
    return [height, pair](const CliContext &) { return Default((*pair)[0], (*pair)[1], *height); };
}

CommandRun DefineTransform(CLI::App &cmd) {
    auto a = std::make_shared<TransformArgs>();
    // Options may follow the Id and the file: neither is a number or starts with '-'.
    cmd.positionals_at_end(false);
    cmd.add_flag("--inverse", a->inverse, "from the target system to the source system");
    cmd.add_flag("--height", a->height, "a height transformation (section HeightTransformation)");
    cmd.add_option("--hor", a->hor, "the horizontal system of the points of a height transformation")
        ->type_name("HORID");
    cmd.add_option("--from", a->from, "without a transformation Id: PROJ's transformation from this system "
                                      "(a catalogue Id or EPSG:n) ...")
        ->type_name("SYS");
    cmd.add_option("--to", a->to, "... to this one")->type_name("SYS");
    // The range keeps -1 from being typed, so -1 in the record means that the option was not
    // given.
    cmd.add_option("--decimals", a->decimals, "at least N decimals (default 4; 9 for latitudes and longitudes)")
        ->check(CLI::Range(0, 15))
        ->type_name("N");
    cmd.add_flag("--allow-ballpark", a->allowBallpark,
                 "with --from and --to: accept PROJ's ballpark operation (values passed on unchanged)");
    cmd.add_flag("--stats", a->stats, "the counts of transformed and failed points on standard error");
    AddJobsOption(cmd, a->jobs);
    // Neither positional is marked as required, since with --from and --to both may be left out;
    // Transform makes that test itself.
    cmd.add_option("ID", a->id, "the transformation (an entry of trans.ini)")->type_name("");
    cmd.add_option("FILE", a->file, "points, one a line (default: standard input)")->type_name("");
    cmd.footer("Lines are '[id] x y [h]' (x easting, y northing; blanks, tabs or commas; a first field that is\n"
               "no number is the id, with --id the first field is the id whatever it holds); each prints as\n"
               "'id x y [h]' with the line's separator and at least the decimals of its input, '*' for a\n"
               "point that fails. '#' comments and blank lines are copied. The counts go to standard error\n"
               "with --stats or when a point failed. Options may also follow the Id and the file; a line\n"
               "without a height fails a height transformation.\n"
               "With --from and --to, PROJ chooses the best operation between the two systems (see\n"
               "'cosys ops'); latitudes and longitudes are then given and printed longitude first.\n"
               "A ballpark operation (PROJ's fallback that passes heights or a datum on unchanged when the\n"
               "real operation needs a missing grid) fails every point unless --allow-ballpark.\n\n"
               "Example:\n  printf 'p1 1500 212000\\n' | cosys transform 'NGO3-EUR32 Oslo'\n"
               "  printf 'p1 597000 6645000\\n' | cosys transform --from 'EUR89 32' --to EPSG:4258\n");
    return [a](const CliContext &ctx) { return Transform(ctx, *a); };
}
