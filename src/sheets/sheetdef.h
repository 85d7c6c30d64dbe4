// File-defined map sheet systems: the sections "SheetSys_<name>" of
// cosyssht.ini, read into a ZEL_SHEETSYS that the horizontal system owns.
// The catalogue opens the file (ReadSheetSystem, catalogue/codec.h); this
// reads the section handed to it.
#pragma once

#include "kv9cosys.h"

struct IniFile;

// Reads the named section of an open cosyssht.ini into *def; false when the
// section does not exist (def is then untouched).
bool ReadSheetSystemSection(IniFile *ini, const char *sheetSystem, ZEL_SHEETSYS *def);
