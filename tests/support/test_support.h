// Helpers shared by the test programs.
#pragma once

#include <string>

#include "processes.h"

// A fresh folder under the build tree, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    // Creates a sub-folder (with parents) and returns its path.
    std::string MakeDir(const std::string &name) const;

private:
    std::string path_;
};

// True in the Windows build: tests of POSIX-only facts skip there, saying why.
extern const bool kWindows;
// The file name ending of a run-time library (".so", ".dll"): the built
// substitutes' files end so, whatever name a catalogue gives them.
extern const char kLibrarySuffix[];
// A library on the system's own search path, outside the library folders.
extern const char kSystemLibrary[];
// Whether taking the write permission from a folder stops this process
// from creating files in it: not for root, nor on Windows, where a folder's
// read-only attribute leaves its files writable.
bool FolderPermissionsBind();
// Makes folder a PROJ data folder with the contents of from: a symbolic link
// to it on POSIX systems; on Windows, where Wine makes no symbolic links, a
// folder of hard links to its files (copies where links cannot be made).
void LinkProjData(const std::string &from, const std::string &folder);
// Runs command through the system's shell; its standard output in out, its
// exit status returned (-1 when it did not exit).
int RunShell(const std::string &command, std::string *out);

// While it lives, every save of the existing file fails as a save into a
// read-only one does, whatever the user's rights (root included): on POSIX
// systems no file of the process can grow past a few bytes, on Windows the
// file is read-only.
class SavesFail {
public:
    explicit SavesFail(const std::string &file);
    ~SavesFail();
    SavesFail(const SavesFail &) = delete;
    SavesFail &operator=(const SavesFail &) = delete;

private:
    std::string file_;
    long long saved_[2] = {0, 0}; // what the destructor restores
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &text);
// The delivered Sys folder of the source tree.
std::string DeliveredSysFolder();

// Creates a folder inside root whose path is exactly length characters long
// (root plus components of 'd'); returns its path.
std::string MakeDirOfLength(const std::string &root, size_t length);
// Switches the process to a locale that writes a decimal comma (de_DE.UTF-8)
// for the life of the object, generating it with localedef into the build
// tree (LOCPATH) when the system has none. active() is false when neither
// works; tests then skip.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
    std::string previous_;
    std::string previousLocPath_;
    bool hadLocPath_ = false;
};
