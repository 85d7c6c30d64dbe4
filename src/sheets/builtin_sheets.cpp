// The three built-in sheet systems.
//
// NGO: sheets of 6400 x 4800 m in the NGO 1948 axis systems; a zone letter,
// a column letter (no I; Æ, Ø, Å after Z) and a three-digit row counted from
// the axis origin, with suffixes for the quarter (1:5000), 4 x 4 (1:2000),
// 8 x 8 (1:1000) and 8 x 8 plus quarter (1:500) divisions, numbered from the
// north-west.
// NUTM: sheets of 6400 x 4800 m in the UTM zones, columns from easting 500000
// and rows from northing 6000000, sub-sheets counted from the south-west.
// KMS34: a fixed division of negative eastings into 30000 x 20000 m sheets,
// 3000 x 2000 m sheets and two levels of quarters.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "sheets/sheets.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// trunc(v / size), less 1 for negative v: the sheet index the built-in rules
// use (it differs from floor only on exact sheet edges west of the origin).
long long SheetIndex(double v, double size) {
    long long k = static_cast<long long>(std::trunc(v / size));
    return v < 0 ? k - 1 : k;
}

long long Trunc(double v) { return static_cast<long long>(std::trunc(v)); }

// Scale thresholds of the built-in divisions. A scale (a ratio, 1/N) stands for
// 1:N up to a hair above 1/N, so that 1:N given as a rounded ratio still
// names the 1:N sheet. A scale of 1.0 (within kScaleOneTolerance) is a
// request of its own in each division.
constexpr double kScale20000 = 5.001e-5;
constexpr double kScale10000 = 1.0001e-4;
constexpr double kScale5000 = 2.0001e-4;
constexpr double kScale4000 = 0.00025001;
constexpr double kScale2000 = 0.00050001;
constexpr double kScale1000 = 0.00100001;
constexpr double kScaleBelow500 = 0.00199999; // larger than this is 1:500
constexpr double kScaleOneTolerance = 1e-5;
bool IsScaleOne(double s) { return std::fabs(s - 1.0) < kScaleOneTolerance; }

// trunc(v / size) for 0 <= v <= cells * size, kept below cells: a point on the
// far edge of a sheet belongs to its last cell.
long long GridIndex(double v, double size, long long cells) {
    long long k = Trunc(v / size);
    return k < cells - 1 ? k : cells - 1;
}

void SetBox(ZEL_BOX *box, double minX, double minY, double maxX, double maxY) {
    box->MinX = minX;
    box->MinY = minY;
    box->MaxX = maxX;
    box->MaxY = maxY;
}

// NGO
constexpr double kNgoMinX = -83200, kNgoMinY = -600, kNgoMaxX = 96000, kNgoMaxY = 2400000;
constexpr double kNgoWidth = 6400, kNgoHeight = 4800;
constexpr int kNgoColumnO = 13;

// NUTM
constexpr double kNutmMinX = 135200, kNutmMinY = 6000000, kNutmMaxX = 813600, kNutmMaxY = 10795200;
constexpr double kNutmWidth = 6400, kNutmHeight = 4800;
constexpr double kNutmOrigoE = 500000, kNutmOrigoN = 6000000;

// KMS34
constexpr double kKmsMinX = -360000, kKmsMinY = 0, kKmsMaxX = -60000, kKmsMaxY = 400000;
constexpr double kKmsWidth = 30000, kKmsHeight = 20000;

// Position of c among the NGO column letters, or -1.
int NgoColumnOf(char c) {
    for (int i = 0; i < kNgoColumnCount; ++i)
        if (kNgoColumns[i] == c) return i;
    return -1;
}

} // namespace

void SetEmptyBox(ZEL_BOX *box) { SetBox(box, kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax); }

bool BoxContains(const ZEL_BOX &box, double x, double y) {
    return box.MinX <= x && x <= box.MaxX && box.MinY <= y && y <= box.MaxY;
}

SheetKind SheetKindOf(const char *sheetSystem) {
    if (std::strcmp(sheetSystem, "NGO") == 0) return SheetKind::Ngo;
    if (std::strcmp(sheetSystem, "NUTM") == 0) return SheetKind::Nutm;
    if (std::strcmp(sheetSystem, "KMS34") == 0) return SheetKind::Kms34;
    return SheetKind::File;
}

void NgoLimits(ZEL_BOX *box) { SetBox(box, kNgoMinX, kNgoMinY, kNgoMaxX, kNgoMaxY); }
void NutmLimits(ZEL_BOX *box) { SetBox(box, kNutmMinX, kNutmMinY, kNutmMaxX, kNutmMaxY); }
void Kms34Limits(ZEL_BOX *box) { SetBox(box, kKmsMinX, kKmsMinY, kKmsMaxX, kKmsMaxY); }

// ---------------------------------------------------------------------------
// NGO

bool NgoSheetName(double s, double e, double n, int zone, char *name, size_t size) {
    if (size > 0) name[0] = '\0';
    if (!Finite(s, e, n)) return false;
    if (e < kNgoMinX || e > kNgoMaxX || n > kNgoMaxY || n < kNgoMinY) return false;

    char buf[40];
    buf[0] = zone >= 1 && zone <= 6 ? static_cast<char>('A' + zone - 1) : ' ';
    long long column = SheetIndex(e, kNgoWidth);
    long long c = column % 100;
    long long pos = kNgoColumnO + c;
    buf[1] = pos >= 0 && pos < kNgoColumnCount ? kNgoColumns[pos] : ' ';
    long long row = n >= 0 ? 1 + Trunc(n / kNgoHeight) : 0;
    row %= 1000;
    std::snprintf(buf + 2, sizeof buf - 2, "%03d", static_cast<int>(row));

    // a: easting inside the sheet; b: distance below the sheet's top edge.
    double a = e - kNgoWidth * static_cast<double>(column);
    double b = n >= 0 ? kNgoHeight - (n - kNgoHeight * std::trunc(n / kNgoHeight)) : -n;
    // Cells are counted from the north-west. A point on the bottom edge of a
    // row (b = 4800) or the east edge of a column west of the axis (a = 6400)
    // lies on the last cell's border: it is kept in the sheet's grid.
    long long cellCol = GridIndex(a, 800, 8), cellRow = GridIndex(b, 600, 8);
    int cell = static_cast<int>((8 * cellRow + cellCol + 1) % 100);
    char *suffix = buf + 5;
    size_t room = sizeof buf - 5;
    if (s < kScale10000) {
        // whole sheet
    } else if (s < kScale5000) {
        std::snprintf(suffix, room, "-5-%d",
                      static_cast<int>((GridIndex(a, 3200, 2) + 2 * GridIndex(b, 2400, 2) + 1) % 10));
    } else if (s < kScale2000) {
        std::snprintf(suffix, room, "-2-%02d",
                      static_cast<int>((GridIndex(a, 1600, 4) + 4 * GridIndex(b, 1200, 4) + 1) % 100));
    } else if (IsScaleOne(s)) {
        std::snprintf(suffix, room, "%02d", cell);
    } else if (s <= kScaleBelow500) {
        std::snprintf(suffix, room, "-1-%02d", cell);
    } else {
        double a2 = a - 800.0 * static_cast<double>(cellCol), b2 = b - 600.0 * static_cast<double>(cellRow);
        std::snprintf(suffix, room, "-05-%02d-%d", cell,
                      static_cast<int>((GridIndex(a2, 400, 2) + 2 * GridIndex(b2, 300, 2) + 1) % 10));
    }
    CopyBounded(name, buf, size);
    return size > 0;
}

// A name is zone letter A-F, column letter, a row of one to three digits and
// an optional suffix: "-5-q" (q 1-4), "-2-nn" (1-16), "-1-nn" or "nn" (1-64),
// "-05-nn" (1-64) with an optional "-q". Anything else is not an NGO sheet.
bool NgoSheetLimits(const char *name, ZEL_BOX *box) {
    SetEmptyBox(box);
    size_t len = std::strlen(name);
    if (len <= 4) return false;
    if (name[0] < 'A' || name[0] > 'F') return false;
    int i = NgoColumnOf(name[1]);
    if (i < 0) return false;
    const char *rest = name + 2;
    for (const char *p = rest; *p; ++p)
        if (!IsDigit(*p) && *p != '-') return false;
    if (len - 2 < 3) return false;

    const char *p = rest;
    int row = 0, digits = 0;
    while (digits < 3 && IsDigit(*p)) {
        row = row * 10 + (*p++ - '0');
        ++digits;
    }
    if (digits == 0) return false;

    double minX = (i - kNgoColumnO) * kNgoWidth;
    double minY = (row - 1) * kNgoHeight;
    if (*p == '\0') {
        SetBox(box, minX, minY, minX + kNgoWidth, minY + kNgoHeight);
        return true;
    }

    int type;
    if (std::strncmp(p, "-5-", 3) == 0) {
        type = 5;
        p += 3;
    } else if (std::strncmp(p, "-2-", 3) == 0) {
        type = 2;
        p += 3;
    } else if (std::strncmp(p, "-1-", 3) == 0) {
        type = 1;
        p += 3;
    } else if (std::strncmp(p, "-05-", 4) == 0) {
        type = 0;
        p += 4;
    } else if (IsDigit(*p)) {
        type = 1;
    } else {
        return false;
    }
    if (!IsDigit(*p)) return false;
    int number = *p++ - '0';
    if (IsDigit(*p)) number = number * 10 + (*p++ - '0');
    int quarter = 0;
    if (*p == '-') {
        ++p;
        if (*p < '1' || *p > '4') return false;
        quarter = *p++ - '0';
    }
    if (*p != '\0') return false; // trailing characters
    if (number <= 0) return false;
    // Type 5 cuts the sheet into 2 x 2 cells, type 2 into 4 x 4, types 1 and 0
    // into 8 x 8, numbered from the north-west row by row; the number must lie
    // in that grid, and only 1:500 names (type 0) carry a quarter of their cell.
    int cells = type == 5 ? 2 : type == 2 ? 4 : 8;
    if (number > cells * cells || (quarter != 0 && type != 0)) return false;
    double w = kNgoWidth / cells, h = kNgoHeight / cells;
    int e = number - 1;
    minX += (e % cells) * w;
    minY += kNgoHeight - h - (e / cells) * h;
    if (quarter != 0) {
        w /= 2;
        h /= 2;
        minX += ((quarter - 1) % 2) * w;
        minY += h - ((quarter - 1) / 2) * h;
    }
    SetBox(box, minX, minY, minX + w, minY + h);
    return true;
}

// ---------------------------------------------------------------------------
// NUTM

bool NutmSheetName(double s, double e, double n, int zone, char *name, size_t size) {
    if (!Finite(s, e, n)) return false;
    if (IsScaleOne(s)) s = 0.001;
    ZEL_BOX box;
    NutmLimits(&box);
    if (!BoxContains(box, e, n)) return false;

    const char *code = s < kScale20000   ? "20"
                       : s < kScale10000 ? "10"
                       : s < kScale5000  ? "5"
                       : s < kScale2000  ? "2"
                       : s < kScale1000  ? "1"
                                         : "05";
    bool twenty = std::strcmp(code, "20") == 0;
    long long columnIndex = SheetIndex(e - kNutmOrigoE, kNutmWidth);
    long long rowIndex = SheetIndex(n - kNutmOrigoN, kNutmHeight);
    long long column = 500 + columnIndex % 100;
    long long row = rowIndex % 1000;
    if (twenty) {
        column -= column % 2;
        row -= row % 2;
    }
    char body[40];
    int used = std::snprintf(body, sizeof body, "%03d-%03d", static_cast<int>(column), static_cast<int>(row));
    if (!twenty && e > 0 && n > 0 && s >= kScale10000) {
        int d = s < kScale5000 ? 2 : s < kScale2000 ? 4 : 8;
        // Offsets inside the named sheet: (E - 800) mod 6400 and N mod 4800
        // (sheet columns start at easting 800 modulo 6400), except that a point
        // on the east edge of a sheet west of easting 500000 belongs to that
        // sheet's last sub-sheet column.
        double e1 = e - (kNutmOrigoE + kNutmWidth * static_cast<double>(columnIndex));
        double n1 = n - (kNutmOrigoN + kNutmHeight * static_cast<double>(rowIndex));
        long long i = GridIndex(e1, kNutmWidth / d, d), j = GridIndex(n1, kNutmHeight / d, d);
        used += std::snprintf(body + used, sizeof body - used, "-%d%d", static_cast<int>(i), static_cast<int>(j));
        if (d == 8 && s > kScaleBelow500)
            std::snprintf(body + used, sizeof body - used, "-%d%d",
                          static_cast<int>(GridIndex(e1 - 800.0 * static_cast<double>(i), 400, 2)),
                          static_cast<int>(GridIndex(n1 - 600.0 * static_cast<double>(j), 300, 2)));
    }
    char buf[64];
    if (zone >= 31 && zone <= 37)
        std::snprintf(buf, sizeof buf, "%02d-%s-%s", zone, code, body);
    else
        std::snprintf(buf, sizeof buf, "%s", body);
    CopyBounded(name, buf, size);
    return size > 0;
}

namespace {

// A group of one or two digits closed by '-': its length with the hyphen, or 0.
int CodeGroup(const char *p, int &value) {
    if (!IsDigit(p[0])) return 0;
    if (p[1] == '-') {
        value = p[0] - '0';
        return 2;
    }
    if (IsDigit(p[1]) && p[2] == '-') {
        value = (p[0] - '0') * 10 + (p[1] - '0');
        return 3;
    }
    return 0;
}

// Scale type of a code group: "1-", "2-", "5-", "20-", "10-", "05-"; 0 for others.
int NutmScaleType(const char *p, int groupLength) {
    if (groupLength == 2) return p[0] == '1' ? 1 : p[0] == '2' ? 2 : p[0] == '5' ? 5 : 0;
    if (std::strncmp(p, "20", 2) == 0) return 20;
    if (std::strncmp(p, "10", 2) == 0) return 10;
    if (std::strncmp(p, "05", 2) == 0) return 1;
    return 0;
}

} // namespace

// A name is [zone-][code-]ccc-rrr[-ij[-ij]]. The namer writes the zone and the
// code together (zones 31-37) or neither, so a single leading group of two
// digits is a zone only when it is 31-37 and otherwise a scale code; with two
// leading groups the first is the zone.
bool NutmSheetLimits(const char *name, ZEL_BOX *box) {
    SetEmptyBox(box);
    size_t len = std::strlen(name);
    if (len <= 4) return false;
    for (const char *p = name; *p; ++p)
        if (!IsDigit(*p) && *p != '-') return false;

    const char *p = name;
    int first = 0, second = 0;
    int g1 = CodeGroup(p, first);
    if (g1 == 3) {
        int g2 = CodeGroup(p + g1, second);
        if (g2 != 0 || (first >= 31 && first <= 37)) p += g1; // zone
    }
    int type = 1;
    int value = 0;
    if (int g = CodeGroup(p, value); g != 0) {
        type = NutmScaleType(p, g);
        if (type == 0) return false;
        p += g;
    }

    if (!(IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2]) && p[3] == '-' && IsDigit(p[4]) && IsDigit(p[5]) &&
          IsDigit(p[6])))
        return false;
    int c = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    int r = (p[4] - '0') * 100 + (p[5] - '0') * 10 + (p[6] - '0');
    p += 7;
    double w = kNutmWidth, h = kNutmHeight;
    if (type == 20) {
        c -= c % 2;
        r -= r % 2;
        w *= 2;
        h *= 2;
    }
    double minX = (c - 500) * kNutmWidth + kNutmOrigoE;
    double minY = r * kNutmHeight + kNutmOrigoN;

    if (p[0] == '-') {
        int d = type == 5 ? 2 : type == 2 ? 4 : type == 1 ? 8 : 0;
        if (d == 0 || !IsDigit(p[1]) || !IsDigit(p[2])) return false;
        int i = p[1] - '0', j = p[2] - '0';
        if (i >= d || j >= d) return false;
        w = kNutmWidth / d;
        h = kNutmHeight / d;
        minX += i * w;
        minY += j * h;
        p += 3;
        if (p[0] == '-') {
            if (type != 1 || !IsDigit(p[1]) || !IsDigit(p[2])) return false;
            int i2 = p[1] - '0', j2 = p[2] - '0';
            if (i2 > 1 || j2 > 1) return false;
            minX += i2 * 400.0;
            minY += j2 * 300.0;
            w = 400;
            h = 300;
            p += 3;
        }
    }
    if (*p != '\0') return false;
    SetBox(box, minX, minY, minX + w, minY + h);
    return true;
}

// ---------------------------------------------------------------------------
// KMS34

bool Kms34SheetName(double s, double e, double n, char *name, size_t size) {
    if (!Finite(s, e, n)) return false;
    ZEL_BOX box;
    Kms34Limits(&box);
    if (!BoxContains(box, e, n)) return false;

    char buf[8] = {};
    long long letter = Trunc(n / kKmsHeight);
    if ('A' + letter > 'H') ++letter; // no I
    buf[0] = static_cast<char>('A' + letter);
    // Columns are counted westwards from easting -60000; the west edge of the
    // system (-360000) belongs to the last column, 9.
    long long column = GridIndex(-(e + 60000), kKmsWidth, 10);
    buf[1] = static_cast<char>('0' + column);
    if (s > kScale20000) {
        double up = std::fmod(n, kKmsHeight);                                  // above the sheet's south edge
        double west = (-60000 - kKmsWidth * static_cast<double>(column)) - e; // west of its east edge
        long long q = GridIndex(west, 3000, 10);
        buf[2] = static_cast<char>('0' + Trunc(up / 2000));
        buf[3] = static_cast<char>('0' + q);
        up -= 2000 * std::trunc(up / 2000);
        west -= 3000 * static_cast<double>(q);
        // Quarters: 1 south-east, 2 south-west, 3 north-east, 4 north-west.
        auto quarter = [&](double height, double width) {
            bool north = up >= height / 2, western = west >= width / 2;
            if (north) up -= height / 2;
            if (western) west -= width / 2;
            return static_cast<char>('1' + 2 * north + western);
        };
        if (s > kScale4000) buf[4] = quarter(2000, 3000);
        if (s > kScale2000) buf[5] = quarter(1000, 1500);
    }
    CopyBounded(name, buf, size);
    return size > 0;
}

// A name is a row letter A-T (no I), a column digit, optionally two digits of
// the 3000 x 2000 sheet and up to two quarter digits 1-4.
bool Kms34SheetLimits(const char *name, ZEL_BOX *box) {
    SetEmptyBox(box);
    size_t len = std::strlen(name);
    if (len < 2 || len > 6) return false;
    char letter = name[0];
    if (letter < 'A' || letter > 'T' || letter == 'I' || !IsDigit(name[1])) return false;
    double minY = (letter - 'A') * kKmsHeight - (letter > 'H' ? kKmsHeight : 0);
    double maxY = minY + kKmsHeight;
    double maxX = -60000.0 - kKmsWidth * (name[1] - '0');
    double minX = maxX - kKmsWidth;
    if (len > 2) {
        if (len < 4 || !IsDigit(name[2]) || !IsDigit(name[3])) return false;
        minY += 2000.0 * (name[2] - '0');
        maxY = minY + 2000;
        maxX -= 3000.0 * (name[3] - '0');
        minX = maxX - 3000;
        for (size_t k = 4; k < len; ++k) {
            char q = name[k];
            if (q < '1' || q > '4') return false;
            double h = (maxY - minY) / 2, w = (maxX - minX) / 2;
            if (q == '3' || q == '4') minY += h;
            if (q == '2' || q == '4') maxX -= w;
            maxY = minY + h;
            minX = maxX - w;
        }
    }
    SetBox(box, minX, minY, maxX, maxY);
    return true;
}
