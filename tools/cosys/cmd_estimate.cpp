// cosys estimate: Helmert or affine parameters from the common points of two
// point files, optionally saved as a new transformation of the Data trans.ini.
#include <cstdio>
#include <string>

#include "cli.h"
#include "kv9cosys.h"
#include "transform/plane.h"
#include "transform/plane_estimate.h"
#include "transform/trans.h"

namespace {

constexpr const char *kUsage =
    "estimate --type helmert|affine FROM-FILE TO-FILE [--report PATH] [--save ID --from SYS --to SYS]";

struct TransCloser {
    ZEL_TRANS *t;
    ~TransCloser() { vTransClose(t); }
};

void PrintParameters(const UxTransform *ux) {
    if (const HelmertParams *h = UxGetHelmert(ux)) {
        std::printf("Helmert: x' = A0 + A1*x - B1*y, y' = B0 + B1*x + A1*y\n"
                    "  A0 %.4f\n  A1 %.13f\n  B0 %.4f\n  B1 %.13f\n",
                    h->A0, h->A1, h->B0, h->B1);
    } else if (const AffineParams *a = UxGetAffine(ux)) {
        std::printf("Affine: x' = A0 + A1*x + A2*y, y' = B0 + B1*x + B2*y\n"
                    "  A0 %.4f\n  A1 %.13f\n  A2 %.13f\n  B0 %.4f\n  B1 %.13f\n  B2 %.13f\n",
                    a->A0, a->A1, a->A2, a->B0, a->B1, a->B2);
    }
}

void PrintResiduals(const ZEL_TRANS *t) {
    std::printf("\n%-20s %14s %14s %9s %9s\n", "Point", "E'", "N'", "dE", "dN");
    for (const TransResidual &r : t->Residuals->items)
        std::printf("%-20s %14.3f %14.3f %9.3f %9.3f\n", r.Id, r.x, r.y, r.dE, r.dN);
    double m = t->Plane->MeanError;
    if (m == kNoRedundancy)
        std::printf("\nMean error of a coordinate: %.3f (no redundancy)\n", m);
    else
        std::printf("\nMean error of a coordinate: %.3f\n", m);
}

int Estimate(CliContext &ctx) {
    std::string typeName, report, saveId, from, to;
    bool hasType = TakeOption(ctx.args, "--type", typeName);
    bool hasReport = TakeOption(ctx.args, "--report", report);
    bool save = TakeOption(ctx.args, "--save", saveId);
    bool hasFrom = TakeOption(ctx.args, "--from", from);
    bool hasTo = TakeOption(ctx.args, "--to", to);
    if (!hasType || ctx.args.size() != 2 || (save != hasFrom) || (save != hasTo)) return UsageError(kUsage);
    int type = typeName == "helmert" ? kUxHelmert : typeName == "affine" ? kUxAffine : 0;
    if (!type) return UsageError(kUsage);
    vTransSetPaths(ctx.sysFolder.c_str(), ctx.dataFolder.c_str());
    if (save) {
        // Refuse before estimating: the systems must exist, the name be new.
        CatalogueSystem source(from), target(to);
        if (!source.get() || !target.get()) return 1;
        if (!CheckNewTransId(saveId.c_str(), false)) return 1;
    }

    TransCloser t{pTransCreate()};
    if (!t.t) return 1;
    if (!boTransCalculateTransParams(t.t, type, ctx.args[0].c_str(), ctx.args[1].c_str(),
                                     hasReport ? report.c_str() : nullptr)) {
        std::fprintf(stderr, "cosys: %s\n", sTransGetLastError());
        return 1;
    }
    std::printf("From:          %s\nTo:            %s\nCommon points: %d\nCalcDate:      %s\n\n", t.t->FromCoSys,
                t.t->ToCoSys, t.t->Plane->UsedCount, t.t->CalcDate);
    PrintParameters(t.t->Plane);
    PrintResiduals(t.t);
    if (save) {
        vTransSetId(t.t, saveId.c_str());
        vTransSetFromCoSysId(t.t, from.c_str());
        vTransSetToCoSysId(t.t, to.c_str());
        if (!boTransSave(t.t)) {
            std::fprintf(stderr, "cosys: could not save %s: %s\n", saveId.c_str(), sTransGetLastError());
            return 1;
        }
        std::printf("\nSaved as '%s' (%s -> %s) in %s/trans.ini\n", t.t->Id, t.t->FromCoSys, t.t->ToCoSys,
                    ctx.dataFolder.c_str());
    }
    return 0;
}

CommandRegistrar estimateCmd("estimate",
                             "estimate --type helmert|affine FROM-FILE TO-FILE [--report PATH]\n"
                             "         [--save ID --from SYS --to SYS]\n"
                             "                            Helmert or affine parameters from the points two "
                             "point files (.kfi or text object files) share",
                             Estimate);

} // namespace
