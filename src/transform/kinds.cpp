#include "transform/kinds.h"

#include <cstddef>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "natlib/skt.h"
#include "platform/translate.h"
#include "transform/engine.h"
#include "transform/gtrans.h"

namespace {

using enum AxisRole;

// Offsets and translations are written with 4 decimals, factors and angles
// with 13, the recursive coefficients with 3.
constexpr TransField Num(const char *key, size_t offset, int decimals, AxisRole role, const char *partner) {
    return {key, FieldKind::kNumber, offset, sizeof(double), decimals, role, partner};
}

#define KV9_NUM(block, member, key, decimals, role, partner)                                                           \
    Num(key, offsetof(TransParams, block.member), decimals, role, partner)
#define KV9_TEXT(member)                                                                                               \
    FieldKind::kQuotedText, offsetof(TransParams, member), sizeof(std::declval<TransParams>().member), 0, None, nullptr

constexpr TransField kHelmertFields[] = {
    KV9_NUM(helmert, A0, "A0", 4, East, "B0"),
    KV9_NUM(helmert, A1, "A1", 13, East, "A1"),
    KV9_NUM(helmert, B0, "B0", 4, North, "A0"),
    KV9_NUM(helmert, B1, "B1", 13, North, "B1"),
};
constexpr int kHelmertDoc[] = {0, 2, 1, 3};

constexpr TransField kAffineFields[] = {
    KV9_NUM(affine, A0, "A0", 4, East, "B0"),  KV9_NUM(affine, A1, "A1", 13, East, "B2"),
    KV9_NUM(affine, A2, "A2", 13, East, "B1"), KV9_NUM(affine, B0, "B0", 4, North, "A0"),
    KV9_NUM(affine, B1, "B1", 13, North, "A2"), KV9_NUM(affine, B2, "B2", 13, North, "A1"),
};
constexpr int kAffineDoc[] = {0, 3, 1, 4, 2, 5};

constexpr TransField kSevenFields[] = {
    KV9_NUM(seven, T1, "T1", 4, East, "T2"),   KV9_NUM(seven, T2, "T2", 4, North, "T1"),
    KV9_NUM(seven, T3, "T3", 4, Up, "T3"),     KV9_NUM(seven, R1, "R1", 13, East, "R2"),
    KV9_NUM(seven, R2, "R2", 13, North, "R1"), KV9_NUM(seven, R3, "R3", 13, Up, "R3"),
    KV9_NUM(seven, D, "D", 13, None, "D"),
};

// Written as PX, PY, SX, SY, then the coefficients of A and of B.
constexpr TransField kRecursiveFields[] = {
    KV9_NUM(recursive, PX, "PX", 3, East, "PY"),     KV9_NUM(recursive, PY, "PY", 3, North, "PX"),
    KV9_NUM(recursive, SX, "SX", 3, East, "SY"),     KV9_NUM(recursive, SY, "SY", 3, North, "SX"),
    KV9_NUM(recursive, A[0], "A0", 3, East, "B0"),   KV9_NUM(recursive, A[1], "A1", 3, East, "B1"),
    KV9_NUM(recursive, A[2], "A2", 3, East, "B2"),   KV9_NUM(recursive, A[3], "A3", 3, East, "B3"),
    KV9_NUM(recursive, A[4], "A4", 3, East, "B4"),   KV9_NUM(recursive, A[5], "A5", 3, East, "B5"),
    KV9_NUM(recursive, A[6], "A6", 3, East, "B6"),   KV9_NUM(recursive, A[7], "A7", 3, East, "B7"),
    KV9_NUM(recursive, B[0], "B0", 3, North, "A0"),  KV9_NUM(recursive, B[1], "B1", 3, North, "A1"),
    KV9_NUM(recursive, B[2], "B2", 3, North, "A2"),  KV9_NUM(recursive, B[3], "B3", 3, North, "A3"),
    KV9_NUM(recursive, B[4], "B4", 3, North, "A4"),  KV9_NUM(recursive, B[5], "B5", 3, North, "A5"),
    KV9_NUM(recursive, B[6], "B6", 3, North, "A6"),  KV9_NUM(recursive, B[7], "B7", 3, North, "A7"),
};

const char *ExtraPointsModeText(int mode) {
    switch (mode) {
    case 0: return sZelPoGetText("Extra points are not used");
    case 1: return sZelPoGetText("Use extra points together with Kartverkets shared points");
    case 2: return sZelPoGetText("Use extra points only");
    default: return "";
    }
}

constexpr TransField kDllName{"DllName", KV9_TEXT(skt.DllName), nullptr, kInBoth, false, "Biblioteksnavn"};

constexpr TransField kSktFields[] = {
    kDllName,
    {"CommonPointsFileName", KV9_TEXT(skt.CommonPointsFileName), nullptr, kInBoth, false, "Fellespunkt filnavn"},
    {"ExtraPointsFileName", KV9_TEXT(skt.ExtraPointsFileName), nullptr, kInBoth, false, "Ekstrapunkt filnavn"},
    {"ExtraPointsMode", FieldKind::kShort, offsetof(TransParams, skt.ExtraPointsMode), sizeof(short), 0, None, nullptr, nullptr,
     kInBoth, false, "Ekstrapunkt modus", ExtraPointsModeText},
};

// The height section names the geoid model file HeightRefFile and adds the
// common points; either name reads in both sections.
constexpr TransField kSktHeightFields[] = {
    kDllName,
    {"GeoideModelFile1", KV9_TEXT(skt.GeoideModelFile1), "HeightRefFile", kInBoth, true, "Geoidemodell filnavn"},
    {"CommonPointsFileName", KV9_TEXT(skt.CommonPointsFileName), nullptr, kInHeight},
};

constexpr TransField kSktGeoidFields[] = {
    kDllName,
    {"GeoideModelFile1", KV9_TEXT(skt.GeoideModelFile1), "HeightRefFile", kInBoth, false, "Geoidemodell filnavn1"},
    {"GeoideModelFile2", KV9_TEXT(skt.GeoideModelFile2), nullptr, kInBoth, false, "Geoidemodell filnavn2"},
};

constexpr TransField kGtransFields[] = {
    {"GtransTfFileName", KV9_TEXT(gtrans.GtransTfFileName)},
};

#undef KV9_NUM
#undef KV9_TEXT

template <size_t N> constexpr bool TransFieldsFit(const TransField (&fields)[N]) {
    for (const TransField &f : fields)
        if (!FieldSizeFits(f.kind, f.size)) return false;
    return true;
}
static_assert(TransFieldsFit(kHelmertFields) && TransFieldsFit(kAffineFields) && TransFieldsFit(kSevenFields) &&
              TransFieldsFit(kRecursiveFields) && TransFieldsFit(kSktFields) && TransFieldsFit(kSktHeightFields) &&
              TransFieldsFit(kSktGeoidFields) && TransFieldsFit(kGtransFields));

template <auto Member, auto Set> void TakePlane(ZEL_TRANS *t, const TransParams &p) { Set(t->Plane, p.*Member); }

template <auto Member, auto Get> bool FetchPlane(const UxTransform *ux, TransParams &p) {
    const auto *stored = Get(ux);
    if (!stored) return false;
    p.*Member = *stored;
    return true;
}

void TakeSkt(ZEL_TRANS *t, const TransParams &p) { t->Skt = p.skt; }
void TakeGtrans(ZEL_TRANS *t, const TransParams &p) { t->Gtrans = p.gtrans; }
void TakeNothing(ZEL_TRANS *, const TransParams &) {}


bool SktPoint(ZEL_TRANS *t, const char *pointId, double *x, double *y, double *h, double *status) {
    return SktEngineTransform(t, pointId ? pointId : "", x, y, h, status);
}
bool GtransPoint(ZEL_TRANS *t, const char *, double *x, double *y, double *h, double *) {
    return GtransEngineTransform(t, x, y, h);
}
// PROJ has no remarks: the status says so once the set-up has succeeded.
bool ProjPoint(ZEL_TRANS *t, const char *, double *x, double *y, double *h, double *status) {
    bool ok = ProjEngineTransform(t, x, y, h);
    if (!t->SetupFailed && status) *status = kNoRemark;
    return ok;
}

bool SktInstalled() { return SktLibsPresent() != 0; }
bool GtransInstalled() { return GtransPresent() != 0; }

constexpr TransKindDesc kKinds[] = {
    {.code = kUxRecursive, .name = "Recursive", .sections = kInHorizontal, .fields = kRecursiveFields,
     .calcDate = false, .swapSignOfSource = true, .docTitle = "Transformasjonsparametre: REKURSIV\r\n",
     .take = TakePlane<&TransParams::recursive, UxSetRecursive>,
     .fetch = FetchPlane<&TransParams::recursive, UxGetRecursive>, .offered = kInHorizontal, .offerPlace = 3},
    {.code = kUxHelmert, .name = "Helmert", .sections = kInHorizontal, .fields = kHelmertFields, .calcDate = true,
     .swapSignOfSource = true, .docTitle = "Transformasjonsparametre: HELMERT\r\n", .docOrder = kHelmertDoc,
     .take = TakePlane<&TransParams::helmert, UxSetHelmert>, .fetch = FetchPlane<&TransParams::helmert, UxGetHelmert>,
     .offered = kInHorizontal, .offerPlace = 1},
    {.code = kUxAffine, .name = "Affin", .sections = kInHorizontal, .fields = kAffineFields, .calcDate = true,
     .swapSignOfSource = true, .docTitle = "Transformasjonsparametre: AFFINE\r\n", .docOrder = kAffineDoc,
     .take = TakePlane<&TransParams::affine, UxSetAffine>, .fetch = FetchPlane<&TransParams::affine, UxGetAffine>,
     .offered = kInHorizontal, .offerPlace = 2},
    {.code = kUxSeven, .name = "7-parameter", .sections = kInHorizontal, .fields = kSevenFields,
     .docTitle = "Transformation parameters: 7-parameter", .docTranslated = true,
     .take = TakePlane<&TransParams::seven, UxSetSeven>, .fetch = FetchPlane<&TransParams::seven, UxGetSeven>,
     .offered = kInHorizontal, .offerPlace = 4},
    // Never receives parameters: a record of this type transforms no point.
    {.code = kUxPosDependent, .name = "Pos dependant", .sections = kInNone},
    {.code = kKindSkt, .name = "Statens Kartverk", .sections = kInHorizontal, .fields = kSktFields, .take = TakeSkt,
     .transform = SktPoint, .release = ReleaseSktTrans, .offered = kInHorizontal, .offerPlace = 5,
     .installed = SktInstalled},
    {.code = kKindSktHeight, .name = "Height transformation: Statens Kartverk", .sections = kInBoth,
     .fields = kSktHeightFields, .take = TakeSkt, .transform = SktPoint, .release = ReleaseSktTrans,
     .offered = kInHeight, .offerPlace = 1, .installed = SktInstalled},
    {.code = kKindSktGeoid, .name = "Height differences between geoide models", .sections = kInBoth,
     .fields = kSktGeoidFields, .take = TakeSkt, .transform = SktPoint, .release = ReleaseSktTrans,
     .offered = kInHeight, .offerPlace = 2, .installed = SktInstalled},
    {.code = kKindGtrans, .name = "Swedish Surveying Department - Gtrans", .sections = kInHorizontal,
     .fields = kGtransFields, .take = TakeGtrans, .transform = GtransPoint, .release = ReleaseGtransTrans,
     .offered = kInHorizontal, .offerPlace = 6, .installed = GtransInstalled},
    {.code = kKindProj, .name = "PROJ - Open Source Geospatial Foundation", .sections = kInHorizontal,
     .take = TakeNothing, .transform = ProjPoint, .release = ReleaseProjTrans, .offered = kInHorizontal,
     .offerPlace = 7},
    {.code = kKindProjHeight, .name = "Height transformation: PROJ", .sections = kInBoth, .take = TakeNothing,
     .transform = ProjPoint, .release = ReleaseProjTrans, .offered = kInHeight, .offerPlace = 3},
};

} // namespace

std::span<const TransKindDesc> TransKinds() { return kKinds; }

std::vector<int> OfferedTransTypes(bool height) {
    std::vector<const TransKindDesc *> offered;
    for (const TransKindDesc &k : kKinds)
        if (k.offered & (height ? kInHeight : kInHorizontal) && (!k.installed || k.installed())) offered.push_back(&k);
    std::stable_sort(offered.begin(), offered.end(),
                     [](const TransKindDesc *a, const TransKindDesc *b) { return a->offerPlace < b->offerPlace; });
    std::vector<int> codes;
    for (const TransKindDesc *k : offered) codes.push_back(k->code);
    return codes;
}

const char *TransTypeName(int code) {
    const TransKindDesc *kind = TransKindOf(code);
    return kind ? sZelPoGetText(kind->name) : "";
}

int TransTypeFromName(const char *text) {
    if (!text) return -1;
    for (int code = 0; code <= 110; ++code) {
        const char *name = TransTypeName(code);
        if (*name && std::strcmp(name, text) == 0) return code;
    }
    return -1;
}

int TransType(const ZEL_TRANS *t) {
    if (!t) return 0;
    return t->Kind == kKindPlane ? UxGetType(t->Plane) : t->Kind;
}
// Looked up once a point on the external engines' path: by index, not by a
// walk of the table.
constexpr int kKindCodes = 128;
constexpr std::array<const TransKindDesc *, kKindCodes> kKindByCode = [] {
    std::array<const TransKindDesc *, kKindCodes> byCode{};
    for (const TransKindDesc &k : kKinds) byCode[static_cast<size_t>(k.code)] = &k;
    return byCode;
}();

const TransKindDesc *TransKindOf(int code) {
    return code >= 0 && code < kKindCodes ? kKindByCode[static_cast<size_t>(code)] : nullptr;
}
