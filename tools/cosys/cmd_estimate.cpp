// cosys estimate: Helmert or affine parameters from the common points of two
// point files, optionally saved as a new transformation of the Data trans.ini.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <memory>
#include <string>

#include "cli.h"
#include "kv9cosys.h"

namespace {

struct TransCloser {
    ZEL_TRANS *t;
    ~TransCloser() { vTransClose(t); }
};

// Offsets in metres with 4 decimals, factors with 13, as trans.ini keeps them.
// The parameters as the edit dialog and `trans show` show them, in the user
// axes of the systems; the model is written with the axes by name and the
// offsets carry theirs, so that A0 is copied to the field it belongs to.
// With northing first the axes turn left-handed and the rotation term B1
// changes sign in the model (the surveyor's clockwise angles).
void PrintOutcome(const ZEL_TRANS *t, int type) {
    const bool northFirst = Kv9TransShownFirstAxis(t) == 'N';
    if (type == 2)
        std::printf(northFirst ? "Helmert: N' = A0 + A1*N + B1*E, E' = B0 - B1*N + A1*E\n"
                               : "Helmert: E' = A0 + A1*E - B1*N, N' = B0 + B1*E + A1*N\n");
    else
        std::printf(northFirst ? "Affine: N' = A0 + A1*N + A2*E, E' = B0 + B1*N + B2*E\n"
                               : "Affine: E' = A0 + A1*E + A2*N, N' = B0 + B1*E + B2*N\n");
    const char *name;
    double value;
    for (int i = 0; Kv9TransEstimateParam(t, i, &name, &value); ++i) {
        if (name[1] != '0') {
            std::printf("  %s %.13f\n", name, value);
            continue;
        }
        const bool north = (name[0] == 'A') == northFirst;
        std::printf("  %s (%c) %.4f\n", name, north ? 'N' : 'E', value);
    }
    // The point column as wide as its longest identifier: the Ids whole.
    const char *id;
    double x, y, dE, dN;
    int width = 20;
    for (int i = 0; Kv9TransResidual(t, i, &id, &x, &y, &dE, &dN); ++i)
        width = std::max(width, static_cast<int>(std::strlen(id)));
    std::printf("\n%-*s %14s %14s %9s %9s\n", width, "Point", "E'", "N'", "dE", "dN");
    for (int i = 0; Kv9TransResidual(t, i, &id, &x, &y, &dE, &dN); ++i)
        std::printf("%-*s %14.3f %14.3f %9.3f %9.3f\n", width, id, x, y, dE, dN);
    double meanError = 0;
    const bool redundant = Kv9TransEstimateMeanError(t, &meanError);
    std::printf(redundant ? "\nMean error of a coordinate: %.3f\n" : "\nMean error of a coordinate: %.3f (no redundancy)\n",
                meanError);
}

// The library keeps the estimate when its report cannot be written; the user
// who asked for the report is told. A written report is a file with text.
bool ReportWritten(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

const CLI::Validator kNotEmpty([](std::string &text) { return text.empty() ? std::string("an empty value") : std::string(); },
                               "");

struct EstimateArgs {
    std::string type, from, to, report, saveId, saveFrom, saveTo;
};

int Estimate(const EstimateArgs &a, const CliContext &ctx) {
    const int type = a.type == "helmert" ? 2 : 3;
    bool save = !a.saveId.empty();
    TransCloser t{pTransCreate()};
    if (!t.t) return Fail("out of memory");
    // The entry is named by the Id as the record stores it: a longer one is
    // cut, and the cut Id is the one that must be new.
    std::string storedId;
    if (save) {
        vTransSetId(t.t, a.saveId.c_str());
        storedId = sTransGetId(t.t);
        // Refuse before estimating: the systems must exist, the name be new.
        CatalogueSystem source(a.saveFrom), target(a.saveTo);
        if (!source.get() || !target.get()) return 1;
        if (Kv9TransExistsId(storedId.c_str())) return Fail("a transformation %s exists already", storedId.c_str());
        if (storedId != a.saveId)
            std::fprintf(stderr, "cosys: the Id is kept as '%s' (%zu characters at most)\n", storedId.c_str(),
                         storedId.size());
    }

    if (!boTransCalculateTransParams(t.t, type, a.from.c_str(), a.to.c_str(),
                                     a.report.empty() ? nullptr : a.report.c_str()))
        return Fail("%s", Kv9LastErrorText());
    if (!a.report.empty() && !ReportWritten(a.report))
        return Fail("could not write the report %s", a.report.c_str());
    std::printf("From:          %s\nTo:            %s\nCommon points: %d\nCalcDate:      %s\n\n",
                sTransGetFromCoSysId(t.t), sTransGetToCoSysId(t.t), Kv9TransEstimateCommonPoints(t.t), t.t->CalcDate);
    // The parameters shown in the axes of the entry that is saved.
    if (save) {
        vTransSetFromCoSysId(t.t, a.saveFrom.c_str());
        vTransSetToCoSysId(t.t, a.saveTo.c_str());
    }
    PrintOutcome(t.t, type);
    if (save) {
        std::error_code ec;
        std::filesystem::create_directories(ctx.dataFolder, ec);
        vTransSetId(t.t, storedId.c_str());
        // Checked again where it counts: on the file the save writes, under
        // its lock, so another process saving the same Id meanwhile is seen.
        if (!Kv9TransSaveNew(t.t, 0)) {
            if (Kv9LastErrorCode() == KV9_ERR_EXISTS)
                return Fail("a transformation %s exists already", storedId.c_str());
            return Fail("could not save %s: %s", storedId.c_str(), Kv9LastErrorText());
        }
        std::printf("\nSaved as '%s' (%s -> %s) in %s/trans.ini\n", sTransGetId(t.t), sTransGetFromCoSysId(t.t),
                    sTransGetToCoSysId(t.t), ctx.dataFolder.c_str());
    }
    return 0;
}

} // namespace

CommandRun DefineEstimate(CLI::App &cmd) {
    auto a = std::make_shared<EstimateArgs>();
    // Options may follow the files here: point-file names do not start with '-'.
    cmd.positionals_at_end(false);
    cmd.add_option("--type", a->type, "helmert or affine")
        ->required()
        ->check(CLI::IsMember({"helmert", "affine"}));
    cmd.add_option("--report", a->report, "write the parameter report (Windows-1252, CR LF) to PATH")
        ->type_name("PATH")
        ->check(kNotEmpty);
    auto *save = cmd.add_option("--save", a->saveId, "save the estimate as a new transformation of the Data trans.ini")
                     ->type_name("ID")
                     ->check(kNotEmpty);
    auto *from = cmd.add_option("--from", a->saveFrom, "the source system of the saved transformation")
                     ->type_name("SYS");
    auto *to = cmd.add_option("--to", a->saveTo, "the target system of the saved transformation")->type_name("SYS");
    save->needs(from)->needs(to);
    from->needs(save);
    to->needs(save);
    cmd.add_option("FROM-FILE", a->from, "points in the source system (.kfi or a text object file)")->required();
    cmd.add_option("TO-FILE", a->to, "the same points in the target system")->required();
    return [a](const CliContext &ctx) { return Estimate(*a, ctx); };
}
