// Library-wide folders, the choice of catalogue file, module start-up and the
// scratch-string ring behind every text the library hands out.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

struct IniFile;

inline constexpr size_t kMaxPath = 256;        // characters of a folder or path
inline constexpr size_t kScratchRingSize = 32768;

const char *SysFolder();
const char *DataFolder();
const char *SysProjDataFolder();
const char *DataProjDataFolder();
const char *ModuleFolder();

// Path of the ProjData folder in or above folder, or empty. The folder itself
// is tried first, then each parent; a root is never tried.
std::string FindProjDataFolder(const char *folder);

// cosys.ini of the Data folder when it exists, else of the Sys folder; null
// when neither exists.
IniFile *OpenCatalogueForRead();
// cosys.ini of the Data folder for update, created as a copy of the Sys file
// on first use. Null (after the copy message) when the copy fails.
IniFile *OpenCatalogueForWrite();

// Path helpers; each result is a scratch string. The separator written is
// '/'; '\' and ':' are accepted where a path is split.
// JoinPath gives an empty path when the joined path would be longer than
// kMaxPath: cut, it would name another file.
const char *JoinPath(const char *folder, const char *name);
// The message for a joined path that does not fit, or empty when it fits.
std::string PathTooLongMessage(const char *folder, const char *name);
// Shows that message through ReportError; true when the path does not fit.
bool ReportPathTooLong(const char *folder, const char *name);
const char *FolderOfPath(const char *path);
const char *FileNameOfPath(const char *path);

// Scratch strings: copies in the library-wide ring, valid until it wraps.
char *ScratchAlloc(size_t n);
const char *ScratchString(const char *text);
// Current capacity of the ring (0 before first use).
size_t ScratchRingCapacity();

// Serialises every call into an SKT library.
std::mutex &SktLock();

// Module start-up and shut-down (run by the loader; callable from tests).
void ModuleLoad();
void ModuleUnload();
