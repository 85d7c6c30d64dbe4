// cosys trans list / trans show / trans default / transform: the
// transformations of trans.ini and points through one of them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    Fail("%s", sTransGetLastError());
    return false;
}

int List(bool height) {
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return Fail("no trans.ini in the Data or the Sys folder");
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

int Show(const std::string &id, bool height) {
    TransCloser t{pTransCreate()};
    if (!ReadNamed(t.t, id, height)) return 1;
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

int Default(const std::string &from, const std::string &to, bool height) {
    ZEL_TRANS *found = nullptr;
    if (height) {
        ZEL_COSYS_VER target{};
        CopyField(target.Id, to.c_str());
        found = pTransReadDefaultFromHeightTransform(&target, from.c_str());
    } else {
        found = pTransReadDefaultFromTransform(to.c_str(), from.c_str());
    }
    if (!found) return Fail("no default transformation from '%s' to '%s'", from.c_str(), to.c_str());
    TransCloser t{found};
    std::printf("%s (%s)\n", t.t->Id, TypeText(t.t).c_str());
    return 0;
}

struct TransformArgs {
    std::string id, file = "-", hor;
    bool inverse = false, height = false;
    int decimals = kDefaultMinDecimals;
};

int Transform(const TransformArgs &a) {
    TransCloser t{pTransCreate()};
    if (!ReadNamed(t.t, a.id, a.height)) return 1;
    if (!a.hor.empty()) vTransSetCoSysHorIdForHeightTrans(t.t, a.hor.c_str());
    vTransSetDirection(t.t, a.inverse ? 1 : 0);

    std::FILE *in = stdin;
    if (a.file != "-") {
        in = std::fopen(a.file.c_str(), "rb");
        if (!in) return Fail("cannot open %s: %s", a.file.c_str(), std::strerror(errno));
    }
    PointStreamResult r = TransformPointStream(t.t, in, stdout, stderr, a.decimals);
    if (in != stdin) std::fclose(in);
    std::fprintf(stderr, "%s\n", sTransGetStatistics(t.t));
    if (r.writeError) return Fail("error writing the transformed points");
    return r.failed || r.malformed ? 1 : 0;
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
    auto pair = std::make_shared<std::vector<std::string>>();
    cmd.add_flag("--height", *height, "between vertical systems");
    cmd.add_option("FROM TO", *pair, "the source and the target system")->expected(2)->required();
    return [height, pair](const CliContext &) { return Default((*pair)[0], (*pair)[1], *height); };
}

CommandRun DefineTransform(CLI::App &cmd) {
    auto a = std::make_shared<TransformArgs>();
    cmd.add_flag("--inverse", a->inverse, "from the target system to the source system");
    cmd.add_flag("--height", a->height, "a height transformation");
    cmd.add_option("--hor", a->hor, "the horizontal system of the points of a height transformation");
    cmd.add_option("--decimals", a->decimals, "at least N decimals (default 4)")->check(CLI::Range(0, 15));
    cmd.add_option("ID", a->id, "the transformation")->required();
    cmd.add_option("FILE", a->file, "points 'id x y [h]', one a line (default: standard input)");
    return [a](const CliContext &) { return Transform(*a); };
}
