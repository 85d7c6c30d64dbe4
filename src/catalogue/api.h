// Catalogue API internals: the SOSI table, the attribute store behind the
// current systems, the enumeration cursors and the number input box used by
// the interactive mean height. The exported functions are declared in
// include/kv9cosys.h.
#pragma once

#include <span>
#include <string>

#include "kv9cosys.h"

// One row of the built-in table of SOSI coordinate-system codes (SOSI is the
// Norwegian national geodata standard; its codes serve as national codes).
struct SosiRow {
    int sosi;
    int epsg; // 0 = none
    const char *id;
};
std::span<const SosiRow> SosiTable();
// First row with this Id (exact), or with this SOSI code; null when none.
const SosiRow *SosiRowById(const char *id);
const SosiRow *SosiRowByCode(int sosi);

// Stand-in for the suite's attribute store: named texts the library publishes
// (the current systems) and never reads back itself.
void AttributeSet(const char *name, const char *text);
// Value of an attribute, or "" (hosts of the stand-in and tests).
std::string AttributeGet(const char *name);

// Index of the last entry delivered by the horizontal / vertical enumeration,
// -1 when none.
int EnumCursorHor();
int EnumCursorVer();
// Back to the state of a fresh library (tests).
void ResetCatalogueApiState();

// Asks for a number through the UI backend: the value formatted with the given
// decimals is proposed; ',' counts as '.'. True with the number; false when
// the user cancelled. An answer that is not a number asks again.
bool InputDouble(const char *label, double *value, int decimals);
