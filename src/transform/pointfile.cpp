#include "transform/pointfile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "platform/codepage.h"
#include "platform/point_object.h"

namespace {

// ---------------------------------------------------------------- shared

constexpr size_t kKfiRecord = 64;
constexpr size_t kKfiIdChars = 20;
constexpr size_t kSystemChars = 20;
constexpr size_t kTextIdChars = 23;
constexpr size_t kAttrNameChars = 49;
constexpr size_t kAttrValueChars = 99;
constexpr size_t kLabelChars = 511;
constexpr size_t kGuidChars = 46;
constexpr size_t kEndWindow = 100; // the "[END]" line must lie in the final bytes
constexpr double kDegree = 0.017453292519943295;
// An empty extent: minimum x, minimum y, maximum x, maximum y.
constexpr double kEmptyExtent[4] = {99999999.9, 99999999.9, -99999999.9, -99999999.9};
constexpr double kNoExtentFrom = 99999998.9; // a minimum this large: no valid extent

bool ReadWholeFile(const char *path, std::string &bytes) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    bytes.clear();
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0) bytes.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string Cut(std::string_view s, size_t chars) { return std::string(s.substr(0, std::min(s.size(), chars))); }

// Up to max numbers read as "%lf %lf ..." would: leading blanks skipped
// before each, the first that does not parse ends the list.
int ParseNumbers(std::string_view s, double *values, int max) {
    int count = 0;
    size_t i = 0;
    while (count < max) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i < s.size() && s[i] == '+') ++i;
        double v;
        auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
        if (ec != std::errc()) break;
        values[count++] = v;
        i = static_cast<size_t>(end - s.data());
    }
    return count;
}

double NumberOr0(std::string_view s) {
    double v = 0.0;
    return ParseNumbers(s, &v, 1) == 1 ? v : 0.0;
}

// "KEY value": the key before the first blank and the value after it.
void SplitKeyValue(std::string_view line, std::string_view &key, std::string_view &value) {
    size_t blank = line.find(' ');
    key = line.substr(0, blank);
    value = blank == std::string_view::npos ? std::string_view() : TrimRight(line.substr(blank + 1));
}

void AddPoint(PointFileContent &out, std::string_view id, size_t idChars, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    TransPoint p{};
    CopyBounded(p.Id, Cut(id, idChars).c_str(), sizeof p.Id);
    p.x = x;
    p.y = y;
    out.Points.push_back(p);
}

// ---------------------------------------------------------------- KFI

uint32_t U32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
double F64(const unsigned char *p) {
    uint64_t bits = U32(p) | static_cast<uint64_t>(U32(p + 4)) << 32;
    return std::bit_cast<double>(bits);
}
float F32(const unsigned char *p) { return std::bit_cast<float>(U32(p)); }

// A KFI text field: up to its first NUL, trailing blanks removed, in ANSI.
std::string KfiText(const unsigned char *p, size_t width) {
    std::string_view s(reinterpret_cast<const char *>(p), width);
    s = s.substr(0, s.find('\0'));
    return OemToAnsi(TrimRight(s));
}

// ---------------------------------------------------------------- text

// The file's lines; every kind of line end counts once (CR LF and LF CR are
// one end each).
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        char other = c == '\r' ? '\n' : '\r';
        i += i + 1 < text.size() && text[i + 1] == other ? 2 : 1;
        start = i;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The last '[' in the final bytes of the file opens "[END]" (any case).
bool EndsWithEndLine(std::string_view text) {
    std::string_view tail = text.substr(text.size() - std::min(text.size(), kEndWindow));
    size_t bracket = tail.rfind('[');
    if (bracket == std::string_view::npos) return false;
    std::string_view end = tail.substr(bracket, 5);
    static constexpr char kEnd[] = "[END]";
    if (end.size() != 5) return false;
    for (size_t k = 0; k < 5; ++k)
        if (std::toupper(static_cast<unsigned char>(end[k])) != kEnd[k]) return false;
    return true;
}

// Field names of "_FIELDNAMES a;b;c;": each name is followed by ';'.
std::vector<std::string> SplitFieldNames(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        size_t semi = list.find(';');
        names.push_back(Cut(list.substr(0, semi), kAttrNameChars));
        if (semi == std::string_view::npos) break;
        list.remove_prefix(semi + 1);
    }
    return names;
}

// Value number k of an attribute list split at ';' ("\;" standing for a
// literal semicolon); empty when the list has fewer values.
std::string FieldValue(std::string_view values, size_t k) {
    std::string value;
    size_t field = 0;
    for (size_t i = 0; i < values.size() && field <= k; ++i) {
        char c = values[i];
        if (c == '\\' && i + 1 < values.size() && values[i + 1] == ';') {
            if (field == k) value += ';';
            ++i;
        } else if (c == ';') {
            ++field;
        } else if (field == k) {
            value += c;
        }
    }
    return value;
}

// One point record as read, before it is handed to the point object.
struct PointRecord {
    double Rotation = 0.0;
    std::string Label;
    std::string Guid;
    std::string FieldValues;                                 // current form
    std::vector<std::pair<std::string, std::string>> Attrs; // older form
    double xyz[3] = {0, 0, 0};
};

// Hands the record to the point object, takes the coordinates back and
// delivers the point under its S_OBJID.
class PointSink {
public:
    explicit PointSink(PointFileContent &out) : out_(out), point_(PoPointCreate(0)) {}
    ~PointSink() { vPoPointDelete(point_); }
    PointSink(const PointSink &) = delete;
    PointSink &operator=(const PointSink &) = delete;

    // idFields: the positions of S_OBJID among the layer's field names.
    void Deliver(const PointRecord &r, const std::vector<size_t> &idFields) {
        ZEL_XYZ p{r.xyz[0], r.xyz[1], r.xyz[2]};
        vPoPointSetP(point_, &p);
        vPoPointSetRotation(point_, r.Rotation);
        if (!r.Guid.empty()) vPoPointSetGuid(point_, r.Guid.c_str());
        if (!r.Label.empty()) vPoPointSetLabel(point_, r.Label.c_str());
        double x = point_ ? dPoPointGetX(point_) : p.x;
        double y = point_ ? dPoPointGetY(point_) : p.y;
        // Empty values count as absent.
        std::string id;
        for (size_t k : idFields) {
            id = FieldValue(r.FieldValues, k);
            if (!id.empty()) break;
        }
        for (const auto &[name, value] : r.Attrs)
            if (id.empty() && !value.empty() && Cut(name, kAttrNameChars) == "S_OBJID") id = value;
        // A point without an identifier cannot be paired with anything.
        if (!id.empty()) AddPoint(out_, Cut(id, kAttrValueChars), kTextIdChars, x, y);
    }

private:
    PointFileContent &out_;
    PoPoint *point_;
};

// Finishes a record at its coordinate line when that line holds at least two
// numbers (a missing z is 0).
bool CoordinateLine(std::string_view line, PointRecord &r) {
    double v[3] = {0, 0, 0};
    int n = ParseNumbers(line, v, 3);
    if (n < 2) return false;
    std::copy(v, v + 3, r.xyz);
    return true;
}

struct Layer {
    double Extent[4] = {kEmptyExtent[0], kEmptyExtent[1], kEmptyExtent[2], kEmptyExtent[3]};
    std::vector<size_t> IdFields; // positions of S_OBJID among the field names
    bool HasObjects() const { return Extent[0] < kNoExtentFrom && Extent[1] < kNoExtentFrom; }
};

// Reads the ":P" records of one data section of the current form, from the
// line after its "[+P_]" line to the next line starting with '['.
void ReadPointSection(const std::vector<std::string_view> &lines, size_t i, const Layer &layer, PointSink &sink) {
    bool inPoint = false;
    PointRecord r;
    while (i < lines.size()) {
        std::string_view line = lines[i];
        if (StartsWith(line, "[")) return;
        if (StartsWith(line, ":")) {
            inPoint = line.size() >= 2 && line[1] == 'P';
            r = PointRecord();
            ++i;
            continue;
        }
        ++i;
        if (!inPoint) continue;
        std::string_view key, value;
        SplitKeyValue(line, key, value);
        if (key == "_rot") {
            r.Rotation = NumberOr0(value) * kDegree;
        } else if (key == "_align") {
            // kept by the graphics library only
        } else if (key == "_label") {
            r.Label = Cut(value, kLabelChars);
        } else if (key == "_FIELDVALUES" || key == "_FIELDVALUES2") {
            r.FieldValues += value;
        } else if (key == "GUID") {
            r.Guid = Cut(value, kGuidChars);
        } else if (StartsWith(line, "/XY")) {
            // The next non-empty line holds the coordinates; a line that is
            // not a coordinate line leaves the record open.
            while (i < lines.size() && TrimRight(lines[i]).empty()) ++i;
            if (i >= lines.size()) return; // the record cannot be finished
            if (StartsWith(lines[i], ":") || StartsWith(lines[i], "[")) continue;
            if (CoordinateLine(lines[i++], r)) {
                sink.Deliver(r, layer.IdFields);
                inPoint = false;
            }
        }
    }
}

bool ParseCurrentForm(const std::vector<std::string_view> &lines, PointFileContent &out) {
    size_t i = 1;
    // File header.
    for (; i < lines.size() && !StartsWith(lines[i], "["); ++i) {
        std::string_view key, value;
        SplitKeyValue(lines[i], key, value);
        if (key.empty() || !((key[0] >= 'A' && key[0] <= 'Z') || key[0] == '_')) continue;
        if (key == "COSYS" && !value.empty()) {
            out.HasSystem = true;
            out.System = Cut(value, kSystemChars);
        }
    }
    // Layer headers: the first [P_] is the unnamed point layer; the other
    // sections, objects included, are passed over.
    Layer layer;
    bool found = false;
    size_t current = i;
    while (i < lines.size()) {
        std::string_view head = TrimRight(lines[i]);
        if (head == "[END]") break;
        bool unnamedPoints = head == "[P_]" && !found;
        for (++i; i < lines.size() && !StartsWith(lines[i], "["); ++i) {
            if (!unnamedPoints) continue;
            std::string_view key, value;
            SplitKeyValue(lines[i], key, value);
            if (key == "_EXTENT") {
                double e[4];
                bool valid = ParseNumbers(value, e, 4) == 4;
                std::copy_n(valid ? e : kEmptyExtent, 4, layer.Extent);
            } else if (key == "_FIELDNAMES") {
                std::vector<std::string> names = SplitFieldNames(value);
                layer.IdFields.clear();
                for (size_t k = 0; k < names.size(); ++k)
                    if (names[k] == "S_OBJID") layer.IdFields.push_back(k);
            }
        }
        if (unnamedPoints) {
            found = true;
            current = i;
        }
    }
    if (!found || !layer.HasObjects()) return true;
    // Its objects: the line [+P_], searched from the end of its header to
    // the end of the file, then once from the start.
    auto isData = [&](size_t k) { return TrimRight(lines[k]) == "[+P_]"; };
    size_t data = lines.size();
    for (size_t k = current; k < lines.size() && data == lines.size(); ++k)
        if (isData(k)) data = k;
    for (size_t k = 0; k < current && data == lines.size(); ++k)
        if (isData(k)) data = k;
    if (data == lines.size()) return true;
    PointSink sink(out);
    ReadPointSection(lines, data + 1, layer, sink);
    return true;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// The older form: sections "[name]" of records of any kind; the point records
// of the section "[]" make the unnamed point layer.
bool ParseOlderForm(const std::vector<std::string_view> &lines, PointFileContent &out) {
    size_t i = 1;
    for (; i < lines.size() && !StartsWith(lines[i], "["); ++i) {
        std::string_view key, value;
        SplitKeyValue(lines[i], key, value);
        value = Unquote(value);
        if (key == "COSYS" && !value.empty()) {
            out.HasSystem = true;
            out.System = Cut(value, kSystemChars);
        }
    }
    PointSink sink(out);
    static const std::vector<size_t> kNoIdFields;
    bool unnamed = false, inPoint = false;
    PointRecord r;
    for (; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (StartsWith(line, "[")) {
            unnamed = TrimRight(line) == "[]";
            inPoint = false;
            continue;
        }
        if (StartsWith(line, ":")) {
            inPoint = unnamed && line.size() >= 2 && line[1] == 'P';
            r = PointRecord();
            continue;
        }
        if (!inPoint) continue;
        if (!line.empty() && ((line[0] >= '0' && line[0] <= '9') || line[0] == '-')) {
            if (CoordinateLine(line, r)) {
                sink.Deliver(r, kNoIdFields);
                inPoint = false;
            }
            continue;
        }
        std::string_view key, value;
        SplitKeyValue(line, key, value);
        if (key == "rot")
            r.Rotation = NumberOr0(value) * kDegree;
        else if (key == "lbl")
            r.Label = Cut(value, kLabelChars);
        else if (key != "align" && !key.empty())
            r.Attrs.emplace_back(std::string(key), std::string(value));
    }
    return true;
}

bool EndsWithNoCase(const char *s, const char *suffix) {
    size_t n = std::strlen(s), m = std::strlen(suffix);
    if (m > n) return false;
    for (size_t k = 0; k < m; ++k)
        if (std::tolower(static_cast<unsigned char>(s[n - m + k])) != suffix[k]) return false;
    return true;
}

} // namespace

bool ParseKfiPoints(std::string_view bytes, PointFileContent &out) {
    if (bytes.size() < kKfiRecord) return false;
    const auto *h = reinterpret_cast<const unsigned char *>(bytes.data());
    std::string_view tag(bytes.data() + 4, 8);
    if (tag != "KFI V2.0" && tag != "QRD 1.00") return false;
    auto claimed = static_cast<int32_t>(U32(h));
    size_t present = bytes.size() / kKfiRecord - 1;
    size_t count = claimed > 0 ? std::min(static_cast<size_t>(claimed), present) : 0;
    // Axis index: the integer part of the first axis' magnitude.
    float axis = F32(h + 52);
    bool eastFirst = std::isfinite(axis) && std::trunc(std::fabs(axis)) == 1.0f;
    out.Points.reserve(out.Points.size() + count);
    for (size_t r = 1; r <= count; ++r) {
        const unsigned char *rec = h + r * kKfiRecord;
        uint32_t flags = U32(rec);
        if (!(flags & 0x1) || (flags & 0xC) != 0xC) continue;
        double first = F64(rec + 32), second = F64(rec + 40);
        AddPoint(out, KfiText(rec + 4, kKfiIdChars), kKfiIdChars, eastFirst ? first : second,
                 eastFirst ? second : first);
    }
    out.HasSystem = true;
    out.System = Cut(KfiText(h + 24, 8), kSystemChars);
    return true;
}

bool ParseTextPoints(std::string_view text, PointFileContent &out) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) return false;
    std::string_view first = TrimRight(lines[0]);
    if (first == "[ZELFILE_ASCII]") {
        if (!EndsWithEndLine(text)) return false;
        return ParseCurrentForm(lines, out);
    }
    if (first == "[HEAD]") return ParseOlderForm(lines, out);
    return false;
}

bool IsKfiPath(const char *path) { return path && EndsWithNoCase(path, ".kfi"); }

int ReadPointFile(const char *path, char *system, size_t systemSize, TransPointList *list) {
    if (!path || !list) return 0;
    try {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return 0;
        PointFileContent content;
        bool ok = IsKfiPath(path) ? ParseKfiPoints(bytes, content) : ParseTextPoints(bytes, content);
        if (!ok) return 0;
        list->items.insert(list->items.end(), content.Points.begin(), content.Points.end());
        if (content.HasSystem && system && systemSize > 0)
            CopyBounded(system, content.System.c_str(), std::min(systemSize, kSystemChars + 1));
        return 1;
    } catch (...) {
        return 0;
    }
}
