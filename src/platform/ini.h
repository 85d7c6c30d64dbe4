// INI file service: named sections of named entries with text values.
//
// Contract the catalogue code relies on:
//  - every function accepts a null handle and then finds nothing, returns the
//    default or does nothing (readers pass the handle of a failed open on);
//  - section and entry names match without regard to ASCII case and to
//    leading and trailing blanks; names are stored trimmed;
//  - values are delivered without leading and trailing blanks and tabs;
//  - enumeration follows the file order, the same for every open of an
//    unchanged file; a later duplicate of an entry name is kept in the file but
//    never delivered (lookups, enumeration and replacement see the first one);
//  - a later duplicate section header continues the first section of that name
//    for lookups, and stays where it is in the file with its lines;
//  - comments (';' or '#'), blank lines and unchanged entries are written back
//    byte for byte, each with its own line end (LF, CR LF or CR alone, or none
//    on a last line); a changed line keeps its end, and added lines end as
//    the file's first line does;
//  - a write replaces the file atomically (temporary file in the same folder,
//    fsync, rename) while holding an advisory lock on the folder from open to
//    close, so concurrent writers in other processes serialise and a crash
//    leaves either the old or the new file whole;
//  - repeated read opens of an unchanged file (same path, size, modification
//    time and inode) share one parsed copy and cost no parse.
#pragma once

#include <cstddef>
#include <string>

struct IniFile;

enum IniMode {
    kIniRead = 0,   // existing file, read only; null when missing
    kIniUpdate = 1, // existing file, for update; null when missing
    kIniCreate = 2, // like update, but an empty file when missing
};

IniFile *IniOpen(const char *path, int mode);
// Ends the use of the handle; pending changes are written. False when the
// write failed (the file on disk is then unchanged).
bool IniClose(IniFile *ini);
const char *IniFileName(const IniFile *ini);

// Value of an entry, truncated to size-1 characters, or the default. True only
// when the entry exists.
bool IniGetStr(const IniFile *ini, const char *section, const char *entry, const char *def, char *buffer,
               size_t size);
// Same, addressed by file path.
bool IniGet(const char *path, const char *section, const char *entry, const char *def, char *buffer,
            size_t size);
// Creates or replaces the entry, creating the section when needed. Line breaks
// in the value become blanks. False for a null handle, a read-only handle or a
// name that cannot stand in an INI file.
bool IniPutStr(IniFile *ini, const char *section, const char *entry, const char *value);
// Removes every occurrence of the entry from the named section.
bool IniDeleteEntryIn(IniFile *ini, const char *section, const char *entry);

// Current-section operations.
bool IniSetSection(IniFile *ini, const char *section);
bool IniDeleteEntry(IniFile *ini, const char *entry);
bool IniFirstEntry(IniFile *ini, char *name, size_t nameSize, char *value, size_t valueSize);
bool IniNextEntry(IniFile *ini, char *name, size_t nameSize, char *value, size_t valueSize);
bool IniGetEntry(const IniFile *ini, const char *entry, const char *def, char *buffer, size_t size);
int IniGetInt(const IniFile *ini, const char *entry, int def);
double IniGetDouble(const IniFile *ini, const char *entry, double def);

// Random access to the delivered entries of the current section (the same
// order as the enumeration): count, and the entry at an index.
size_t IniEntryCount(const IniFile *ini);
bool IniEntryAt(const IniFile *ini, size_t index, char *name, size_t nameSize, char *value, size_t valueSize);
// The value of the entry at an index, in place: valid until the file is
// closed or changed; null past the end. For searches over every entry,
// which would otherwise copy every value.
const char *IniEntryValueAt(const IniFile *ini, size_t index);
// Index of a named entry of the current section, or -1.
long IniEntryIndex(const IniFile *ini, const char *entry);

// True when two section or entry names name the same thing (without regard
// to ASCII case and to leading and trailing blanks).
bool IniSameName(const char *a, const char *b);

// The advisory lock every writer of a folder holds from open to close
// (shared by the writers of one process): for work beside the files that must
// not interleave with another process's save, such as the first copy of a
// file into the folder. False when the folder cannot be opened.
bool IniLockFolder(const char *folder);
void IniUnlockFolder(const char *folder);

// Forgets every cached parse (tests, and hosts that edit files behind our back
// within one clock tick).
void IniDropCache();

// Locale-independent number readers shared with the catalogue code: the
// longest valid prefix counts, as C's strtol/strtod would read it in the "C"
// locale; no digits give 0.
int IniParseInt(const char *text);
double IniParseDouble(const char *text);
