#include "transform/engine.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "transform/plane.h"
#include "transform/trans.h"

std::mutex &SktLock() {
    static std::mutex lock;
    return lock;
}

namespace {

constexpr double kNoRemark = 9999.0;
char gDocumentation[1024];

struct Value {
    const char *key;
    double value;
};

// One line per value, all in one format.
void Lines(const char *format, std::initializer_list<Value> values) {
    for (const Value &v : values)
        AppendBounded(gDocumentation, FormatC(format, v.key, v.value).c_str(), sizeof gDocumentation);
}

// Offsets and translations with 4 decimals, factors and angles with 13.
constexpr const char *kOffsetLine = "%-6s: %18.4lf\r\n";
constexpr const char *kFactorLine = "%-6s: %18.13lf\r\n";
constexpr const char *kRecursiveLine = "%-3s: %15.3f\r\n";

void Text(const char *text) { AppendBounded(gDocumentation, text, sizeof gDocumentation); }

void NamedText(const char *label, const char *value) {
    Text(FormatC("%-23s: %s\r\n", label, value).c_str());
}

const char *ExtraPointsModeText(int mode) {
    switch (mode) {
    case 0: return Tr("Extra points are not used");
    case 1: return Tr("Use extra points together with Kartverkets shared points");
    case 2: return Tr("Use extra points only");
    default: return "";
    }
}

void Document(ZEL_TRANS *t) {
    switch (TransType(t)) {
    case kUxHelmert: {
        Text("Transformasjonsparametre: HELMERT\r\n");
        HelmertParams p{};
        if (!GetHelmertParams(t, &p, 0)) break;
        Lines(kOffsetLine, {{"A0", p.A0}, {"B0", p.B0}});
        Lines(kFactorLine, {{"A1", p.A1}, {"B1", p.B1}});
        break;
    }
    case kUxAffine: {
        Text("Transformasjonsparametre: AFFINE\r\n");
        AffineParams p{};
        if (!GetAffineParams(t, &p, 0)) break;
        Lines(kOffsetLine, {{"A0", p.A0}, {"B0", p.B0}});
        Lines(kFactorLine, {{"A1", p.A1}, {"B1", p.B1}, {"A2", p.A2}, {"B2", p.B2}});
        break;
    }
    case kUxRecursive: {
        Text("Transformasjonsparametre: REKURSIV\r\n");
        RecursiveParams p{};
        if (!GetRecursiveParams(t, &p, 0)) break;
        Lines(kRecursiveLine, {{"PX", p.PX}, {"PY", p.PY}, {"SX", p.SX}, {"SY", p.SY}});
        static const char *const a[8] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
        static const char *const b[8] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
        for (int k = 0; k < 8; ++k) Lines(kRecursiveLine, {{a[k], p.A[k]}});
        for (int k = 0; k < 8; ++k) Lines(kRecursiveLine, {{b[k], p.B[k]}});
        break;
    }
    case kUxSeven: {
        Text(Tr("Transformation parameters: 7-parameter"));
        Text("\n");
        SevenParams p{};
        if (!GetSevenParams(t, &p, 0)) break;
        Lines(kOffsetLine, {{"T1", p.T1}, {"T2", p.T2}, {"T3", p.T3}});
        Lines(kFactorLine, {{"R1", p.R1}, {"R2", p.R2}, {"R3", p.R3}, {"D", p.D}});
        break;
    }
    case kKindSkt:
        NamedText("Biblioteksnavn", t->Skt.DllName);
        NamedText("Fellespunkt filnavn", t->Skt.CommonPointsFileName);
        NamedText("Ekstrapunkt filnavn", t->Skt.ExtraPointsFileName);
        NamedText("Ekstrapunkt modus", ExtraPointsModeText(t->Skt.ExtraPointsMode));
        break;
    case kKindSktHeight:
        NamedText("Biblioteksnavn", t->Skt.DllName);
        NamedText("Geoidemodell filnavn", t->Skt.GeoideModelFile1);
        break;
    case kKindSktGeoid:
        NamedText("Biblioteksnavn", t->Skt.DllName);
        NamedText("Geoidemodell filnavn1", t->Skt.GeoideModelFile1);
        NamedText("Geoidemodell filnavn2", t->Skt.GeoideModelFile2);
        break;
    default: break;
    }
}

// Runs the record's external engine on (x, y, h) in place. status is the
// caller's output (may be null), written only where the type defines it: by
// PROJ once its set-up has succeeded, by the SKT point routine as each SKT
// type says, never by Gtrans; a failed set-up leaves it as it was.
bool External(ZEL_TRANS *t, const char *pointId, double *x, double *y, double *h, double *status) {
    if (!std::isfinite(*x) || !std::isfinite(*y)) {
        SetTransLastError("Trans: the point has no finite coordinates");
        return false;
    }
    switch (t->Kind) {
    case kKindGtrans: return GtransEngineTransform(t, x, y, h);
    case kKindProj:
    case kKindProjHeight: {
        bool ok = ProjEngineTransform(t, x, y, h);
        if (!t->SetupFailed && status) *status = kNoRemark;
        return ok;
    }
    case kKindSkt:
    case kKindSktHeight:
    case kKindSktGeoid: return SktEngineTransform(t, pointId ? pointId : "", x, y, h, status);
    default:
        SetTransLastError(FormatC("Trans: unknown transformation type %d", t->Kind).c_str());
        return false;
    }
}

} // namespace

extern "C" {

KV9_API int boTransTransformCoords(ZEL_TRANS *trans, const char *pointId, double x, double y, double h, double *outX,
                                   double *outY, double *outH, double *status) {
    double ox = x, oy = y, oh = h;
    bool ok = false;
    ok = Guard<bool>(false, [&]() -> bool {
        if (trans && trans->Plane) {
            UxTransform *ux = trans->Plane;
            if (trans->Kind == kKindPlane) {
                ZEL_XYZ p{x, y, h};
                ZEL_XYZ q;
                if (status) *status = kNoRemark;
                if (iUxTransformCoords(ux, &p, &q) == 0) {
                    ox = q.x;
                    oy = q.y;
                    oh = q.z;
                    ok = true;
                } else {
                    SetTransLastError(FormatC("Trans: PunktId: %s E:%.2lf N:%.2lf H:%.2lf, iUxTransformCoords error",
                                              pointId ? pointId : "", x, y, h)
                                          .c_str());
                }
            } else {
                ++ux->PointsTotal;
                ok = External(trans, pointId, &ox, &oy, &oh, status);
                if (!ok) ++ux->PointsFailed;
            }
        } else if (trans) {
            SetTransLastError("Trans: the transformation has no plane object");
        }
        return ok;
    });
    if (!ok) {
        ox = x;
        oy = y;
        oh = h;
    }
    if (outX) *outX = ox;
    if (outY) *outY = oy;
    if (outH) *outH = oh;
    return ok ? 1 : 0;
}

KV9_API const char *sTransGetStatistics(ZEL_TRANS *trans) {
    if (!trans || !trans->Plane) return "";
    return Guard<const char *>("", [&]() -> const char * {
        const UxTransform *ux = trans->Plane;
        std::string text = FormatC("Total number of points successfully transformed: %d\nTotal number of points failed: %d",
                                   ux->PointsTotal - ux->PointsFailed, ux->PointsFailed);
        if (text.size() > 499) text.resize(499);
        return ScratchString(text.c_str());
    });
}

KV9_API const char *sTransGetDocumentation(ZEL_TRANS *trans) {
    gDocumentation[0] = '\0';
    if (!trans) return gDocumentation;
    GuardVoid([&] {
        Document(trans);
    });
    return gDocumentation;
}

} // extern "C"
