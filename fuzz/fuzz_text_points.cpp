// libFuzzer target: arbitrary bytes as a text object file (both forms). No
// input may crash the reader, overrun a buffer or hang it, and the estimation
// must survive whatever points come out.
#include <cstdint>
#include <string_view>

#include "point_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PointFileContent content;
    if (ParseTextPoints(std::string_view(reinterpret_cast<const char *>(data), size), content))
        EstimateFromDelivered(content);
    return 0;
}
