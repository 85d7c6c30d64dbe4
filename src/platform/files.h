// File-system helpers standing in for the module and file services.
#pragma once

#include <cstdint>
#include <string>

// What ends a folder in a path of this system: '/' on Linux; '\\' and '/'
// on Windows. Paths stored by hosts of other platforms are split with
// paths.h, which accepts both everywhere.
extern const char kFolderSeparators[];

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

// What tells one version of a file from another without reading it: device,
// inode, size and modification time to the nanosecond. Caches of parsed files
// keep the stamp they were filled from and read again when it differs. The
// time stamp alone can miss a rewrite of the same size within the file
// system's time step; a cache that must see that too also checks MtimeNs()
// against the time it read the file.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t mtimeNs = 0;
    bool regular = false; // a regular file (not a folder, device or pipe)
    bool operator==(const FileStamp &) const = default;
};
// Stamp of the file a path names (links followed); false when it cannot be
// examined. A folder or other non-regular file has a stamp with regular false.
bool TakeFileStamp(const char *path, FileStamp *stamp);
// The same for an open file descriptor.
bool TakeFileStamp(int fd, FileStamp *stamp);
// Stamp of a regular file: false also when the path names something else.
bool TakeRegularFileStamp(const char *path, FileStamp *stamp);

// A file opened for reading from the start; closed with the object.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool IsOpen() const;
    bool Stamp(FileStamp *stamp) const;
    bool ReadAll(std::string &text); // what is left of the file
private:
    intptr_t handle_;
};

// The exclusive lock of a folder that the writers of its catalogue files
// take, in this process and in others; waits while another holds it.
// Released with the object (and by the system when the process dies).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock &&other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    FolderLock &operator=(FolderLock &&) = delete;
    bool Take(const std::string &folder);
private:
    intptr_t handle_ = -1;
};

// The file a save of path replaces. A catalogue file kept as a symbolic
// link (a catalogue shared from elsewhere) is saved through the link:
// renaming onto the link itself would put a private copy in its place and
// leave the shared file stale. Links are followed to the end, a dangling
// one to the file it names.
std::string SaveTargetOf(const std::string &path);
// Writes text into a temporary beside path (path.XXXXXX), makes it durable
// and puts it in place of path in one step, so a reader or a crash sees the
// old file or the new one whole. False leaves path as it was.
bool SaveReplacing(const std::string &path, const std::string &text);
// Removes the temporaries of SaveReplacing that writers killed before
// their rename left beside path. Only while no writer of the folder is
// between making its temporary and renaming it.
void RemoveStaleSaveTemporaries(const std::string &path);
// True when name is the name of such a temporary of the file named base.
bool IsSaveTemporaryOf(const std::string &name, const std::string &base);

// The log's file opened for appending (created when missing) under an
// advisory lock, exclusive or shared, without waiting: -1 with *error
// EWOULDBLOCK when another process holds the lock, another errno value when
// the file cannot be opened.
intptr_t OpenAppendLocked(const char *path, bool shared, int *error);
// Writes text at the end of that file and closes it; a failure costs the text.
void AppendAndClose(intptr_t file, const std::string &text);

// Opens a file (a report) with the desktop's handler for its kind, in the
// background, with folder as the handler's current folder; without a
// desktop nothing is started.
void OpenWithDesktop(const std::string &file, const std::string &folder);
