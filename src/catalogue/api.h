// Catalogue API internals: the attribute store behind the current systems,
// the enumeration cursors and the number input box used by the interactive
// mean height; the SOSI table is in catalogue/sosi.h. The exported functions
// are declared in include/kv9cosys.h.
#pragma once

#include <string>

#include "catalogue/sosi.h"
#include "kv9cosys.h"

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
