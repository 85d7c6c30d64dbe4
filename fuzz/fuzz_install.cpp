// libFuzzer target: the install analysis of a CRS from outside. The first
// byte chooses: even, the rest is a CRS definition (WKT, PROJJSON or a PROJ
// string) made into a PROJ object and analysed into an install plan; odd,
// the rest is the list's filter (code, name, latitude and longitude on lines
// of their own, the type from the first byte). Properties: every catalogue
// entry a plan would install reads back from a cosys.ini as it was written,
// and every listed row is a row of the list that holds the code filter.
#include <proj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "install/crs_install.h"
#include "platform/ini.h"

namespace {

CrsDatabase &Database() {
    static CrsDatabase db;
    return db;
}

void Analyse(const std::string &text, bool geoidTest) {
    CrsDatabase &db = Database();
    ProjObjectPtr obj(proj_create(db.context(), text.c_str()));
    CrsInfo area;
    area.west = 4, area.south = 57, area.east = 31, area.north = 72;
    CrsAnalysis a = AnalyseCrsObject(db.context(), obj.get(), area, geoidTest);
    if (!a.Installable()) return;
    for (bool geoidByProj : {false, true}) {
        std::vector<CatalogueEntry> entries = PlannedEntries(a.plan, geoidByProj);
        std::string path = fuzz::WriteInput("cosys.ini", nullptr, 0);
        IniFile *ini = IniOpen(path.c_str(), kIniUpdate);
        for (const CatalogueEntry &e : entries) IniPutStr(ini, e.section.c_str(), e.key.c_str(), e.value.c_str());
        IniClose(ini);
        IniDropCache();
        for (const CatalogueEntry &e : entries) {
            std::vector<char> back(e.value.size() + 2);
            IniGet(path.c_str(), e.section.c_str(), e.key.c_str(), "", back.data(), back.size());
            if (e.value != back.data())
                fuzz::PropertyBroken("an install entry does not read back", e.section + " " + e.key + "=" + e.value,
                                     back.data());
        }
    }
}

void Filter(const std::string &text, uint8_t type) {
    std::vector<std::string> lines(4);
    size_t at = 0;
    for (std::string &line : lines) {
        size_t end = text.find('\n', at);
        line = text.substr(std::min(at, text.size()), end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    CrsFilter f;
    f.code = lines[0], f.name = lines[1], f.latitude = lines[2], f.longitude = lines[3];
    f.type = static_cast<CrsTypeFilter>((type >> 1) % 4);
    f.onlySupported = (type & 8) != 0;
    CrsDatabase &db = Database();
    for (const CrsListRow &row : db.Filter(f)) {
        if (row.index >= db.size()) fuzz::PropertyBroken("a row outside the list", std::to_string(row.index), "");
        if (db.at(row.index).code.find(f.code) == std::string::npos)
            fuzz::PropertyBroken("a row against the code filter", db.at(row.index).code, f.code);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    fuzz::Quiet();
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 1) Filter(text, data[0]);
    else Analyse(text, (data[0] & 2) != 0);
    return 0;
}
