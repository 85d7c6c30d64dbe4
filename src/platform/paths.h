// Path helpers. The separator written is '/'; '\' and ':' are accepted where a
// path is split, so paths stored by hosts of other platforms still split.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kMaxPath = 256; // characters of a folder or path

// Each result is a scratch string (platform/text.h). JoinPath gives an empty
// path when the joined path would be longer than kMaxPath: cut, it would name
// another file.
const char *JoinPath(const char *folder, const char *name);
// The message for a joined path that does not fit, or empty when it fits.
std::string PathTooLongMessage(const char *folder, const char *name);
// Shows that message through ReportError; true when the path does not fit.
bool ReportPathTooLong(const char *folder, const char *name);
const char *FolderOfPath(const char *path);
const char *FileNameOfPath(const char *path);

// Path of the ProjData folder in or above folder, or empty. The folder itself
// is tried first, then each parent; a root is never tried.
std::string FindProjDataFolder(const char *folder);
