// The parts of the file services that are the same on every system; the
// rest is in posix/files.cpp and win32/files.cpp.
#include "platform/files.h"

#include <cstring>

bool HasFolderPart(const char *path) { return path && std::strpbrk(path, "/\\:") != nullptr; }

bool IsSaveTemporaryOf(const std::string &name, const std::string &base) {
    const std::string prefix = base + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    return name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", prefix.size()) ==
           std::string::npos;
}
