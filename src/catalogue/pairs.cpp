#include "catalogue/pairs.h"

#include <cstring>

#include "catalogue/records.h"
#include "geodesy/constants.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {
bool IsWhite(char c) { return c == ' ' || c == '\t'; }
} // namespace

char *ParsePair(char **cursor, char **value) {
    char *start = *cursor;
    char *p = start;
    while (*p && *p != ':') ++p;
    if (!*p) {
        ReportError(": is missing");
        return nullptr;
    }
    *p++ = '\0';
    if (*p == '"') {
        char *v = ++p;
        while (*p && *p != '"') ++p;
        if (!*p) {
            ReportError("\" is missing");
            return nullptr;
        }
        *p++ = '\0';
        if (*p) ++p; // the character after the closing quote belongs to no pair
        *value = v;
    } else {
        *value = p;
        while (*p && !IsWhite(*p)) ++p;
        if (*p) *p++ = '\0';
    }
    while (IsWhite(*p)) ++p;
    *cursor = p;
    return start;
}

void ReportSyntax(const char *syntaxFormat, const char *id) { ReportErrorF(syntaxFormat, id ? id : ""); }

namespace {

bool ParseUserSys(char *text, ZEL_USERSYS *u, const char *id) {
    return ForEachPair(text, "Syntaks error in section UserCoordSystem for key %s", id,
                       [u](const char *key, const char *v) {
                           struct IntKey {
                               const char *name;
                               int *field;
                           } ints[] = {{"MatXIndex", &u->MatXIndex}, {"MatYIndex", &u->MatYIndex},
                                       {"MatZIndex", &u->MatZIndex}, {"MatXDir", &u->MatXDir},
                                       {"MatYDir", &u->MatYDir},     {"MatZDir", &u->MatZDir},
                                       {"Angle", &u->Angle},         {"RotationXY", &u->RotationXY},
                                       {"RotationZ", &u->RotationZ}};
                           for (const IntKey &k : ints)
                               if (std::strcmp(key, k.name) == 0) {
                                   *k.field = IniParseInt(v);
                                   return;
                               }
                           if (std::strcmp(key, "AxisNameX") == 0)
                               CopyField(u->AxisNameX, v);
                           else if (std::strcmp(key, "AxisNameY") == 0)
                               CopyField(u->AxisNameY, v);
                           else if (std::strcmp(key, "AxisNameZ") == 0)
                               CopyField(u->AxisNameZ, v);
                           else if (std::strcmp(key, "ZeroDirXY") == 0)
                               u->ZeroDirXY = IniParseDouble(v) * geodesy::kDegToRad;
                           else if (std::strcmp(key, "ZeroDirZ") == 0)
                               u->ZeroDirZ = IniParseDouble(v) * geodesy::kDegToRad;
                           else if (std::strcmp(key, "OffsetZ") == 0)
                               u->OffsetZ = IniParseDouble(v);
                       });
}

} // namespace

bool ReadUserSysByPath(const char *folder, ZEL_USERSYS *u, const char *name) {
    if (!u) return false;
    u->OffsetZ = 0.0;
    CopyField(u->Id, name);
    char value[kEntryValueSize];
    if (!IniGet(JoinPath(folder, "cosys.ini"), "UserCoordSystem", name, "", value, sizeof value))
        return name && std::strcmp(name, "DEFAULT") == 0;
    return ParseUserSys(value, u, name);
}

bool ReadUserSysByHandle(ZEL_USERSYS *u, IniFile *ini) {
    if (!u) return false;
    if (!u->Id[0]) {
        std::memset(u, 0, sizeof *u);
        return true;
    }
    u->OffsetZ = 0.0;
    char value[kEntryValueSize];
    if (!IniGetStr(ini, "UserCoordSystem", u->Id, "", value, sizeof value)) return std::strcmp(u->Id, "DEFAULT") == 0;
    char id[sizeof u->Id];
    CopyField(id, u->Id);
    return ParseUserSys(value, u, id);
}
