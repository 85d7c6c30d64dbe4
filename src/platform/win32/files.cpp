// The file services on Windows: wide-character Win32 calls on paths in the
// library's code page, byte-range locks as the advisory locks of the POSIX
// build, and ReplaceFileW / MoveFileExW for the crash-safe save.
#include "platform/files.h"

#include <cerrno>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide.h"

const char kFolderSeparators[] = "\\/";

namespace {

// Locks taken on one byte far past any end of file: they order the writers
// that take them and, unlike a lock on the file's contents, never make a
// plain reader's ReadFile fail, as the advisory locks of the POSIX build.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

bool LockHandle(HANDLE h, DWORD flags) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

void UnlockHandle(HANDLE h) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    UnlockFileEx(h, 0, 1, 0, &at);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool StampOfHandle(HANDLE h, FileStamp *stamp) {
    BY_HANDLE_FILE_INFORMATION info;
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
    stamp->device = info.dwVolumeSerialNumber;
    stamp->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp->size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // FILETIME counts 100 ns steps.
    const uint64_t ticks =
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    stamp->mtimeNs = static_cast<int64_t>(ticks) * 100;
    stamp->regular = !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    return true;
}

DWORD Attributes(const char *path) {
    return path && *path ? GetFileAttributesW(Wide(path).c_str()) : INVALID_FILE_ATTRIBUTES;
}

// A new file path.XXXXXX (six letters and digits) beside path, opened for
// writing; INVALID_HANDLE_VALUE when none could be made.
HANDLE CreateTemporaryBeside(const std::string &path, std::wstring *name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = Wide(path + "." + RandomNameTail());
        HANDLE h = CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const char *data, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool TakeFileStamp(const char *path, FileStamp *stamp) {
    if (!path || !*path) return false;
    HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = StampOfHandle(h, stamp);
    CloseHandle(h);
    return ok;
}

bool TakeFileStamp(int fd, FileStamp *stamp) {
    if (fd < 0) return false;
    return StampOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), stamp);
}

bool TakeRegularFileStamp(const char *path, FileStamp *stamp) {
    return TakeFileStamp(path, stamp) && stamp->regular;
}

bool PathExists(const char *path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool FileExists(const char *path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Copied into a temporary beside dst and moved in without replacing: the
// copy appears whole or not at all, and a copy racing another process never
// replaces the file that process made.
int CopyFileNoOverwrite(const char *src, const char *dst) {
    if (!src || !dst || !*src || !*dst) return ENOENT;
    if (PathExists(dst)) return EEXIST;
    HANDLE in = CreateFileW(Wide(src).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return ErrnoOfWin32(GetLastError());
    std::wstring tmp;
    HANDLE out = CreateTemporaryBeside(dst, &tmp);
    if (out == INVALID_HANDLE_VALUE) {
        const int err = ErrnoOfWin32(GetLastError());
        CloseHandle(in);
        return err;
    }
    int err = 0;
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(in, buf, sizeof buf, &n, nullptr)) {
            err = ErrnoOfWin32(GetLastError());
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buf, n)) {
            err = ErrnoOfWin32(GetLastError());
            break;
        }
    }
    if (!err && !FlushFileBuffers(out)) err = ErrnoOfWin32(GetLastError());
    CloseHandle(out);
    CloseHandle(in);
    if (!err && !MoveFileExW(tmp.c_str(), Wide(dst).c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD why = GetLastError();
        err = why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? EEXIST : ErrnoOfWin32(why);
    }
    if (err) DeleteFileW(tmp.c_str());
    return err;
}

namespace {
void Anchor() {}
} // namespace

// The DLL's own file, found from an address inside it: the host's program
// file is another module.
std::string ModulePath() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void *>(&Anchor)), &self))
        return "";
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

ReadOnlyFile::ReadOnlyFile(const std::string &path)
    : handle_(reinterpret_cast<intptr_t>(CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ReadOnlyFile::IsOpen() const { return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE; }

bool ReadOnlyFile::Stamp(FileStamp *stamp) const { return StampOfHandle(reinterpret_cast<HANDLE>(handle_), stamp); }

bool ReadOnlyFile::ReadAll(std::string &out) {
    out.clear();
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buf, sizeof buf, &n, nullptr)) return false;
        if (n == 0) return true;
        out.append(buf, n);
    }
}

// A folder cannot be locked on Windows: the lock is taken on a hidden file
// in it, which stays (empty) for the next writer.
bool FolderLock::Take(const std::string &folder) {
    const std::wstring path = Wide(folder) + L"\\.kv9cosys.lock";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (!LockHandle(h, LOCKFILE_EXCLUSIVE_LOCK)) {
        CloseHandle(h);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    return true;
}

FolderLock::~FolderLock() {
    if (handle_ == -1) return;
    UnlockHandle(reinterpret_cast<HANDLE>(handle_));
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Symbolic links are rare on Windows and need rights a user seldom has: a
// save replaces the file the path names.
std::string SaveTargetOf(const std::string &path) { return path; }

void RemoveStaleSaveTemporaries(const std::string &path) {
    const size_t slash = path.find_last_of(kFolderSeparators);
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(path + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Narrow(found.cFileName);
        if (IsSaveTemporaryOf(name, base))
            DeleteFileW(Wide((slash == std::string::npos ? std::string() : folder) + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Written and flushed beside the file, then put in its place: ReplaceFileW
// keeps the old file's attributes and security; a new file is moved in.
bool SaveReplacing(const std::string &path, const std::string &text) {
    std::wstring tmp;
    HANDLE h = CreateTemporaryBeside(path, &tmp);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(h, text.data(), text.size()) && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    const std::wstring target = Wide(path);
    if (ok)
        ok = ReplaceFileW(target.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
             MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

intptr_t OpenAppendLocked(const char *path, bool shared, int *error) {
    HANDLE h = CreateFileW(Wide(path ? path : "").c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = ErrnoOfWin32(GetLastError());
        return -1;
    }
    if (LockHandle(h, (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK) | LOCKFILE_FAIL_IMMEDIATELY))
        return reinterpret_cast<intptr_t>(h);
    *error = ErrnoOfWin32(GetLastError());
    CloseHandle(h);
    return -1;
}

void AppendAndClose(intptr_t file, const std::string &text) {
    HANDLE h = reinterpret_cast<HANDLE>(file);
    LARGE_INTEGER zero{};
    if (SetFilePointerEx(h, zero, nullptr, FILE_END)) WriteAll(h, text.data(), text.size());
    UnlockHandle(h);
    CloseHandle(h);
}

void OpenWithDesktop(const std::string &file, const std::string &folder) {
    ShellExecuteW(nullptr, L"open", Wide(file).c_str(), nullptr, Wide(folder).c_str(), SW_SHOWNORMAL);
}
