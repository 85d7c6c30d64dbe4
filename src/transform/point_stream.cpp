#include "transform/point_stream.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <string_view>
#include <sys/types.h>

#include "platform/guard.h"
#include "transform/engine.h"
#include "transform/trans.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Field {
    char *text;
    size_t size;
};

// Splits a line into at most 5 fields (a fifth one marks a line with too
// many). A line with a comma is split at commas only, blanks around them
// allowed; a line without is split at runs of blanks. False for an empty
// field or a blank inside a comma-separated field (a decimal comma such as
// "1,5 2" must not pass as two numbers).
bool Split(char *line, size_t n, Field *fields, int &count, bool &comma) {
    count = 0;
    comma = std::memchr(line, ',', n) != nullptr;
    size_t i = 0;
    while (i < n && IsBlank(line[i])) ++i;
    while (i < n) {
        if (count == 5) return true;
        size_t start = i;
        while (i < n && line[i] != ',' && !IsBlank(line[i])) ++i;
        if (i == start) return false;
        fields[count++] = {line + start, i - start};
        while (i < n && IsBlank(line[i])) ++i;
        if (!comma) continue;
        if (i == n) break;
        if (line[i] != ',') return false;
        ++i;
        while (i < n && IsBlank(line[i])) ++i;
        if (i == n) return false; // a trailing comma leaves an empty field
    }
    return true;
}

bool Number(const Field &f, double &value, int &decimals) {
    const char *first = f.text;
    const char *last = f.text + f.size;
    if (first < last && *first == '+') ++first; // from_chars takes no plus sign
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return false;
    decimals = 0;
    if (const void *dot = std::memchr(f.text, '.', f.size)) {
        const char *d = static_cast<const char *>(dot) + 1;
        while (d < last && *d >= '0' && *d <= '9') ++d, ++decimals;
    }
    return true;
}

void Flush(fmt::memory_buffer &buffer, std::FILE *out, PointStreamResult &r) {
    if (buffer.size() && std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) r.writeError = true;
    buffer.clear();
}

} // namespace

PointStreamResult TransformPointStream(ZEL_TRANS *t, std::FILE *in, std::FILE *out, std::FILE *err,
                                       int minDecimals) {
    PointStreamResult r;
    if (!in || !out) return r;
    fmt::memory_buffer buffer;
    buffer.reserve(kFlushSize + 4096);
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t n;
    while ((n = getline(&line, &capacity, in)) >= 0) {
        ++r.lines;
        size_t len = static_cast<size_t>(n);
        while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) --len;
        size_t lead = 0;
        while (lead < len && IsBlank(line[lead])) ++lead;
        if (lead == len || line[lead] == '#') continue;

        Field fields[5];
        int count = 0;
        bool comma = false;
        double x = 0, y = 0, h = 0;
        int dx = 0, dy = 0, dh = 0;
        bool ok = Split(line, len, fields, count, comma) && (count == 3 || count == 4) && Number(fields[1], x, dx) &&
                  Number(fields[2], y, dy) && (count == 3 || Number(fields[3], h, dh));
        if (!ok) {
            ++r.malformed;
            if (err)
                fmt::print(err, "cosys: line {}: not a point (expected: id x y [h]): {}\n", r.lines,
                           std::string_view(line, len));
            continue;
        }
        fields[0].text[fields[0].size] = '\0'; // the id as a C string for the engine's messages
        double ox = x, oy = y, oh = h, status;
        if (!Guard(false, [&] { return t && TransformPoint(t, fields[0].text, &ox, &oy, &oh, &status); })) {
            ++r.failed;
            if (err) fmt::print(err, "cosys: point {} (line {}): {}\n", fields[0].text, r.lines, TransLastError());
            continue;
        }
        ++r.transformed;
        const char sep = comma ? ',' : ' ';
        auto outIt = std::back_inserter(buffer);
        buffer.append(std::string_view(fields[0].text, fields[0].size));
        fmt::format_to(outIt, "{}{:.{}f}{}{:.{}f}", sep, ox, dx > minDecimals ? dx : minDecimals, sep, oy,
                       dy > minDecimals ? dy : minDecimals);
        if (count == 4) fmt::format_to(outIt, "{}{:.{}f}", sep, oh, dh > minDecimals ? dh : minDecimals);
        buffer.push_back('\n');
        if (buffer.size() >= kFlushSize) Flush(buffer, out, r);
    }
    std::free(line);
    Flush(buffer, out, r);
    if (std::fflush(out) != 0) r.writeError = true;
    return r;
}
