// libFuzzer target: arbitrary bytes as a KFI point file. The reader must
// trust the header's count only as far as the bytes go, and the estimation
// must survive whatever points come out.
#include <cstdint>
#include <string_view>

#include "point_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PointFileContent content;
    if (ParseKfiPoints(std::string_view(reinterpret_cast<const char *>(data), size), content))
        EstimateFromDelivered(content);
    return 0;
}
