#include "transform/estimate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/system.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/zel_date.h"
#include "platform/zel_log.h"
#include "transform/engine.h"
#include "transform/plane.h"
#include "transform/plane_estimate.h"
#include "transform/pointfile.h"
#include "transform/trans.h"

namespace {

constexpr double kEstimateWeight = 1.0;

std::string Dashes(size_t n) { return std::string(n, '-') + "\r\n"; }

void Line(std::string &out, const std::string &text) {
    out += text;
    out += "\r\n";
}

// The printf conversions of the report rows, "%-20s" and "%W.3lf", without
// printf: to_chars writes the digits printf would, and tens of thousands of
// rows cost milliseconds instead of tens of them.
void Left(std::string &out, const char *text, size_t width) {
    size_t n = std::strlen(text);
    out.append(text, n);
    if (n < width) out.append(width - n, ' ');
}

void Fixed3(std::string &out, double value, size_t width) {
    char digits[400]; // the longest double in fixed notation takes 309 digits and a sign
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
    size_t n = ec == std::errc() ? static_cast<size_t>(end - digits) : 0;
    if (n < width) out.append(width - n, ' ');
    out.append(digits, n);
}

// "%-20s %12.3lf %12.3lf" and, with the differences, " %8.3lf %8.3lf".
void Row(std::string &out, const char *id, double north, double east) {
    Left(out, id, 20);
    out += ' ';
    Fixed3(out, north, 12);
    out += ' ';
    Fixed3(out, east, 12);
}

// Heading and rows of one coordinate list: northing before easting.
void CoordinateList(std::string &out, const char *system, const UxTransform &ux, bool target) {
    out += "\r\n";
    out += Dashes(46);
    Line(out, FormatC("Koordinatliste i: %s", system));
    Line(out, FormatC("%-20s %12s %12s", "PunktID", "Nord", "\xD8st"));
    out += "\r\n";
    for (const UxUsedPair &u : ux.UsedPairs) {
        const UxPair &p = ux.Pairs[u.Pair];
        const ZEL_XYZ &q = target ? p.To : p.From;
        Row(out, p.Id, q.y, q.x);
        out += "\r\n";
    }
}

// Pairs every source point with the first target point of its identifier.
void PairByIdentifier(ZEL_TRANS *t) {
    std::unordered_map<std::string_view, const TransPoint *> targets;
    targets.reserve(t->CommonTo->items.size());
    for (const TransPoint &p : t->CommonTo->items) targets.try_emplace(std::string_view(p.Id), &p);
    UxReservePairs(t->Plane, std::min(t->CommonFrom->items.size(), targets.size()));
    for (const TransPoint &p : t->CommonFrom->items) {
        auto it = targets.find(std::string_view(p.Id));
        if (it == targets.end()) continue;
        ZEL_XYZ from{p.x, p.y, 0.0}, to{it->second->x, it->second->y, 0.0};
        UxAddPair(t->Plane, 0, p.Id, &from, kEstimateWeight);
        UxAddPair(t->Plane, 1, p.Id, &to, kEstimateWeight);
    }
}

// An identifier that occurs more than once among a file's points (from
// index `first` of the list) pairs the wrong points without a word: the
// source keeps its last occurrence and the target its first. Points are
// paired by their identifiers as read, so two identifiers that differ only
// beyond the characters a file holds (20 in KFI, 23 in a text file) count as
// one. Empty when each occurs once, else the identifiers with their counts.
std::string RepeatedIdentifiers(const TransPointList &list, size_t first) {
    std::unordered_map<std::string_view, int> seen;
    std::vector<std::string_view> repeated;
    for (size_t i = first; i < list.items.size(); ++i)
        if (++seen[std::string_view(list.items[i].Id)] == 2) repeated.push_back(list.items[i].Id);
    std::string names;
    constexpr size_t kNamed = 10;
    for (size_t i = 0; i < repeated.size() && i < kNamed; ++i)
        names += (i ? ", '" : "'") + std::string(repeated[i]) + "' (" + std::to_string(seen[repeated[i]]) + " times)";
    if (repeated.size() > kNamed) names += " and " + std::to_string(repeated.size() - kNamed) + " more";
    return names;
}

// The source point of every used pair through the estimated parameters,
// against its target point. The residuals belong to this estimation alone,
// and are computed from source to target whatever the record's direction.
void ComputeResiduals(ZEL_TRANS *t) {
    UxTransform *ux = t->Plane;
    t->Residuals->items.clear();
    int direction = ux->Direction;
    ux->Direction = 0;
    // A pair record keeps 20 characters of its identifier; the residual
    // names the point whole, as its file gave it.
    std::vector<const std::string *> names(ux->Pairs.size(), nullptr);
    for (const auto &[name, index] : ux->PairIndex)
        if (index < names.size()) names[index] = &name;
    for (const UxUsedPair &u : ux->UsedPairs) {
        const UxPair &p = ux->Pairs[u.Pair];
        ZEL_XYZ q;
        if (iUxTransformCoords(ux, &p.From, &q) != 0) continue;
        TransResidual r{};
        CopyField(r.Id, names[u.Pair] ? names[u.Pair]->c_str() : p.Id);
        r.x = q.x;
        r.y = q.y;
        r.z = q.z;
        r.dE = q.x - p.To.x;
        r.dN = q.y - p.To.y;
        t->Residuals->items.push_back(r);
    }
    ux->Direction = direction;
}

} // namespace

int CalculateTransParams(ZEL_TRANS *t, int type, const char *source, const char *target, const char *report) {
    if (!t || !t->Plane || !t->CommonFrom || !t->CommonTo || !t->Residuals) return 0;
    for (auto [path, system, list] : {std::tuple{source, t->FromCoSys, t->CommonFrom},
                                      std::tuple{target, t->ToCoSys, t->CommonTo}}) {
        const size_t before = list->items.size();
        if (!ReadPointFile(path, system, sizeof t->FromCoSys, list)) {
            SetTransLastErrorF(KV9_ERR_FILE, "Trans: cannot read the point file %s", path ? path : "");
            return 0;
        }
        const std::string repeated = RepeatedIdentifiers(*list, before);
        if (!repeated.empty()) {
            SetTransLastErrorF(KV9_ERR_FILE,
                               "Trans: identifiers occur more than once in the point file %s, so its points cannot "
                               "be paired: %s (identifiers are read to %d characters)",
                               path, repeated.c_str(), IsKfiPath(path) ? 20 : 23);
            return 0;
        }
    }
    PairByIdentifier(t);
    std::string why;
    if (!UxEstimate(t->Plane, type, &why)) {
        SetTransLastError(why.c_str());
        return 0;
    }
    SetCalcDate(t, std::time(nullptr));
    ComputeResiduals(t);
    if (report) WriteEstimateReport(t, type, report);
    return 1;
}

std::string EstimateReportText(ZEL_TRANS *t, int type) {
    const UxTransform &ux = *t->Plane;
    std::string out;
    out.reserve(1024 + 70 * (2 * ux.UsedPairs.size() + t->Residuals->items.size()));
    Line(out, "BEREGNING AV TRANSFORMASJONSPARAMETRE");
    if (type == kUxHelmert) Line(out, "Type: HELMERT");
    if (type == kUxAffine) Line(out, "Type: AFFINE");
    Line(out, FormatC("Fra koordinatsystem: %s", t->FromCoSys));
    Line(out, FormatC("Til koordinatsystem: %s", t->ToCoSys));
    CoordinateList(out, t->FromCoSys, ux, false);
    CoordinateList(out, t->ToCoSys, ux, true);
    out += "\r\n";
    out += Dashes(64);
    Line(out, "Transformerte koordinater og restfeil.");
    Line(out, FormatC("%-20s %12s %12s %8s %8s", "PunktID", "Nord", "\xD8st", "DiffN", "Diff\xD8"));
    out += "\r\n";
    for (const TransResidual &r : t->Residuals->items) {
        Row(out, r.Id, r.y, r.x);
        out += ' ';
        Fixed3(out, r.dN, 8);
        out += ' ';
        Fixed3(out, r.dE, 8);
        out += "\r\n";
    }
    out += "\r\n";
    Line(out, FormatC("Beregnet middelfeil p\xE5 en koordinatverdi: %8.3lf", ux.MeanError));
    out += "\r\n";
    out += Dashes(33);
    out += TransDocumentation(t);
    return out;
}

bool WriteEstimateReport(ZEL_TRANS *t, int type, const char *path) {
    std::string text = EstimateReportText(t, type);
    std::FILE *f = path ? std::fopen(path, "wb") : nullptr;
    if (!f) {
        vZelLogPrint("error creating file");
        return false;
    }
    bool ok = true;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0) {
        vZelLogPrint("error writing file");
        ok = false;
    }
    if (std::fclose(f) != 0) {
        vZelLogPrint("error closing file");
        ok = false;
    }
    return ok;
}

void SetCalcDate(ZEL_TRANS *t, std::time_t now) {
    std::tm utc{};
    if (!t || !UtcTime(now, &utc)) return;
    std::string day = FormatC("%d.%d.%d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    char date[sizeof t->CalcDate];
    if (boStrToZelDateStr(day.c_str(), date, sizeof date)) CopyField(t->CalcDate, date);
}

// The titles say what to pick: the common points, first as the source
// system has them, then the same points in the target system.
const char *EstimateSourceTitle() { return sZelPoGetText("From coordinate system: Enter file with points"); }
const char *EstimateTargetTitle() { return sZelPoGetText("To coordinate system: Enter file with points"); }

std::string EstimateReportPath() { return JoinPath(TransDataFolder(), "transreport.txt"); }

int EstimateFromFiles(ZEL_TRANS *t, int type, const EstimateDialogs &dialogs) {
    if (!t || !t->CommonFrom || !dialogs.chooseFile) return 0;
    try {
        std::string source = dialogs.chooseFile(EstimateSourceTitle(), {"zel", "kfi"});
        if (source.empty()) return 0;
        if (!ReadPointFile(source.c_str(), t->FromCoSys, sizeof t->FromCoSys, t->CommonFrom)) {
            SetTransLastErrorF(KV9_ERR_FILE, "Trans: cannot read the point file %s", source.c_str());
            return 0;
        }
        std::string target = dialogs.chooseFile(EstimateTargetTitle(), {IsKfiPath(source.c_str()) ? "kfi" : "zel"});
        if (target.empty()) return 0;
        std::string report = EstimateReportPath();
        int ok = CalculateTransParams(t, type, source.c_str(), target.c_str(), report.c_str());
        if (ok && dialogs.openReport && !report.empty()) dialogs.openReport(report, TransDataFolder());
        return ok;
    } catch (...) {
        return 0;
    }
}
