// Point files of the suite's other programs, read for parameter estimation:
// the binary KFI point file and the text object file ("zel"), in its current
// form ("[ZELFILE_ASCII]" ... "[END]") and its older form ("[HEAD]").
//
// KFI: 64-byte little-endian records. Record 0 is the header: int32 count,
// a tag whose first 8 characters are "KFI V2.0" or "QRD 1.00", the system
// name (8 characters, code page 865, blank-padded) at offset 24 and the first
// axis as a float at offset 52 (index 1: the file stores east before north;
// otherwise north before east). Records 1..count: int32 flags (bit 0
// identifier, bits 2 and 3 coordinates), identifier (20 characters, code
// page 865) at 4, two doubles at 32 and 40. A point needs an identifier and
// coordinates; the count of the header is trusted only as far as the file
// holds records.
//
// Text object file: lines ending in CR LF, LF, CR or LF CR, of any length.
// Only the unnamed point layer is read: its header [P_] must carry an
// "_EXTENT" line, its objects follow the line [+P_] as ":P n" records whose
// "/XYZ" line is followed by a line "x y [z]". The identifier of a point is
// the value of its attribute S_OBJID ("_FIELDNAMES" names the attributes,
// "_FIELDVALUES" gives their values split at ';', "\;" standing for a
// literal semicolon). The system is the file attribute COSYS. In the older
// form the unnamed point layer is the section "[]", attributes are lines
// "NAME value" and the coordinate line is the first starting with a digit
// or '-'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transform/trans.h"

// What a reader found in one file.
struct PointFileContent {
    bool HasSystem = false; // always for KFI; a text file only with a non-empty COSYS
    std::string System;
    std::vector<TransPoint> Points; // in file order; z is always 0
};

// Parse a whole file's bytes. False when the bytes are not of the form (KFI:
// shorter than a header or a wrong tag; text: another first line, or the
// current form without its "[END]" line), with nothing delivered.
// Identifiers are cut to 20 (KFI) or 23 (text) characters. Points whose
// coordinates are not finite numbers, and text points without an S_OBJID
// value, are not delivered.
bool ParseKfiPoints(std::string_view bytes, PointFileContent &out);
bool ParseTextPoints(std::string_view text, PointFileContent &out);

// Reads a point file: KFI when the name ends in ".kfi" (any case), else a
// text object file. Appends the points to list and copies the file's system
// (20 characters at most) into system when the file names one (a KFI file
// always does, possibly with an empty name). 1 on success, also without any
// point; 0 when the file cannot be opened or is not of its form, with
// nothing changed.
int ReadPointFile(const char *path, char *system, size_t systemSize, TransPointList *list);

// True when path's file name ends in ".kfi" without regard to case.
bool IsKfiPath(const char *path);
