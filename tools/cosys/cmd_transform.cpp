// cosys trans list / trans show / trans default / transform: the
// transformations of trans.ini and points through one of them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/records.h"
#include "cli.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "transform/point_stream.h"
#include "transform/trans.h"

namespace {

struct TransCloser {
    ZEL_TRANS *t;
    ~TransCloser() { vTransClose(t); }
};

void UseFolders(const CliContext &ctx) { vTransSetPaths(ctx.sysFolder.c_str(), ctx.dataFolder.c_str()); }

const char *SectionName(bool height) { return height ? "HeightTransformation" : "Transformation"; }

std::string TypeText(const ZEL_TRANS *t) {
    int type = TransType(t);
    const char *name = TransTypeName(type);
    return std::to_string(type) + (*name ? std::string(" ") + name : std::string(" (unknown type)"));
}

// The documentation text with plain line ends.
std::string Documentation(ZEL_TRANS *t) {
    std::string text = sTransGetDocumentation(t);
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// The named entry into t; false after printing why it could not be read.
bool ReadNamed(ZEL_TRANS *t, const std::string &id, bool height) {
    vTransSetId(t, id.c_str());
    if (height ? boTransReadHeight(t) : boTransRead(t)) return true;
    std::fprintf(stderr, "cosys: %s\n", sTransGetLastError());
    return false;
}

int List(CliContext &ctx) {
    bool height = TakeFlag(ctx.args, "--height");
    if (!ctx.args.empty()) return UsageError("trans list [--height]");
    UseFolders(ctx);
    IniFile *ini = OpenTransIniForRead();
    if (!ini) {
        std::fprintf(stderr, "cosys: no trans.ini in %s or %s\n", ctx.dataFolder.c_str(), ctx.sysFolder.c_str());
        return 1;
    }
    TransCloser t{pTransCreate()};
    IniSetSection(ini, SectionName(height));
    char name[kTransNameSize], value[8];
    int bad = 0;
    for (size_t i = 0; IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i) {
        vTransSetId(t.t, name);
        if (!ReadTrans(t.t, ini, height)) {
            std::printf("%-30s unreadable: %s\n", name, sTransGetLastError());
            ++bad;
            continue;
        }
        std::printf("%-30s %-20s -> %-20s %s%s%s\n", t.t->Id, t.t->FromCoSys, t.t->ToCoSys, TypeText(t.t).c_str(),
                    UxGetReversible(t.t->Plane) == 1 ? ", reversible" : "", t.t->Default ? ", default" : "");
    }
    IniClose(ini);
    return bad ? 1 : 0;
}

int Show(CliContext &ctx) {
    bool height = TakeFlag(ctx.args, "--height");
    if (ctx.args.size() != 1) return UsageError("trans show ID [--height]");
    UseFolders(ctx);
    TransCloser t{pTransCreate()};
    if (!ReadNamed(t.t, ctx.args[0], height)) return 1;
    std::printf("Id:          %s\nType:        %s\nFrom:        %s\nTo:          %s\nDescription: %s\n"
                "Reversible:  %d\nDefault:     %d\n",
                t.t->Id, TypeText(t.t).c_str(), t.t->FromCoSys, t.t->ToCoSys, t.t->Description,
                UxGetReversible(t.t->Plane), t.t->Default);
    if (t.t->CalcDate[0]) std::printf("CalcDate:    %s\n", t.t->CalcDate);
    std::string doc = Documentation(t.t);
    if (!doc.empty()) std::printf("\n%s", doc.c_str());
    std::printf("\n[%s] %s=%s\n", SectionName(height), t.t->Id, TransValue(t.t, height).c_str());
    return 0;
}

int Default(CliContext &ctx) {
    bool height = TakeFlag(ctx.args, "--height");
    if (ctx.args.size() != 2) return UsageError("trans default FROM TO [--height]");
    UseFolders(ctx);
    const std::string &from = ctx.args[0], &to = ctx.args[1];
    ZEL_TRANS *found = nullptr;
    if (height) {
        ZEL_COSYS_VER target{};
        CopyField(target.Id, to.c_str());
        found = pTransReadDefaultFromHeightTransform(&target, from.c_str());
    } else {
        found = pTransReadDefaultFromTransform(to.c_str(), from.c_str());
    }
    if (!found) {
        std::fprintf(stderr, "cosys: no default transformation from '%s' to '%s'\n", from.c_str(), to.c_str());
        return 1;
    }
    TransCloser t{found};
    std::printf("%s (%s)\n", t.t->Id, TypeText(t.t).c_str());
    return 0;
}

int Transform(CliContext &ctx) {
    const char *usage = "transform ID [--inverse] [--height] [--hor HORID] [--decimals N] [FILE]";
    bool inverse = TakeFlag(ctx.args, "--inverse");
    bool height = TakeFlag(ctx.args, "--height");
    std::string hor, decimals;
    TakeOption(ctx.args, "--hor", hor);
    int minDecimals = kDefaultMinDecimals;
    if (TakeOption(ctx.args, "--decimals", decimals)) {
        char *end = nullptr;
        long d = std::strtol(decimals.c_str(), &end, 10);
        if (end == decimals.c_str() || *end || d < 0 || d > 15) return UsageError(usage);
        minDecimals = static_cast<int>(d);
    }
    if (ctx.args.empty() || ctx.args.size() > 2) return UsageError(usage);
    UseFolders(ctx);
    TransCloser t{pTransCreate()};
    if (!ReadNamed(t.t, ctx.args[0], height)) return 1;
    if (!hor.empty()) vTransSetCoSysHorIdForHeightTrans(t.t, hor.c_str());
    vTransSetDirection(t.t, inverse ? 1 : 0);

    std::FILE *in = stdin;
    if (ctx.args.size() == 2 && ctx.args[1] != "-") {
        in = std::fopen(ctx.args[1].c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "cosys: cannot open %s: %s\n", ctx.args[1].c_str(), std::strerror(errno));
            return 1;
        }
    }
    PointStreamResult r = TransformPointStream(t.t, in, stdout, stderr, minDecimals);
    if (in != stdin) std::fclose(in);
    std::fprintf(stderr, "%s\n", sTransGetStatistics(t.t));
    if (r.writeError) {
        std::fprintf(stderr, "cosys: error writing the transformed points\n");
        return 1;
    }
    return r.failed || r.malformed ? 1 : 0;
}

CommandRegistrar listCmd("trans list", "trans list [--height]     transformations of trans.ini", List);
CommandRegistrar showCmd("trans show", "trans show ID [--height]  one transformation with its parameters", Show);
CommandRegistrar defaultCmd("trans default",
                            "trans default FROM TO [--height]  the default transformation of a pair of systems",
                            Default);
CommandRegistrar transformCmd("transform",
                              "transform ID [--inverse] [--height] [--hor HORID] [--decimals N] [FILE]\n"
                              "                            points 'id x y [h]' (blanks or commas) from FILE or "
                              "stdin through a transformation",
                              Transform);

} // namespace
