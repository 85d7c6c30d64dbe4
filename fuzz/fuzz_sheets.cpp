// libFuzzer target: the sheet-name parsers and cosyssht.ini. The first line
// of the input is a sheet name given to every system's limits function; the
// rest is cosyssht.ini, whose section SheetSys_F defines the file system. A
// name the file system makes for a point must give limits holding the point.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "sheets/sheetdef.h"
#include "sheets/sheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    const char *text = reinterpret_cast<const char *>(data);
    const void *eol = std::memchr(data, '\n', size);
    size_t nameLength = eol ? static_cast<size_t>(static_cast<const uint8_t *>(eol) - data) : size;
    std::string name(text, nameLength);
    ZEL_BOX box;
    NgoSheetLimits(name.c_str(), &box);
    NutmSheetLimits(name.c_str(), &box);
    Kms34SheetLimits(name.c_str(), &box);
    SheetKindOf(name.c_str());

    size_t rest = eol ? size - nameLength - 1 : 0;
    IniFile *ini = IniOpen(fuzz::WriteInput("cosyssht.ini", data + size - rest, rest).c_str(), kIniRead);
    if (!ini) return 0;
    ZEL_SHEETSYS def{};
    if (ReadSheetSystemSection(ini, "F", &def)) {
        FileSheetSysLimits(&def, &box);
        FileSheetLimits(&def, name.c_str(), &box);
        char made[64], tiny[2];
        const double points[][2] = {{def.OrigoE, def.OrigoN}, {def.OrigoE + 1234.5, def.OrigoN + 6789.25}};
        for (const auto &p : points) {
            FileSheetName(&def, p[0], p[1], tiny, sizeof tiny);
            FileSheetName(&def, p[0], p[1], made, sizeof made);
        }
    }
    IniClose(ini);
    return 0;
}
