#include "geodesy/geoid_grid.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/system.h"
#include "platform/files.h"

namespace {

double DoubleAt(const unsigned char *bytes, size_t offset) {
    double v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

// Files above this size are not held in memory; their rows are read from the
// file for every point.
constexpr int64_t kMaxCachedFileSize = int64_t{256} << 20;
constexpr size_t kMaxCachedFiles = 8;

// Coarsest modification-time step of the file systems a grid may live on
// (FAT keeps two seconds; most Linux file systems keep a clock tick).
constexpr int64_t kTimeStampStepNs = int64_t{2} * 1000000000;

// A file's bytes as read, with its header parsed once; never changed once
// cached, so that threads interpolate in it without the cache's lock.
struct GridBytes {
    std::vector<unsigned char> bytes;
    bool headerValid = false;
    GeoidGridHeader header;
};

struct CachedGrid {
    std::string path;
    FileStamp identity;
    std::shared_ptr<const GridBytes> grid;
    int64_t checkedAt = 0; // monotonic nanoseconds of the last stat
    // Modified so shortly before it was read that a later rewrite of the same
    // size may carry the same time stamp: read again rather than trusted at
    // the next check.
    bool racy = false;
};

class MemoryBytes final : public GeoidGridBytes {
public:
    explicit MemoryBytes(const std::vector<unsigned char> &bytes) : bytes_(bytes) {}
    GeoidGridError ReadAt(int64_t offset, size_t n, const unsigned char **out) override {
        if (offset < 0) return GeoidGridError::kRead;
        int64_t size = static_cast<int64_t>(bytes_.size());
        if (offset > size || static_cast<int64_t>(n) > size - offset) return GeoidGridError::kEndOfFile;
        *out = bytes_.data() + offset;
        return GeoidGridError::kNone;
    }

private:
    const std::vector<unsigned char> &bytes_;
};

// Reads rows from the open file into a buffer, as the classic reader does.
class FileBytes : public GeoidGridBytes {
public:
    explicit FileBytes(std::FILE *f) : f_(f) {}
    GeoidGridError ReadAt(int64_t offset, size_t n, const unsigned char **out) override {
        if (offset < 0 || fseeko(f_, offset, SEEK_SET) != 0) return GeoidGridError::kRead;
        buffer_.resize(n);
        if (std::fread(buffer_.data(), 1, n, f_) != n)
            return std::feof(f_) ? GeoidGridError::kEndOfFile : GeoidGridError::kRead;
        *out = buffer_.data();
        return GeoidGridError::kNone;
    }

private:
    std::FILE *f_;
    std::vector<unsigned char> buffer_;
};

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The coarse monotonic clock: a few milliseconds of resolution are plenty for
// a recheck interval, and it reads without touching the hardware clock.
int64_t NowNs() { return CoarseMonotonicNs(); }

// Wall-clock time, the clock of file time stamps.
int64_t WallNs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::mutex gCacheLock;
std::list<CachedGrid> gCache; // most recently used first
std::atomic<int64_t> gRecheckNs{kGeoidGridRecheckDefault.count() * 1000000};
// Counts the cache's forgettings (a changed file, a cleared cache): a
// thread's memo of an older count is not trusted.
std::atomic<uint64_t> gGeneration{1};

// The grid a thread used last, trusted like its cache entry: until the
// recheck interval has passed since the entry's last stat. A point in the
// same grid as the one before then takes no lock.
struct ThreadMemo {
    uint64_t generation = 0;
    std::string path;
    std::shared_ptr<const GridBytes> grid;
    int64_t checkedAt = 0;
};
thread_local ThreadMemo tMemo;

void Remember(const CachedGrid &entry) {
    tMemo.generation = gGeneration.load(std::memory_order_acquire);
    tMemo.path = entry.path;
    tMemo.grid = entry.grid;
    tMemo.checkedAt = entry.checkedAt;
}

void Forget(std::list<CachedGrid>::iterator it) {
    gCache.erase(it);
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// Box and interpolation once the header is known.
template <class Rows>
GeoidGridError Interpolate(const GeoidGridHeader &h, Rows &rows, double latDeg, double lonDeg, float *value);

template <class Rows>
GeoidGridError HeightWithHeader(Rows &bytes, double latDeg, double lonDeg, float *value,
                                const GeoidGridHeader &h) {
    if (!(h.latMin <= latDeg && latDeg <= h.latMax && h.lonMin <= lonDeg && lonDeg <= h.lonMax))
        return GeoidGridError::kOutside;
    return Interpolate(h, bytes, latDeg, lonDeg, value);
}

// Header, box and interpolation on a file's bytes.
GeoidGridError HeightFrom(GeoidGridBytes &bytes, double latDeg, double lonDeg, float *value, GeoidGridHeader &h) {
    const unsigned char *head = nullptr;
    GeoidGridError e = bytes.ReadAt(0, kGeoidGridHeaderSize, &head);
    if (e != GeoidGridError::kNone || !ParseGeoidGridHeader(head, &h)) return GeoidGridError::kHeader;
    return HeightWithHeader(bytes, latDeg, lonDeg, value, h);
}

// The same for a cached file, whose header was parsed when it was read.
GeoidGridError HeightFrom(const GridBytes &grid, double latDeg, double lonDeg, float *value, GeoidGridHeader &h) {
    if (!grid.headerValid) return GeoidGridError::kHeader;
    h = grid.header;
    MemoryBytes bytes(grid.bytes);
    return HeightWithHeader(bytes, latDeg, lonDeg, value, h);
}

} // namespace

int GeoidGridPad(int colCount) {
    int64_t rowFloats = 4 * static_cast<int64_t>(colCount);
    return static_cast<int>((rowFloats / 64 + 1) * 64 - rowFloats);
}

bool ParseGeoidGridHeader(const unsigned char *bytes, GeoidGridHeader *h) {
    h->latMin = DoubleAt(bytes, 4);
    h->latMax = DoubleAt(bytes, 12);
    h->lonMin = DoubleAt(bytes, 20);
    h->lonMax = DoubleAt(bytes, 28);
    h->dLat = DoubleAt(bytes, 36);
    h->dLon = DoubleAt(bytes, 44);
    for (double v : {h->latMin, h->latMax, h->lonMin, h->lonMax, h->dLat, h->dLon})
        if (!std::isfinite(v)) return false;
    // A zero or negative spacing, or a box turned inside out, gives no grid at
    // all; the row and column counts would not even be numbers.
    if (h->dLat <= 0 || h->dLon <= 0 || h->latMax < h->latMin || h->lonMax < h->lonMin) return false;
    double rows = (h->latMax - h->latMin) / h->dLat;
    double cols = (h->lonMax - h->lonMin) / h->dLon;
    // Four bytes per column must still fit an int row length.
    if (!(rows < INT_MAX) || !(cols < INT_MAX / 4 - 64)) return false;
    h->rowCountM1 = static_cast<int>(rows); // truncation toward zero
    h->colCountM1 = static_cast<int>(cols);
    h->pad = GeoidGridPad(h->ColCount());
    h->rowsBeyondAnyFile = static_cast<double>(INT64_MAX / 4) / static_cast<double>(h->RowBytes());
    return true;
}

namespace {

// The interpolation on rows of a known kind: the grids held in memory read
// their rows without a virtual call.
template <class Rows>
GeoidGridError Interpolate(const GeoidGridHeader &h, Rows &rows, double latDeg, double lonDeg, float *value) {
    const double rowsFromTop = (h.latMax - latDeg) / h.dLat;
    const double c = std::floor(rowsFromTop + 2); // 1-based number of the row south of the point
    const int64_t rowBytes = h.RowBytes();
    const int64_t colCount = h.ColCount();
    // A row number beyond any file (tiny spacings) is a row past the end, not
    // an offset that overflows.
    if (!(c < h.rowsBeyondAnyFile)) return GeoidGridError::kEndOfFile;
    const int64_t c1 = static_cast<int64_t>(c);
    const int64_t j = static_cast<int64_t>(std::floor((lonDeg - h.lonMin) / h.dLon));

    // Columns 0..ColCount-1 of the row read last; 9999.0 for any other index.
    auto column = [&](const unsigned char *row, int64_t i) {
        if (i < 0 || i > colCount - 1) return kGeoidGridOutsideColumns;
        float v;
        std::memcpy(&v, row + 4 * i, sizeof v);
        return v;
    };
    auto readRow = [&](int64_t number, float *v0, float *v1) {
        const unsigned char *row = nullptr;
        GeoidGridError e = rows.ReadAt(static_cast<int64_t>(kGeoidGridHeaderSize) + (number - 1) * rowBytes,
                                       static_cast<size_t>(4 * colCount), &row);
        if (e != GeoidGridError::kNone) return e;
        *v0 = column(row, j);
        *v1 = column(row, j + 1);
        return GeoidGridError::kNone;
    };

    float s0, s1, n0, n1;
    GeoidGridError e = readRow(c1, &s0, &s1);
    if (e != GeoidGridError::kNone) return e;
    e = readRow(c1 - 1, &n0, &n1);
    if (e != GeoidGridError::kNone) return e;

    double u = std::fmod(latDeg, h.dLat) / h.dLat;
    const double w = std::fmod(lonDeg, h.dLon) / h.dLon;
    // On a row's own latitude the remainder is 0 while row c lies one spacing
    // further south; the point then takes the north row, the row it is on.
    if (u == 0.0 && rowsFromTop == std::floor(rowsFromTop)) u = 1.0;
    const double south = s0 + (s1 - s0) * w;
    const double north = n0 + (n1 - n0) * w;
    *value = static_cast<float>(south + (north - south) * u);
    return GeoidGridError::kNone;
}

} // namespace

GeoidGridError InterpolateGeoidGrid(const GeoidGridHeader &h, GeoidGridBytes &rows, double latDeg, double lonDeg,
                                    float *value) {
    return Interpolate(h, rows, latDeg, lonDeg, value);
}

GeoidGridError GeoidGridFileHeight(const char *path, double latDeg, double lonDeg, float *value,
                                   GeoidGridHeader *header) {
    GeoidGridHeader local;
    GeoidGridHeader &h = header ? *header : local;
    if (!path) return GeoidGridError::kOpen;

    const int64_t now = NowNs();
    const int64_t recheck = gRecheckNs.load(std::memory_order_relaxed);
    if (tMemo.grid && now - tMemo.checkedAt < recheck &&
        tMemo.generation == gGeneration.load(std::memory_order_acquire) && tMemo.path == path)
        return HeightFrom(*tMemo.grid, latDeg, lonDeg, value, h);

    std::shared_ptr<const GridBytes> grid;
    {
        std::lock_guard<std::mutex> guard(gCacheLock);
        auto it = gCache.begin();
        while (it != gCache.end() && std::strcmp(it->path.c_str(), path) != 0) ++it;
        if (it != gCache.end() && now - it->checkedAt < recheck) {
            if (it != gCache.begin()) gCache.splice(gCache.begin(), gCache, it);
            Remember(*it);
            grid = it->grid;
        }
        FileStamp id;
        if (!grid && !TakeRegularFileStamp(path, &id)) {
            if (it != gCache.end()) Forget(it);
            return GeoidGridError::kOpen;
        }
        if (!grid && it != gCache.end()) {
            if (it->identity == id && !it->racy) {
                it->checkedAt = now;
                if (it != gCache.begin()) gCache.splice(gCache.begin(), gCache, it);
                Remember(*it);
                grid = it->grid;
            } else {
                Forget(it); // the file changed, or may have: read it again
            }
        }
        if (!grid) {
            const int64_t readAt = WallNs();
            FilePtr file(std::fopen(path, "rb"));
            if (!file) return GeoidGridError::kOpen;
            if (id.size <= kMaxCachedFileSize) {
                auto fresh = std::make_shared<GridBytes>();
                fresh->bytes.resize(static_cast<size_t>(id.size));
                size_t got = std::fread(fresh->bytes.data(), 1, fresh->bytes.size(), file.get());
                // A file that changed while being read is not kept.
                FileStamp after;
                if (got == fresh->bytes.size() && std::fgetc(file.get()) == EOF &&
                    TakeRegularFileStamp(path, &after) && after == id) {
                    fresh->headerValid = fresh->bytes.size() >= kGeoidGridHeaderSize &&
                                         ParseGeoidGridHeader(fresh->bytes.data(), &fresh->header);
                    CachedGrid entry;
                    entry.path = path;
                    entry.identity = id;
                    entry.checkedAt = now;
                    // A time stamp far in the future (a skewed clock) is not one a
                    // later write shares, and it would be racy until the clock
                    // caught up.
                    entry.racy = std::llabs(id.mtimeNs - readAt) <= kTimeStampStepNs;
                    entry.grid = fresh;
                    gCache.push_front(std::move(entry));
                    if (gCache.size() > kMaxCachedFiles) Forget(std::prev(gCache.end()));
                    Remember(gCache.front());
                    grid = fresh;
                } else {
                    std::rewind(file.get());
                }
            }
            if (!grid) {
                FileBytes bytes(file.get());
                return HeightFrom(bytes, latDeg, lonDeg, value, h);
            }
        }
    }
    return HeightFrom(*grid, latDeg, lonDeg, value, h);
}

void SetGeoidGridRecheckInterval(std::chrono::milliseconds interval) {
    gRecheckNs.store(static_cast<int64_t>(interval.count()) * 1000000, std::memory_order_relaxed);
}

std::chrono::nanoseconds GeoidGridRecheckInterval() {
    return std::chrono::nanoseconds(gRecheckNs.load(std::memory_order_relaxed));
}

std::string GeoidGridErrorText(GeoidGridError error, const char *path) {
    switch (error) {
    case GeoidGridError::kOpen:
        return std::string("Error opening file ") + (path ? path : "");
    case GeoidGridError::kHeader:
        return "Error trying to read grid file description";
    case GeoidGridError::kEndOfFile:
        return "Invalid record number for grid file, end of file reached";
    case GeoidGridError::kRead:
        return "An error occurred trying to read from grid file";
    default:
        return "";
    }
}

void ClearGeoidGridCache() {
    std::lock_guard<std::mutex> guard(gCacheLock);
    gCache.clear();
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
}
