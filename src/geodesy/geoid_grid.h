// Geoid grid files: a 64-byte header and rows of 32-bit floats, bilinear
// interpolation of the geoid height N at a latitude and longitude.
//
// Layout (little-endian): bytes 4..51 hold six doubles LatMin, LatMax, LonMin,
// LonMax, DLat, DLon (decimal degrees); data rows start at byte 64, the
// northernmost first, each ColCount floats west to east followed by Pad bytes
// so that every row ends on a 64-byte boundary after the header (a full 64
// bytes of padding when 4*ColCount is already a multiple of 64).
//
// Files are cached in memory by path and checked against their size,
// modification time and inode: a changed file is read again, and so is a file
// modified within the time-stamp step before it was read (a rewrite of the
// same size could then keep its time stamp). The check costs a stat, 20 to 40
// times the interpolation itself, so a file checked within the last recheck
// interval is used without one. The interval is 1 ms unless set, measured on
// the coarse monotonic clock: a file is checked at most once per clock tick
// (a few milliseconds), which keeps a tight loop at the speed of memory while
// a change is seen within that tick.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct GeoidGridHeader {
    double latMin = 0, latMax = 0, lonMin = 0, lonMax = 0, dLat = 0, dLon = 0;
    int rowCountM1 = 0; // RowCount - 1
    int colCountM1 = 0; // ColCount - 1
    int pad = 0;        // bytes after the floats of a row
    // Row numbers from here on lie beyond any file (the byte offset would
    // overflow): rows past the end.
    double rowsBeyondAnyFile = 0;
    int ColCount() const { return colCountM1 + 1; }
    int64_t RowBytes() const { return 4 * static_cast<int64_t>(ColCount()) + pad; }
};

inline constexpr size_t kGeoidGridHeaderSize = 64;
inline constexpr float kGeoidGridOutsideColumns = 9999.0f; // value of a column index outside the row

enum class GeoidGridError {
    kNone,
    kOpen,      // "Error opening file %s"
    kHeader,    // "Error trying to read grid file description"
    kOutside,   // the point is outside the bounding box
    kEndOfFile, // "Invalid record number for grid file, end of file reached"
    kRead,      // "An error occurred trying to read from grid file"
};

// Header from the first 64 bytes. False when the description is unusable:
// a non-finite value, a spacing that is not positive, a maximum below its
// minimum or more rows or columns than an int counts.
bool ParseGeoidGridHeader(const unsigned char *bytes, GeoidGridHeader *header);

// Pad bytes after a row of colCount floats.
int GeoidGridPad(int colCount);

// Row access for the interpolation: the n bytes at offset, valid until the
// next call; kEndOfFile when they are not all in the file.
class GeoidGridBytes {
public:
    virtual ~GeoidGridBytes() = default;
    virtual GeoidGridError ReadAt(int64_t offset, size_t n, const unsigned char **bytes) = 0;
};

// Bilinear interpolation of a point inside the header's box (degrees). Row c
// (1-based) = floor((LatMax - lat)/DLat + 2) is the row south of the point,
// row c-1 the row north of it; the weights are C fmod remainders of the
// coordinates by the spacings, so grid nodes are assumed on whole multiples of
// the spacing. A point exactly on a row's latitude takes that row's value.
GeoidGridError InterpolateGeoidGrid(const GeoidGridHeader &header, GeoidGridBytes &rows, double latDeg,
                                    double lonDeg, float *value);

// The whole computation for a grid file: open (or find in the cache), read the
// header, check the box, interpolate. On kOutside the header is filled for the
// caller's message.
GeoidGridError GeoidGridFileHeight(const char *path, double latDeg, double lonDeg, float *value,
                                   GeoidGridHeader *header);

// Text of an error of the reader ("" for kNone and kOutside).
std::string GeoidGridErrorText(GeoidGridError error, const char *path);

inline constexpr std::chrono::milliseconds kGeoidGridRecheckDefault{1};
// How long a checked file is trusted without a new stat (0: check every use).
// Also how long the folder found for a bare file name is remembered.
void SetGeoidGridRecheckInterval(std::chrono::milliseconds interval);
std::chrono::nanoseconds GeoidGridRecheckInterval();

// Drops every cached grid file.
void ClearGeoidGridCache();
