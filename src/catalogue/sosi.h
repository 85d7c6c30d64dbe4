// The built-in table of SOSI coordinate-system codes (SOSI is the Norwegian
// national geodata standard; its codes serve as national codes), with the
// EPSG code and the catalogue Id of each.
#pragma once

#include <span>

// One row of the table.
struct SosiRow {
    int sosi;
    int epsg; // 0 = none
    const char *id;
};
std::span<const SosiRow> SosiTable();
// First row with this Id (exact), or with this SOSI code; null when none.
const SosiRow *SosiRowById(const char *id);
const SosiRow *SosiRowByCode(int sosi);
