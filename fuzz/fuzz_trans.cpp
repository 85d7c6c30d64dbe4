// libFuzzer target: arbitrary bytes as trans.ini. Every entry of both
// sections goes through the reader; an entry that reads is written over
// itself in a copy of the input and read back, and must give the same value.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "transform/trans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    IniFile *in = IniOpen(fuzz::WriteInput("trans.ini", data, size).c_str(), kIniRead);
    if (!in) return 0;
    for (bool height : {false, true}) {
        const char *section = height ? "HeightTransformation" : "Transformation";
        if (!IniSetSection(in, section)) continue;
        char name[kTransNameSize], value[kTransValueSize];
        for (size_t i = 0; i < 64; ++i) {
            IniSetSection(in, section);
            if (!IniEntryAt(in, i, name, sizeof name, value, sizeof value)) break;
            ZEL_TRANS *a = pTransCreate(), *b = pTransCreate();
            vTransSetId(a, name);
            if (ReadTrans(a, in, height) == 1) {
                std::string first = TransValue(a, height);
                IniFile *out = IniOpen(fuzz::WriteInput("out.ini", data, size).c_str(), kIniUpdate);
                if (out && WriteTrans(a, out, height) == 1) {
                    vTransSetId(b, a->Id);
                    if (ReadTrans(b, out, height) != 1) fuzz::PropertyBroken(section, first, "(not read back)");
                    std::string second = TransValue(b, height);
                    if (second != first) fuzz::PropertyBroken(section, first, second);
                }
                if (out) IniClose(out);
                IniDropCache();
            }
            vTransClose(a);
            vTransClose(b);
        }
    }
    IniClose(in);
    return 0;
}
