#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

void FillStamp(const struct stat &st, FileStamp *stamp) {
    stamp->device = static_cast<uint64_t>(st.st_dev);
    stamp->inode = static_cast<uint64_t>(st.st_ino);
    stamp->size = static_cast<int64_t>(st.st_size);
    stamp->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->regular = S_ISREG(st.st_mode);
}

} // namespace

bool TakeFileStamp(const char *path, FileStamp *stamp) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    FillStamp(st, stamp);
    return true;
}

bool TakeFileStamp(int fd, FileStamp *stamp) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    FillStamp(st, stamp);
    return true;
}

bool TakeRegularFileStamp(const char *path, FileStamp *stamp) {
    return TakeFileStamp(path, stamp) && stamp->regular;
}

bool PathExists(const char *path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0;
}

bool FileExists(const char *path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Copies what is left of in to out and makes it durable; 0 or the errno.
int CopyContents(int in, int out) {
    fchmod(out, 0644);
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            done += w;
        }
    }
    return fsync(out) != 0 ? errno : 0;
}

// The copy written into a file without a name and linked in whole, so a
// process killed while copying leaves nothing behind. -1 when the file
// system has no unnamed files or /proc is not there to link one in.
int CopyThroughUnnamedFile(int in, const char *dst) {
    std::string folder(dst);
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int out = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (out < 0) return -1;
    int err = CopyContents(in, out);
    if (!err) {
        // link refuses an existing target, so a copy racing another process
        // never replaces the file that process made.
        std::string self = "/proc/self/fd/" + std::to_string(out);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, dst, AT_SYMLINK_FOLLOW) != 0)
            err = errno == EEXIST ? EEXIST : -1;
    }
    if (close(out) != 0 && err == 0) err = errno;
    return err;
}

// The same through a named temporary beside dst, removed afterwards.
int CopyThroughTemporary(int in, const char *dst) {
    std::string tmp = std::string(dst) + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int out = mkstemp(name.data());
    if (out < 0) return errno;
    int err = CopyContents(in, out);
    if (close(out) != 0 && !err) err = errno;
    if (!err && link(name.data(), dst) != 0) err = errno;
    unlink(name.data());
    return err;
}

} // namespace

int CopyFileNoOverwrite(const char *src, const char *dst) {
    if (!src || !dst || !*src || !*dst) return ENOENT;
    if (PathExists(dst)) return EEXIST;
    int in = open(src, O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    int err = CopyThroughUnnamedFile(in, dst);
    if (err == -1) err = lseek(in, 0, SEEK_SET) == 0 ? CopyThroughTemporary(in, dst) : errno;
    close(in);
    return err;
}

bool HasFolderPart(const char *path) { return path && std::strpbrk(path, "/\\:") != nullptr; }

namespace {
void Anchor() {}
} // namespace

std::string ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&Anchor), &info) || !info.dli_fname) return "";
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved)) return resolved;
    return info.dli_fname;
}
