// Run-time loading of shared libraries: what the module services of other
// platforms offer under LoadLibrary, GetProcAddress and FreeLibrary.
//
// Catalogues name libraries the way the suite always has ("SktTrans.dll"):
// a name ending in ".dll" (any case) that cannot be loaded as written is
// tried again with ".so" in place of the extension. Folder patterns such as
// "Skt*.dll" match without regard to case and accept ".so" for ".dll".
#pragma once

#include <string>
#include <vector>

// dlopen with immediate binding and local symbols; a name without '/' is
// searched the system's usual way. Null when nothing could be loaded.
void *DynLoad(const char *name);
// Address of an exported symbol, or null.
void *DynSymbol(void *module, const char *name);
// Unloads; true when the unload succeeded (null is not a module: false).
bool DynFree(void *module);

// True when name matches pattern: '*' matches any run of characters, '?' one
// character, without regard to case; a pattern ending in ".dll" also matches
// the same name ending in ".so".
bool MatchLibraryPattern(const char *pattern, const char *name);
// Names of the regular files of folder that match pattern, in name order.
// ok (when given) is false when the folder could not be read.
std::vector<std::string> FolderMatches(const char *folder, const char *pattern, bool *ok = nullptr);
