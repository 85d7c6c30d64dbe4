// Helpers shared by the test programs.
#pragma once

#include <string>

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

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &text);
// The delivered Sys folder of the source tree.
std::string DeliveredSysFolder();

// Runs body(i) for i = 0 .. n-1, each in a child process; the children wait
// for each other and start together. Each child is killed after 60 s. True
// when every child exited with status 0.
bool RunInProcesses(int n, int (*body)(int index, void *context), void *context);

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
