// File-system helpers standing in for the module and file services.
#pragma once

#include <string>

bool PathExists(const char *path);  // file or folder
bool FileExists(const char *path);  // regular file
// True when the path names a folder ('/', '\\' or a drive ':'); a bare file
// name has none.
bool HasFolderPart(const char *path);
// Copies src to dst, failing when dst exists. Returns 0 or an errno value.
// The copy appears whole or not at all (written beside dst, then linked).
int CopyFileNoOverwrite(const char *src, const char *dst);
// Absolute path of the loaded module containing this code.
std::string ModulePath();
