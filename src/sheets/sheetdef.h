// File-defined map sheet systems: the sections "SheetSys_<name>" of
// cosyssht.ini, read into a ZEL_SHEETSYS that the horizontal system owns.
#pragma once

#include "kv9cosys.h"

struct IniFile;

// Runs at the end of every catalogue read of a horizontal system: for a
// SheetSystem other than "", "NGO" and "NUTM", reads its section from the Data
// folder's cosyssht.ini, or from the Sys folder's when the Data file does not
// exist (a Data file without the section does not fall back), into a new
// SheetDef (malloc'd; the record releases it). Missing file, section or keys
// are not errors: no definition, or 0 / -1 / "" for the keys.
void ReadSheetSystem(ZEL_COSYS *cs);

// Reads the named section of an open cosyssht.ini into *def; false when the
// section does not exist (def is then untouched).
bool ReadSheetSystemSection(IniFile *ini, const char *sheetSystem, ZEL_SHEETSYS *def);
