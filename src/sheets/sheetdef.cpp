#include "sheets/sheetdef.h"

#include <cstdio>
#include <cstdlib>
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

struct Reader {
    IniFile *ini;
    const char *section;

    bool Raw(const char *key, char *buffer) const {
        return IniGetStr(ini, section, key, "", buffer, kSheetValueSize);
    }
    double Double(const char *key) const {
        char buffer[kSheetValueSize];
        return Raw(key, buffer) ? IniParseDouble(buffer) : 0.0;
    }
    int Int(const char *key) const {
        char buffer[kSheetValueSize];
        return Raw(key, buffer) ? IniParseInt(buffer) : 0;
    }
    // 1-based position in the file, 0-based in the record; 0 or missing: -1.
    int Pos(const char *key) const {
        int v = Int(key);
        return v > 0 ? v - 1 : -1;
    }
    void Text(const char *key, char *out, size_t size) const {
        char buffer[kSheetValueSize];
        if (Raw(key, buffer))
            FirstWord(buffer, out, size);
        else
            CopyBounded(out, "", size);
    }
};

} // namespace

bool ReadSheetSystemSection(IniFile *ini, const char *sheetSystem, ZEL_SHEETSYS *def) {
    if (!ini || !def) return false;
    std::string section = std::string("SheetSys_") + (sheetSystem ? sheetSystem : "");
    if (!IniSetSection(ini, section.c_str())) return false;
    std::memset(def, 0, sizeof *def);
    Reader r{ini, section.c_str()};
    r.Text("SheetName", def->SheetName, sizeof def->SheetName);
    def->OrigoN = r.Double("OrigoN");
    def->OrigoE = r.Double("OrigoE");
    def->Scale = r.Double("Scale");
    def->Width = r.Double("Width");
    def->Height = r.Double("Height");
    struct Axis {
        const char *name;
        ZEL_SHEETLEVEL *levels;
    } axes[] = {{"East", def->East}, {"North", def->North}};
    for (const Axis &axis : axes)
        for (int i = 0; i < 3; ++i) {
            char key[32];
            ZEL_SHEETLEVEL &level = axis.levels[i];
            std::snprintf(key, sizeof key, "%sLength%d", axis.name, i + 1);
            level.Length = r.Double(key);
            std::snprintf(key, sizeof key, "%sPos%d", axis.name, i + 1);
            level.Pos = r.Pos(key);
            std::snprintf(key, sizeof key, "%sString%d", axis.name, i + 1);
            r.Text(key, level.String, sizeof level.String);
        }
    def->SubScale = r.Double("SubScale");
    def->SubWidth = r.Double("SubWidth");
    def->SubHeight = r.Double("SubHeight");
    def->SubStartPos = r.Pos("SubStartPos");
    def->SubChars = r.Int("SubChars");
    r.Text("SubString", def->SubString, sizeof def->SubString);
    return true;
}
