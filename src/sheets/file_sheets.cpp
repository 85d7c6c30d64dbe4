// Sheet systems defined in cosyssht.ini.
//
// A definition names a sheet by replacing characters of the template
// SheetName: each naming level along the easting and the northing puts the
// character of its String at the cell index of the point, at its position.
// Levels of the same length are parallel (several characters name one cell);
// a shorter level nests inside the cell of the longer one. A sub-sheet code of
// SubChars characters, taken from SubString in row order from the south-west,
// may follow.
//
// Definitions come from a file, so every text is read within its field and
// every index is checked before it is used.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text.h"
#include "sheets/sheets.h"

namespace {

constexpr double kMinLength = 0.001;
constexpr double kSameLength = 1e-5;

template <size_t N> size_t FieldLength(const char (&text)[N]) { return strnlen(text, N); }

// Index of c in a level's string, or -1.
int FindInLevel(const ZEL_SHEETLEVEL &level, char c) {
    size_t n = FieldLength(level.String);
    for (size_t i = 0; i < n; ++i)
        if (level.String[i] == c) return static_cast<int>(i);
    return -1;
}

// Cell indices of the levels along one axis for a distance d >= 0 from the
// origin (-1 for levels not computed); returns the offset of the finest cell.
double LevelIndices(const ZEL_SHEETLEVEL (&lv)[3], double d, double (&index)[3]) {
    index[0] = index[1] = index[2] = -1;
    double o = 0;
    if (lv[0].Length > kMinLength) {
        index[0] = std::trunc(d / lv[0].Length);
        if (lv[0].Length > lv[1].Length) o = index[0] * lv[0].Length;
    }
    if (lv[1].Length > kMinLength) {
        index[1] = std::trunc((d - o) / lv[1].Length);
        if (lv[1].Length > lv[2].Length) o += index[1] * lv[1].Length;
    }
    if (lv[2].Length > kMinLength) {
        index[2] = std::trunc((d - o) / lv[2].Length);
        o += index[2] * lv[2].Length;
    }
    return o;
}

// Offset and cell size along one axis from the name's characters at the level
// positions. A level without a position is not read; a nested level also needs
// a length, as the namer computes no index for it otherwise.
bool LevelOffset(const ZEL_SHEETLEVEL (&lv)[3], const char *name, size_t len, double &offset, double &cell) {
    offset = 0;
    cell = lv[0].Length;
    bool parallel = lv[1].Pos >= 0 && std::fabs(lv[1].Length - lv[0].Length) < kSameLength;
    if (parallel) {
        const ZEL_SHEETLEVEL *joined[3];
        int count = 0;
        if (lv[0].Pos >= 0) joined[count++] = &lv[0];
        joined[count++] = &lv[1];
        if (lv[2].Pos >= 0 && std::fabs(lv[2].Length - lv[0].Length) < kSameLength) joined[count++] = &lv[2];
        size_t cells = sizeof lv[0].String;
        for (int k = 0; k < count; ++k) {
            if (static_cast<size_t>(joined[k]->Pos) >= len) return false;
            cells = std::min(cells, FieldLength(joined[k]->String));
        }
        for (size_t i = 0; i < cells; ++i) {
            bool all = true;
            for (int k = 0; k < count && all; ++k) all = joined[k]->String[i] == name[joined[k]->Pos];
            if (all) {
                offset = static_cast<double>(i) * lv[0].Length;
                return true;
            }
        }
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (lv[k].Pos < 0 || (k > 0 && lv[k].Length <= kMinLength)) continue;
        if (static_cast<size_t>(lv[k].Pos) >= len) return false;
        int i = FindInLevel(lv[k], name[lv[k].Pos]);
        if (i < 0) return false;
        offset += i * lv[k].Length;
        cell = lv[k].Length;
    }
    return true;
}

} // namespace

bool FileSheetSysLimits(const ZEL_SHEETSYS *def, ZEL_BOX *box) {
    SetEmptyBox(box);
    if (!def) return false;
    if (!(def->East[0].Length >= kMinLength && def->North[0].Length >= kMinLength)) return false;
    double minX = def->OrigoE, minY = def->OrigoN;
    double maxX = minX + static_cast<double>(FieldLength(def->East[0].String)) * def->East[0].Length;
    double maxY = minY + static_cast<double>(FieldLength(def->North[0].String)) * def->North[0].Length;
    // A level string without characters names no sheet: that box is empty too.
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY) && maxX > minX &&
          maxY > minY))
        return false;
    box->MinX = minX;
    box->MinY = minY;
    box->MaxX = maxX;
    box->MaxY = maxY;
    return true;
}

bool FileSheetName(const ZEL_SHEETSYS *def, double e, double n, char *name, size_t size) {
    if (size > 0) name[0] = '\0';
    ZEL_BOX all;
    if (!FileSheetSysLimits(def, &all) || !BoxContains(all, e, n)) return false;
    double dE = e - def->OrigoE, dN = n - def->OrigoN;
    if (dE < 0 || dN < 0) return false;

    double indexE[3], indexN[3];
    double oE = LevelIndices(def->East, dE, indexE);
    double oN = LevelIndices(def->North, dN, indexN);

    char buf[sizeof def->SheetName];
    CopyField(buf, def->SheetName);
    size_t len = std::strlen(buf);
    auto put = [&](const ZEL_SHEETLEVEL &level, double index) {
        if (index < 0 || level.Pos < 0 || static_cast<size_t>(level.Pos) >= len) return;
        if (index >= static_cast<double>(FieldLength(level.String))) return;
        buf[level.Pos] = level.String[static_cast<size_t>(index)];
    };
    for (int k = 0; k < 3; ++k) {
        put(def->East[k], indexE[k]);
        put(def->North[k], indexN[k]);
    }

    if (def->SubWidth > kMinLength && def->SubHeight > kMinLength && def->SubStartPos >= 0 && def->SubChars > 0) {
        double u = std::trunc((dE - oE) / def->SubWidth);
        double v = std::trunc((dN - oN) / def->SubHeight);
        double w = std::trunc(def->Width / def->SubWidth);
        double first = (w * v + u) * def->SubChars;
        // Only a code that lies wholly inside SubString is written, character
        // by character within the template.
        double subLen = static_cast<double>(FieldLength(def->SubString));
        if (first >= 0 && first + def->SubChars <= subLen) {
            size_t from = static_cast<size_t>(first);
            for (int k = 0; k < def->SubChars; ++k) {
                size_t at = static_cast<size_t>(def->SubStartPos) + static_cast<size_t>(k);
                if (at < len) buf[at] = def->SubString[from + static_cast<size_t>(k)];
            }
        }
    }
    CopyBounded(name, buf, size);
    return size > 0;
}

// The sheet box is the finest cell the name's levels fix along each axis (for
// single-level and parallel systems that is the level-0 cell). A sub-sheet code
// that is not found among the sub-sheets of that cell leaves the whole sheet.
bool FileSheetLimits(const ZEL_SHEETSYS *def, const char *name, ZEL_BOX *box) {
    ZEL_BOX all;
    SetEmptyBox(box);
    if (!FileSheetSysLimits(def, &all)) return false;
    size_t len = std::strlen(name);
    // The namer writes names of the template's length; a longer text is no sheet.
    if (len > FieldLength(def->SheetName)) return false;
    double offE, cellE, offN, cellN;
    if (!LevelOffset(def->East, name, len, offE, cellE) || !LevelOffset(def->North, name, len, offN, cellN))
        return false;
    double minX = def->OrigoE + offE, minY = def->OrigoN + offN;
    box->MinX = minX;
    box->MinY = minY;
    box->MaxX = minX + cellE;
    box->MaxY = minY + cellN;

    if (def->SubStartPos >= 0 && def->SubChars > 0 && static_cast<size_t>(def->SubStartPos) < len &&
        def->SubWidth > kMinLength && def->SubHeight > kMinLength) {
        size_t chars = static_cast<size_t>(def->SubChars);
        size_t start = static_cast<size_t>(def->SubStartPos);
        size_t subLen = FieldLength(def->SubString);
        if (start + chars > len) return true; // the name holds no whole code
        double x = 0, y = 0;
        for (size_t at = 0; at + chars <= subLen; at += chars) {
            if (std::memcmp(def->SubString + at, name + start, chars) == 0) {
                box->MinX = minX + x;
                box->MinY = minY + y;
                box->MaxX = box->MinX + def->SubWidth;
                box->MaxY = box->MinY + def->SubHeight;
                return true;
            }
            x += def->SubWidth;
            if (x > cellE - kMinLength) {
                x = 0;
                y += def->SubHeight;
                if (y > cellN - kMinLength) break;
            }
        }
    }
    return true;
}
