#include "sheets/sheetdef.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr size_t kSheetValueSize = 1024;

bool IsStop(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A text value is its first word, or a quoted text when it starts with '"'.
void FirstWord(const char *value, char *out, size_t size) {
    const char *p = value;
    while (*p && IsStop(*p)) ++p;
    const char *end;
    if (*p == '"') {
        ++p;
        end = std::strchr(p, '"');
        if (!end) end = p + std::strlen(p);
    } else {
        end = p;
        while (*end && !IsStop(*end)) ++end;
    }
    std::string word(p, static_cast<size_t>(end - p));
    CopyBounded(out, word.c_str(), size);
}

// How a key's value becomes its member.
enum class SheetValue : unsigned char {
    kWord,   // char array: the first word, or a quoted text
    kNumber, // double
    kInt,    // int
    kPos,    // int: 1-based in the file, 0-based in the record; 0 or missing: -1
};

// One key of a "SheetSys_" section and the member it fills. The file is
// written by hand (the library has no writer for it), so a row has no format.
struct SheetField {
    const char *key;
    SheetValue kind;
    size_t offset; // of the member in ZEL_SHEETSYS
    size_t size;   // of the member
};

#define KV9_SHEET(key, kind, member)                                                                                   \
    SheetField { key, SheetValue::kind, offsetof(ZEL_SHEETSYS, member), sizeof(ZEL_SHEETSYS::member) }
// The three keys of naming level n (1..3) of an axis.
#define KV9_SHEET_LEVEL(axis, n)                                                                                       \
    KV9_SHEET(#axis "Length" #n, kNumber, axis[n - 1].Length), KV9_SHEET(#axis "Pos" #n, kPos, axis[n - 1].Pos),       \
        KV9_SHEET(#axis "String" #n, kWord, axis[n - 1].String)

constexpr SheetField kSheetFields[] = {
    KV9_SHEET("SheetName", kWord, SheetName),
    KV9_SHEET("OrigoN", kNumber, OrigoN),
    KV9_SHEET("OrigoE", kNumber, OrigoE),
    KV9_SHEET("Scale", kNumber, Scale),
    KV9_SHEET("Width", kNumber, Width),
    KV9_SHEET("Height", kNumber, Height),
    KV9_SHEET_LEVEL(East, 1),
    KV9_SHEET_LEVEL(East, 2),
    KV9_SHEET_LEVEL(East, 3),
    KV9_SHEET_LEVEL(North, 1),
    KV9_SHEET_LEVEL(North, 2),
    KV9_SHEET_LEVEL(North, 3),
    KV9_SHEET("SubScale", kNumber, SubScale),
    KV9_SHEET("SubWidth", kNumber, SubWidth),
    KV9_SHEET("SubHeight", kNumber, SubHeight),
    KV9_SHEET("SubStartPos", kPos, SubStartPos),
    KV9_SHEET("SubChars", kInt, SubChars),
    KV9_SHEET("SubString", kWord, SubString),
};

#undef KV9_SHEET_LEVEL
#undef KV9_SHEET

constexpr bool SheetSizesMatch() {
    for (const SheetField &f : kSheetFields) {
        const size_t expected = f.kind == SheetValue::kNumber ? sizeof(double)
                                : f.kind == SheetValue::kWord ? f.size
                                                              : sizeof(int);
        if (f.size != expected) return false;
    }
    return true;
}
static_assert(SheetSizesMatch(), "a sheet row's kind does not fit its member");

// The row's value (buffer; found false when the key is missing) into its member.
void ReadSheetValue(const SheetField &f, bool found, const char *value, unsigned char *record) {
    void *member = record + f.offset;
    switch (f.kind) {
    case SheetValue::kWord:
        if (found)
            FirstWord(value, static_cast<char *>(member), f.size);
        else
            CopyBounded(static_cast<char *>(member), "", f.size);
        return;
    case SheetValue::kNumber:
        *static_cast<double *>(member) = found ? IniParseDouble(value) : 0.0;
        return;
    case SheetValue::kInt:
        *static_cast<int *>(member) = found ? IniParseInt(value) : 0;
        return;
    case SheetValue::kPos: {
        const int v = found ? IniParseInt(value) : 0;
        *static_cast<int *>(member) = v > 0 ? v - 1 : -1;
        return;
    }
    }
}

} // namespace

bool ReadSheetSystemSection(IniFile *ini, const char *sheetSystem, ZEL_SHEETSYS *def) {
    if (!ini || !def) return false;
    std::string section = std::string("SheetSys_") + (sheetSystem ? sheetSystem : "");
    if (!IniSetSection(ini, section.c_str())) return false;
    std::memset(def, 0, sizeof *def);
    for (const SheetField &f : kSheetFields) {
        char buffer[kSheetValueSize];
        const bool found = IniGetStr(ini, section.c_str(), f.key, "", buffer, sizeof buffer);
        ReadSheetValue(f, found, buffer, reinterpret_cast<unsigned char *>(def));
    }
    return true;
}
