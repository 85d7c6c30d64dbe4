// Point files for the reader and estimation tests: KFI bytes record by
// record and text object files in the current form.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct KfiRecord {
    uint32_t flags; // 0x1 identifier, 0xC coordinates
    std::string id; // 20 bytes, blank-padded
    double first, second;
};
inline constexpr uint32_t kKfiPoint = 0x1 | 0xC;

inline void PutBytes(std::string &out, size_t at, const void *p, size_t n) {
    std::memcpy(&out[at], p, n); // the tests run on little-endian machines, like the format
}

// header: count (default: the number of records), tag, system name, first axis
inline std::string KfiBytes(const std::vector<KfiRecord> &records, const std::string &system = "EUREF89",
                            float firstAxis = 2.1f, const std::string &tag = "KFI V2.0", int32_t count = INT32_MIN) {
    std::string out(64 * (records.size() + 1), '\0');
    int32_t n = count != INT32_MIN ? count : static_cast<int32_t>(records.size());
    PutBytes(out, 0, &n, 4);
    std::string t = (tag + std::string(20, ' ')).substr(0, 20);
    PutBytes(out, 4, t.data(), 20);
    std::string s = (system + std::string(8, ' ')).substr(0, 8);
    PutBytes(out, 24, s.data(), 8);
    float axes[3] = {firstAxis, 1.1f, 3.1f};
    PutBytes(out, 52, axes, sizeof axes);
    for (size_t r = 0; r < records.size(); ++r) {
        size_t at = 64 * (r + 1);
        PutBytes(out, at, &records[r].flags, 4);
        std::string id = (records[r].id + std::string(20, ' ')).substr(0, 20);
        PutBytes(out, at + 4, id.data(), 20);
        PutBytes(out, at + 24, "CODE    ", 8);
        PutBytes(out, at + 32, &records[r].first, 8);
        PutBytes(out, at + 40, &records[r].second, 8);
    }
    return out;
}

struct TextPoint {
    std::string id;
    double x, y;
};

// A text object file of the current form with the unnamed point layer.
inline std::string ZelText(const std::string &cosys, const std::vector<TextPoint> &points) {
    std::string s = "[ZELFILE_ASCII]\r\n_VERSION 2\r\n_FILETYPE Punkter\r\n_INDEX !!!!!!!!!!!!!!!!!!!!\r\n"
                    "_EXTENT 0 0 1 1\r\n";
    if (!cosys.empty()) s += "COSYS " + cosys + "\r\n";
    s += "[P_]\r\n_EXTENT 0 0 1 1\r\n_FIELDNAMES S_OBJID;HEIGHT;\r\n[+P_]\r\n";
    char line[200];
    for (size_t k = 0; k < points.size(); ++k) {
        std::snprintf(line, sizeof line, ":P %zu\r\n_rot 0\r\n_FIELDVALUES %s;10;\r\n/XYZ\r\n%.6f %.6f 10\r\n", k + 1,
                      points[k].id.c_str(), points[k].x, points[k].y);
        s += line;
    }
    return s + "[END]\r\n";
}
