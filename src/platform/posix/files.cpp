// The file services on POSIX systems.
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

const char kFolderSeparators[] = "/";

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

ReadOnlyFile::ReadOnlyFile(const std::string &path) : handle_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool ReadOnlyFile::IsOpen() const { return handle_ >= 0; }

bool ReadOnlyFile::Stamp(FileStamp *stamp) const { return TakeFileStamp(static_cast<int>(handle_), stamp); }

bool ReadOnlyFile::ReadAll(std::string &out) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(static_cast<int>(handle_), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

// flock on the folder itself: nothing is added to the folder.
bool FolderLock::Take(const std::string &folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0) return false;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return false;
        }
    }
    handle_ = fd;
    return true;
}

FolderLock::~FolderLock() {
    if (handle_ < 0) return;
    flock(static_cast<int>(handle_), LOCK_UN);
    close(static_cast<int>(handle_));
}

namespace {

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void RemoveStaleSaveTemporaries(const std::string &path) {
    std::string folder = FolderOf(path);
    std::string base = path.substr(path.find_last_of('/') + 1);
    DIR *dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent *e = readdir(dir))
        if (IsSaveTemporaryOf(e->d_name, base)) unlinkat(dirfd(dir), e->d_name, 0);
    closedir(dir);
}

std::string SaveTargetOf(const std::string &path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    std::string current = path;
    for (int hops = 0; hops < 40 && lstat(current.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++hops) {
        std::vector<char> link(PATH_MAX);
        const ssize_t n = readlink(current.c_str(), link.data(), link.size() - 1);
        if (n <= 0) return path;
        std::string next(link.data(), static_cast<size_t>(n));
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    return current;
}

// mkstemp, fsync, rename, fsync of the folder; the file keeps its mode.
bool SaveReplacing(const std::string &path, const std::string &text) {
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    struct stat st;
    mode_t mode = 0644;
    if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    int dfd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

intptr_t OpenAppendLocked(const char *path, bool shared, int *error) {
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return fd;
    *error = errno == EINTR ? EWOULDBLOCK : errno;
    close(fd);
    return -1;
}

void AppendAndClose(intptr_t file, const std::string &text) {
    const int fd = static_cast<int>(file);
    if (lseek(fd, 0, SEEK_END) >= 0) {
        const char *p = text.data();
        size_t left = text.size();
        while (left > 0) {
            ssize_t w = write(fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            p += w;
            left -= static_cast<size_t>(w);
        }
    }
    close(fd);
}

void OpenWithDesktop(const std::string &file, const std::string &folder) {
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) return;
    const char *argv[] = {"sh",   "-c",           "cd \"$2\" 2>/dev/null; xdg-open \"$1\" </dev/null >/dev/null 2>&1 &",
                          "sh",   file.c_str(), folder.c_str(),
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ) == 0)
        waitpid(pid, nullptr, 0); // the shell ends at once, the handler lives on
}
