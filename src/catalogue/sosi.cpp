#include "catalogue/sosi.h"

#include <cstring>

namespace {

constexpr SosiRow kSosiRows[] = {
    {1, 27391, "NGO I"},       {2, 27392, "NGO II"},      {3, 27393, "NGO III"},     {4, 27394, "NGO IV"},
    {5, 27395, "NGO V"},       {6, 27396, "NGO VI"},      {7, 27397, "NGO VII"},     {8, 27398, "NGO VIII"},
    {21, 32631, "EUR89 31"},   {22, 32632, "EUR89 32"},   {23, 32633, "EUR89 33"},   {24, 32634, "EUR89 34"},
    {25, 32635, "EUR89 35"},   {26, 32636, "EUR89 36"},   {27, 32637, "EUR89 37"},   {21, 25831, "ETRS89 31"},
    {22, 25832, "ETRS89 32"},  {23, 25833, "ETRS89 33"},  {24, 25834, "ETRS89 34"},  {25, 25835, "ETRS89 35"},
    {26, 25836, "ETRS89 36"},  {27, 25837, "ETRS89 37"},  {31, 0, "UTM31"},          {32, 0, "UTM32"},
    {33, 0, "UTM33"},          {34, 0, "UTM34"},          {35, 0, "UTM35"},          {36, 0, "UTM36"},
    {37, 0, "UTM37"},          {51, 0, "NGO 56A"},        {52, 0, "NGO 56B"},        {53, 0, "NGO 64A"},
    {54, 0, "NGO 64B"},        {84, 0, "WGS84"},          {101, 0, "OSLO"},          {101, 0, "OSLOLOK"},
    {102, 0, "BAERUM"},        {103, 0, "ASKER"},         {104, 0, "LILLEHAM"},      {105, 0, "DRAMMEN"},
    {105, 0, "DRMENLOK"},      {106, 0, "BGHALV"},        {106, 0, "BGHOS"},         {107, 0, "TRONDHEI"},
    {107, 0, "TRHLOK"},        {108, 0, "BLOK"},          {109, 0, "KRSUND"},        {110, 0, "AALESUND"},
    {205, 5105, "NTM05"},      {206, 5106, "NTM06"},      {207, 5107, "NTM07"},      {208, 5108, "NTM08"},
    {209, 5109, "NTM09"},      {210, 5110, "NTM10"},      {211, 5111, "NTM11"},      {212, 5112, "NTM12"},
    {213, 5113, "NTM13"},      {214, 5114, "NTM14"},      {215, 5115, "NTM15"},      {216, 5116, "NTM16"},
    {217, 5117, "NTM17"},      {218, 5118, "NTM18"},      {219, 5119, "NTM19"},      {220, 5120, "NTM20"},
    {221, 5121, "NTM21"},      {222, 5122, "NTM22"},      {223, 5123, "NTM23"},      {224, 5124, "NTM24"},
    {225, 5125, "NTM25"},      {226, 5126, "NTM26"},      {227, 5127, "NTM27"},      {228, 5128, "NTM28"},
    {229, 5129, "NTM29"},      {230, 5130, "NTM30"},
};

} // namespace

std::span<const SosiRow> SosiTable() { return kSosiRows; }

const SosiRow *SosiRowById(const char *id) {
    if (!id) return nullptr;
    for (const SosiRow &row : kSosiRows)
        if (std::strcmp(row.id, id) == 0) return &row;
    return nullptr;
}

const SosiRow *SosiRowByCode(int sosi) {
    for (const SosiRow &row : kSosiRows)
        if (row.sosi == sosi) return &row;
    return nullptr;
}
