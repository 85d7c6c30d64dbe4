// KEY:VALUE pairs of catalogue entry values, and the UserCoordSystem reader.
//
// An entry value is a sequence of pairs separated by blanks or tabs. KEY runs
// to the first colon; VALUE is a run up to the next blank, tab or end, or a
// text in double quotes (no escape for a quote inside it).
#pragma once

#include <cstddef>

#include "kv9cosys.h"

struct IniFile;

inline constexpr size_t kEntryValueSize = 400; // catalogue value buffers

// Strict pair reader. *cursor points at a key inside a writable buffer; the
// buffer is cut into terminated key and value. Returns the key and sets *value,
// advancing *cursor past the pair and the white space after it; null after
// reporting ": is missing" or "\" is missing".
char *ParsePair(char **cursor, char **value);

// Applies fn(key, value) to every pair of text (a writable buffer). False
// after a pair error, once the section's syntax message has been reported
// with the entry id.
template <typename Fn> bool ForEachPair(char *text, const char *syntaxFormat, const char *id, Fn &&fn);

// Reads the named UserCoordSystem entry of folder's cosys.ini over the record
// (OffsetZ and Id are set first). A missing entry succeeds only for "DEFAULT".
bool ReadUserSysByPath(const char *folder, ZEL_USERSYS *u, const char *name);
// Twin through an open catalogue handle, by the record's Id; an empty Id
// resets the record to zeros and succeeds.
bool ReadUserSysByHandle(ZEL_USERSYS *u, IniFile *ini);

// Implementation detail of ForEachPair.
void ReportSyntax(const char *syntaxFormat, const char *id);

template <typename Fn> bool ForEachPair(char *text, const char *syntaxFormat, const char *id, Fn &&fn) {
    char *cursor = text;
    while (cursor && *cursor) {
        char *value = nullptr;
        char *key = ParsePair(&cursor, &value);
        if (!key) {
            ReportSyntax(syntaxFormat, id);
            return false;
        }
        fn(key, value);
    }
    return true;
}
