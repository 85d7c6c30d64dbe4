#include "points.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "cli.h"
#include "system.h"

namespace {

bool gFirstFieldIsId = false;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line at commas (when it has one; blanks around them allowed) or
// at runs of blanks. False for an empty field or a blank inside a
// comma-separated field (a decimal comma such as "1,5 2" must not pass as
// two numbers). sep is the separator of the output line.
bool Split(const std::string &line, std::vector<std::string> &fields, char &sep) {
    fields.clear();
    const bool comma = line.find(',') != std::string::npos;
    sep = comma ? ',' : (line.find('\t') != std::string::npos ? '\t' : ' ');
    size_t i = 0, n = line.size();
    while (i < n && IsBlank(line[i])) ++i;
    while (i < n) {
        size_t start = i;
        while (i < n && line[i] != ',' && !IsBlank(line[i])) ++i;
        if (i == start) return false;
        fields.push_back(line.substr(start, i - start));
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

int Decimals(const std::string &text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return 0;
    int d = 0;
    for (size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++d;
    return d;
}

// The fields as a point of the layout; false when they are none.
bool ToPoint(const std::vector<std::string> &fields, const PointLayout &layout, InputPoint &p) {
    p = InputPoint{};
    if (fields.empty()) return false;
    double first;
    const bool firstIsNumber = ParseNumber(fields[0], first);
    const bool hasId = gFirstFieldIsId || !firstIsNumber;
    const size_t values = fields.size() - (hasId ? 1 : 0);
    if (values < layout.minValues || values > layout.maxValues) return false;
    if (hasId) p.id = fields[0];
    for (size_t i = 0; i < values; ++i) {
        const std::string &f = fields[i + (hasId ? 1 : 0)];
        if (!ParseNumber(f, p.v[i])) return false;
        p.decimals[i] = Decimals(f);
    }
    p.count = values;
    return true;
}

std::string Join(const std::string &id, const std::vector<std::string> &fields, char sep) {
    std::string line = id;
    for (const std::string &f : fields) {
        if (!line.empty()) line += sep;
        line += f;
    }
    return line;
}

} // namespace

void AddIdOption(CLI::App &cmd) {
    cmd.add_flag("--id", gFirstFieldIsId, "the first field of every point line is its id, even when it is a number");
}

std::string Fixed(double value, int decimals) {
    // to_chars gives printf's "%.*f" digit for digit (both round the exact
    // binary value), without the locale and format machinery per number.
    char buf[400];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string_view s(buf, r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf)
                                                : static_cast<size_t>(std::snprintf(buf, sizeof buf, "%.*f", decimals, value)));
    // A value that rounds to zero prints without its sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) s.remove_prefix(1);
    return std::string(s);
}

std::string FormatAngle(double degrees, AngleUnit unit, int decimals, char pos, char neg) {
    if (unit == AngleUnit::Degrees) return Fixed(degrees, decimals);
    if (unit == AngleUnit::Gon) return Fixed(degrees * 400.0 / 360.0, decimals);
    // Seconds rounded first so that 59.9999995" carries into the minutes.
    const double scale = std::pow(10.0, decimals);
    double seconds = std::round(std::fabs(degrees) * 3600.0 * scale) / scale;
    const long whole = static_cast<long>(seconds / 3600.0);
    seconds -= whole * 3600.0;
    const int minutes = static_cast<int>(seconds / 60.0);
    seconds -= minutes * 60.0;
    char buf[96];
    const char hemisphere = degrees < 0 ? neg : pos;
    std::snprintf(buf, sizeof buf, "%s%ldd%02d'%0*.*f\"", degrees < 0 && !neg ? "-" : "", whole, minutes,
                  decimals ? decimals + 3 : 2, decimals, std::fabs(seconds));
    std::string s = buf;
    if (hemisphere && (whole || minutes || seconds > 0)) s += hemisphere;
    return s;
}

std::string Printable(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < 80; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (out.size() >= 80) out += "...";
    return out;
}

const char *const kNoHeight = "the point has no height for a height transformation";

int FilterStatus(const FilterCount &count) { return count.failed ? 1 : 0; }

void PrintCounts(const FilterCount &count) {
    std::fprintf(stderr, "Total number of points successfully transformed: %ld\nTotal number of points failed: %ld\n",
                 count.points - count.failed, count.failed);
}

bool RunPointFilter(const std::string &file, const PointLayout &layout, const std::vector<std::string> &columns,
                    size_t failedFields, const PointFunction &fn, FilterCount &count, const std::string &comment) {
    std::FILE *in = stdin;
    if (file != "-") {
        struct stat st;
        if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return !Fail("%s is a folder, not a file of points", file.c_str());
        in = std::fopen(file.c_str(), "rb");
        if (!in) return !Fail("cannot open %s: %s", file.c_str(), std::strerror(errno));
    }
    // Each output line ends as its input line did (CR LF or LF); the
    // comment takes the first line's end.
    bool commentPrinted = comment.empty();
    auto printComment = [&](const char *end) {
        if (!commentPrinted) std::printf("# %s%s", comment.c_str(), end);
        commentPrinted = true;
    };
    char *buffer = nullptr;
    size_t capacity = 0;
    long lineNo = 0;
    bool seenPoint = false, ok = true;
    std::vector<std::string> fields, out;
    long n;
    while ((n = ReadLine(&buffer, &capacity, in)) >= 0) {
        ++lineNo;
        std::string line(buffer, static_cast<size_t>(n));
        const bool lf = !line.empty() && line.back() == '\n';
        if (lf) line.pop_back();
        const bool crlf = lf && !line.empty() && line.back() == '\r';
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const char *end = crlf ? "\r\n" : "\n";
        printComment(end);
        const size_t lead = line.find_first_not_of(" \t");
        if (lead == std::string::npos || line[lead] == '#') {
            std::printf("%s%s", line.c_str(), end);
            continue;
        }
        char sep = ' ';
        InputPoint p;
        const bool split = Split(line, fields, sep);
        if (!split || !ToPoint(fields, layout, p)) {
            double number;
            bool anyNumber = false;
            for (const std::string &f : fields) anyNumber = anyNumber || ParseNumber(f, number);
            if (!seenPoint && split && !anyNumber) { // a header line
                seenPoint = true;
                std::string id = fields.size() > columns.size() ? fields[0] : std::string();
                std::printf("%s%s", Join(id, columns, sep).c_str(), end);
                continue;
            }
            ++count.points;
            ++count.failed;
            std::fprintf(stderr, "cosys: line %ld: not a point (expected: %s): %s\n", lineNo, layout.expected,
                         Printable(line).c_str());
            double first;
            const std::string id =
                split && !fields.empty() && (gFirstFieldIsId || !ParseNumber(fields[0], first)) ? fields[0] : "";
            std::printf("%s%s", Join(id, std::vector<std::string>(failedFields ? failedFields : 2, "*"), sep).c_str(),
                        end);
            continue;
        }
        seenPoint = true;
        ++count.points;
        out.clear();
        std::string why;
        if (!fn(p, out, why)) {
            ++count.failed;
            std::fprintf(stderr, "cosys: line %ld%s%s: %s\n", lineNo, p.id.empty() ? "" : ", point ",
                         Printable(p.id).c_str(), why.c_str());
            out.assign(failedFields ? failedFields : p.count, "*");
        }
        std::printf("%s%s", Join(p.id, out, sep).c_str(), end);
        if (std::ferror(stdout)) break; // FinishOutput reports it
    }
    printComment("\n");
    if (std::ferror(in)) ok = !Fail("cannot read %s: %s", file == "-" ? "the standard input" : file.c_str(),
                                    std::strerror(errno));
    std::free(buffer);
    if (in != stdin) std::fclose(in);
    return ok;
}

PointSource ResolvePoints(const std::vector<std::string> &args, const PointLayout &layout, const char *what) {
    PointSource source;
    if (args.empty()) return source;
    double number;
    // Options come before the arguments: one after them is named, not
    // opened as a file or read as a coordinate.
    for (const std::string &arg : args)
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0)
            throw UsageError("'" + arg + "' is an option: options come before the arguments");
    if (args.size() == 1) {
        struct stat st;
        if (ParseNumber(args[0], number) && stat(args[0].c_str(), &st) != 0)
            throw UsageError(std::string("give ") + what + ", or a file of points");
        source.file = args[0];
        return source;
    }
    if (args.size() < layout.minValues || args.size() > layout.maxValues)
        throw UsageError(std::string("give ") + what + ", or a file of points");
    for (size_t i = 0; i < args.size(); ++i)
        if (!ParseNumber(args[i], source.point.v[i])) throw UsageError("'" + args[i] + "' is no number");
        else source.point.decimals[i] = Decimals(args[i]);
    source.point.count = args.size();
    source.single = true;
    return source;
}

int RunPoints(const PointSource &source, const PointLayout &layout, const std::vector<std::string> &columns,
              size_t failedFields, const PointFunction &fn, const std::string &comment) {
    if (source.single) {
        std::vector<std::string> out;
        std::string why;
        if (!fn(source.point, out, why)) return Fail("%s", why.c_str());
        std::printf("%s\n", Join("", out, ' ').c_str());
        return 0;
    }
    FilterCount count;
    if (!RunPointFilter(source.file, layout, columns, failedFields, fn, count, comment)) return 1;
    return FilterStatus(count);
}
