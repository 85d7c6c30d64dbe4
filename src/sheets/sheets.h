// Map sheet names and extents: the three built-in sheet systems (NGO, NUTM,
// KMS34) and the sheet systems defined in cosyssht.ini.
//
// Names are 8-bit texts in the Windows code page (the NGO column letters
// include Æ, Ø and Å). Every function that writes a name writes at most
// size - 1 characters plus the terminator and never reads past the input name.
// Limits functions set the empty box before they start, so a failed call
// leaves the empty box behind.
#pragma once

#include <cstddef>

#include "kv9cosys.h"

// The empty box: MinX = MinY = 99999999.9, MaxX = MaxY = -99999999.9.
inline constexpr double kEmptyBoxMin = 99999999.9;
inline constexpr double kEmptyBoxMax = -99999999.9;

void SetEmptyBox(ZEL_BOX *box);
// Edges included.
bool BoxContains(const ZEL_BOX &box, double x, double y);

// Which rule a system's SheetSystem text selects.
enum class SheetKind { Ngo, Nutm, Kms34, File };
SheetKind SheetKindOf(const char *sheetSystem);

// The NGO column letters in the Windows code page, west to east; 'O' (index
// 13) is the column from easting 0 to 6400.
inline constexpr char kNgoColumns[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K',
                                       'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U',
                                       'V', 'W', 'X', 'Y', 'Z', '\xC6', '\xD8', '\xC5'};
inline constexpr int kNgoColumnCount = 28;

// Overall boxes of the built-in systems.
void NgoLimits(ZEL_BOX *box);
void NutmLimits(ZEL_BOX *box);
void Kms34Limits(ZEL_BOX *box);

// Sheet names of the built-in systems. scale is a ratio (0.0002 = 1:5000);
// 1.0 is the special "cell number" scale. The NGO rule empties the name first;
// NUTM and KMS34 leave it unchanged for points outside their boxes.
bool NgoSheetName(double scale, double e, double n, int zone, char *name, size_t size);
bool NutmSheetName(double scale, double e, double n, int zone, char *name, size_t size);
bool Kms34SheetName(double scale, double e, double n, char *name, size_t size);

// Sheet extents from a name; false for names that are not sheets of the system.
bool NgoSheetLimits(const char *name, ZEL_BOX *box);
bool NutmSheetLimits(const char *name, ZEL_BOX *box);
bool Kms34SheetLimits(const char *name, ZEL_BOX *box);

// File-defined sheet systems (a definition read from cosyssht.ini). A null
// definition fails.
bool FileSheetSysLimits(const ZEL_SHEETSYS *def, ZEL_BOX *box);
bool FileSheetName(const ZEL_SHEETSYS *def, double e, double n, char *name, size_t size);
bool FileSheetLimits(const ZEL_SHEETSYS *def, const char *name, ZEL_BOX *box);
