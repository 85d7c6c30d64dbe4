// libFuzzer target: arbitrary bytes as a geoid grid file, asked for heights
// at its corners, its centre and outside it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "geodesy/geoid_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    std::string path = fuzz::WriteInput("geoid.bin", data, size);
    // The path is the same for every input of this process, so a grid cached from the previous run
    // must not answer for this one.
    ClearGeoidGridCache();
    GeoidGridHeader h;
    unsigned char head[kGeoidGridHeaderSize] = {};
    // An input shorter than the header leaves the remaining bytes zero.
    std::memcpy(head, data, size < sizeof head ? size : sizeof head);
    if (!ParseGeoidGridHeader(head, &h)) h = GeoidGridHeader{};
    // The fourth point lies one latitude step beyond the northern edge: latMax 72 with dLat 0.5
    // asks at 72.5.
    const double points[][2] = {{h.latMin, h.lonMin}, {h.latMax, h.lonMax},
                                {(h.latMin + h.latMax) / 2, (h.lonMin + h.lonMax) / 2},
                                {h.latMax + h.dLat, h.lonMin}, {60.0, 10.0}};
    for (const auto &p : points) {
        float value = 0;
        // Corners come from raw header bytes and may be NaN or infinite, and the sum for the
        // centre may overflow.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
        GeoidGridHeader seen;
        GeoidGridError e = GeoidGridFileHeight(path.c_str(), p[0], p[1], &value, &seen);
        (void)GeoidGridErrorText(e, path.c_str());
    }
    return 0;
}
