// Run-time loading of shared libraries: what the module services of other
// platforms offer under LoadLibrary, GetProcAddress and FreeLibrary.
//
// Catalogues name libraries the way the suite always has ("SktTrans.dll"):
// on Linux a name ending in ".dll" (any case) that cannot be loaded as
// written is tried again with ".so" in place of the extension, and on
// Windows a name ending in ".so" with ".dll". Folder patterns such as
// "Skt*.dll" match without regard to case and accept this system's
// extension for the other's.
#pragma once

#include <string>
#include <vector>

// dlopen with immediate binding and local symbols (LoadLibrary on
// Windows); a name without a folder is searched the system's usual way.
// Null when nothing could be loaded.
void *DynLoad(const char *name);
// Address of an exported symbol, or null.
void *DynSymbol(void *module, const char *name);
// Unloads; true when the unload succeeded (null is not a module: false).
bool DynFree(void *module);

// True when name matches pattern: '*' matches any run of characters, '?' one
// character, without regard to case; a pattern ending in the other
// system's extension also matches the same name ending in this system's.
bool MatchLibraryPattern(const char *pattern, const char *name);
// Names of the regular files of folder that match pattern, in name order.
// ok (when given) is false when the folder could not be read.
std::vector<std::string> FolderMatches(const char *folder, const char *pattern, bool *ok = nullptr);

// The extension of the other system's libraries (".dll" on Linux, ".so" on
// Windows) and of this system's.
extern const char kForeignLibraryExtension[];
extern const char kNativeLibraryExtension[];
// The name with this system's extension in place of the other system's
// (any case); empty when it does not end so.
std::string NativeLibraryName(const std::string &name);
// The folder with links and ".." resolved; empty when it does not exist.
std::string CanonicalFolder(const std::string &folder);

// Libraries that catalogue files name (an SKT library in cosys.ini or
// trans.ini) run their code inside the host, and catalogue files are
// exchanged between people: such a name is loaded only from the library
// folders, never from the system's search path or from wherever a path in
// the file points. The library folders are this library's own folder (where
// the dialogs list the libraries one can choose) and those the host names.
void SetHostLibraryFolders(std::vector<std::string> folders);
// The library folders in search order: the library's own folder first.
std::vector<std::string> LibraryFolders();
// The path to load a catalogue-named library from. A bare name: the first
// library folder that holds it (as written, or with this system's extension), else
// the library's own folder (where the load then fails as for any missing
// library). A name with a folder part: as written when that folder is one
// of the library folders (compared after resolving links and "..");
// otherwise empty, with *refusal saying why and naming the library.
std::string CatalogueLibraryPath(const char *name, std::string *refusal);
