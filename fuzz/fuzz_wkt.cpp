// libFuzzer target: arbitrary text as a WKT definition for the EPSG lookup.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kv9cosys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    if (size > 4096) return 0; // PROJ's parser is slow on long texts and is not ours to fuzz
    std::string wkt(reinterpret_cast<const char *>(data), size);
    int epsg = -1;
    boCoSysGetEPSGFromWKT(wkt.c_str(), &epsg);
    return 0;
}
