// File-system helpers standing in for the module and file services.
#pragma once

#include <cstdint>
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
