#include "points.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include "cli.h"
#include "kv9cosys.h"

namespace {

bool gFirstFieldIsId = false;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line at commas (when it has one; blanks around them allowed) or
// at runs of blanks. False for an empty field or a blank inside a
// comma-separated field (a decimal comma such as "1,5 2" must not pass as
// two numbers). sep is the separator of the output line.
bool Split(std::string_view line, std::vector<std::string_view> &fields, char &sep) {
    fields.clear();
    const bool comma = line.find(',') != std::string_view::npos;
    sep = comma ? ',' : (line.find('\t') != std::string_view::npos ? '\t' : ' ');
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

int Decimals(std::string_view text) {
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return 0;
    int d = 0;
    for (size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++d;
    return d;
}

// The fields as a point of the layout; false when they are none.
bool ToPoint(const std::vector<std::string_view> &fields, const PointLayout &layout, InputPoint &p) {
    p.id.clear();
    p.count = 0;
    if (fields.empty()) return false;
    double first;
    const bool firstIsNumber = ParseNumber(fields[0], first);
    const bool hasId = gFirstFieldIsId || !firstIsNumber;
    const size_t values = fields.size() - (hasId ? 1 : 0);
    if (values < layout.minValues || values > layout.maxValues) return false;
    for (size_t i = 0; i < values; ++i) {
        const std::string_view f = fields[i + (hasId ? 1 : 0)];
        if (!ParseNumber(f, p.v[i])) return false;
        p.decimals[i] = Decimals(f);
    }
    for (size_t i = values; i < 3; ++i) p.v[i] = 0, p.decimals[i] = 0;
    if (hasId) p.id = fields[0];
    p.count = values;
    return true;
}

// The digits of Fixed in buf; their count.
size_t FixedDigits(char (&buf)[400], double value, int decimals) {
    // to_chars gives printf's "%.*f" digit for digit (both round the exact
    // binary value), without the locale and format machinery per number.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string_view s(buf, r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf)
                                                : static_cast<size_t>(std::snprintf(buf, sizeof buf, "%.*f", decimals, value)));
    // A value that rounds to zero prints without its sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) {
        std::memmove(buf, buf + 1, s.size() - 1);
        return s.size() - 1;
    }
    return s.size();
}

// What a line of the input is.
enum class LineKind {
    Copy,     // blank or a comment: copied as it is
    Point,    // a point of the layout
    Wordy,    // fields without a number: the header when no point came before
    NotPoint, // a line that should have been a point
};

struct LineParts {
    std::vector<std::string_view> fields;
    char sep = ' ';
    bool split = false;
    InputPoint point;
};

LineKind Classify(std::string_view line, const PointLayout &layout, LineParts &parts) {
    const size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string_view::npos || line[lead] == '#') return LineKind::Copy;
    parts.split = Split(line, parts.fields, parts.sep);
    if (parts.split && ToPoint(parts.fields, layout, parts.point)) return LineKind::Point;
    double number;
    for (std::string_view f : parts.fields)
        if (ParseNumber(f, number)) return LineKind::NotPoint;
    return parts.split ? LineKind::Wordy : LineKind::NotPoint;
}

// The line at text[at...] without its end; next is where the next line
// starts and end how the output line ends ("\r\n" for CR LF, else "\n").
std::string_view NextLine(const std::string &text, size_t at, size_t &next, const char *&end) {
    size_t nl = text.find('\n', at);
    const bool lf = nl != std::string::npos;
    if (!lf) nl = text.size();
    next = lf ? nl + 1 : nl;
    std::string_view line(text.data() + at, nl - at);
    end = lf && !line.empty() && line.back() == '\r' ? "\r\n" : "\n";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// A run of whole input lines and what they become.
struct Chunk {
    std::string text;
    long firstLine = 1;
    // No point (and no header) came before the line that starts at
    // firstPoint, or before the chunk's end when it is npos; only read when
    // no point came before the chunk.
    bool pointBefore = false;
    size_t firstPoint = std::string::npos;
    std::string out, err;
    FilterCount count;
    bool done = false;
};

struct FilterSetup {
    const PointLayout &layout;
    const std::vector<std::string> &columns;
    size_t failedFields;
};

// An output line's id; the fields that follow it go through the result.
OutFields StartLine(std::string &out, std::string_view id, char sep) {
    out += id;
    return OutFields(out, sep, !id.empty());
}

void AppendStars(std::string &out, std::string_view id, size_t stars, char sep) {
    OutFields fields = StartLine(out, id, sep);
    for (size_t i = 0; i < stars; ++i) fields.Add("*");
}

// The library's messages about a point (a geoid grid that does not cover
// it) go where the chunk's other messages go, so that they keep their place
// among them whatever thread computed the point. They read as the library's
// own lines on standard error read ("kv9cosys: caption: text | text"), and
// the answer is the one a user without a window gives: the default button.
thread_local std::string *tMessages = nullptr;

int ChunkMessageBox(void *, const char *text, const char *caption, int, int buttons) {
    std::string line = "kv9cosys: ";
    if (caption && *caption) (line += caption) += ": ";
    for (const char *t = text ? text : ""; *t; ++t) {
        if (*t != '\r' && *t != '\n') {
            line += *t;
            continue;
        }
        if (t[0] == '\r' && t[1] == '\n') ++t;
        if (t[1]) line += " | ";
    }
    line += '\n';
    if (tMessages)
        *tMessages += line;
    else
        std::fputs(line.c_str(), stderr);
    const int kind = buttons & 0xff;
    const bool yesNo = kind == KV9_BUTTONS_YESNO || kind == KV9_BUTTONS_YESNOCANCEL;
    if (buttons & KV9_BUTTONS_DEFAULT2 && (yesNo || kind == KV9_BUTTONS_OKCANCEL))
        return yesNo ? KV9_ANSWER_NO : KV9_ANSWER_CANCEL;
    return yesNo ? KV9_ANSWER_YES : KV9_ANSWER_OK;
}

// Installed for the run of a filter.
struct ChunkMessages {
    ChunkMessages() {
        KV9_UI_BACKEND ui{};
        ui.size = sizeof ui;
        ui.messageBox = ChunkMessageBox;
        Kv9SetUiBackend(&ui);
    }
    ~ChunkMessages() { Kv9SetUiBackend(nullptr); }
    ChunkMessages(const ChunkMessages &) = delete;
    ChunkMessages &operator=(const ChunkMessages &) = delete;
};

void ComputeChunk(Chunk &c, const FilterSetup &setup, PointWorker &worker) {
    struct Sink {
        explicit Sink(std::string *to) { tMessages = to; }
        ~Sink() { tMessages = nullptr; }
    } sink(&c.err);
    LineParts parts;
    std::string why;
    c.out.reserve(c.text.size() + c.text.size() / 2);
    long lineNo = c.firstLine;
    size_t next;
    const char *end;
    for (size_t at = 0; at < c.text.size(); at = next, ++lineNo) {
        const std::string_view line = NextLine(c.text, at, next, end);
        const LineKind kind = Classify(line, setup.layout, parts);
        if (kind == LineKind::Copy) {
            c.out += line;
            c.out += end;
            continue;
        }
        if (kind == LineKind::Wordy && !c.pointBefore && at <= c.firstPoint) { // the header
            OutFields names = StartLine(
                c.out, parts.fields.size() > setup.columns.size() ? parts.fields[0] : std::string_view(), parts.sep);
            for (const std::string &column : setup.columns) names.Add(column);
            c.out += end;
            continue;
        }
        ++c.count.points;
        const char sep = parts.sep;
        if (kind != LineKind::Point) {
            ++c.count.failed;
            char head[96];
            std::snprintf(head, sizeof head, "cosys: line %ld: not a point (expected: %s): ", lineNo,
                          setup.layout.expected);
            ((c.err += head) += Printable(line)) += '\n';
            double first;
            const std::string_view id = parts.split && !parts.fields.empty() &&
                                                (gFirstFieldIsId || !ParseNumber(parts.fields[0], first))
                                            ? parts.fields[0]
                                            : std::string_view();
            AppendStars(c.out, id, setup.failedFields ? setup.failedFields : 2, sep);
            c.out += end;
            continue;
        }
        const InputPoint &p = parts.point;
        const size_t start = c.out.size();
        OutFields fields = StartLine(c.out, p.id, sep);
        if (!worker.Point(p, fields, why)) {
            ++c.count.failed;
            char head[48];
            std::snprintf(head, sizeof head, "cosys: line %ld", lineNo);
            c.err += head;
            if (!p.id.empty()) (c.err += ", point ") += Printable(p.id);
            ((c.err += ": ") += why) += '\n';
            c.out.resize(start);
            AppendStars(c.out, p.id, setup.failedFields ? setup.failedFields : p.count, sep);
        }
        c.out += end;
    }
}

// Reads whole lines into c.text, about a block's worth; false at the end
// of the input (c.text then holds the rest) or on an error.
constexpr size_t kChunkBytes = 1 << 18;
bool ReadChunk(std::FILE *in, std::string &carry, Chunk &c) {
    c.text.swap(carry);
    carry.clear();
    bool more = true;
    while (true) {
        const size_t have = c.text.size();
        c.text.resize(have + kChunkBytes);
        const size_t n = std::fread(c.text.data() + have, 1, kChunkBytes, in);
        c.text.resize(have + n);
        if (n < kChunkBytes) {
            more = false;
            break;
        }
        const size_t last = c.text.rfind('\n');
        if (last != std::string::npos && last >= have) {
            carry.assign(c.text, last + 1, std::string::npos);
            c.text.resize(last + 1);
            break;
        }
    }
    return more;
}

} // namespace

void AddIdOption(CLI::App &cmd) {
    cmd.add_flag("--id", gFirstFieldIsId, "the first field of every point line is its id, even when it is a number");
}

int DefaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
}

void AddJobsOption(CLI::App &cmd, int &jobs) {
    jobs = DefaultJobs();
    cmd.add_option("--jobs", jobs, "threads computing the points of a file (default: the machine's cores, here " +
                                       std::to_string(jobs) + "); the output is the same for any number")
        ->check(CLI::Range(1, 256))
        ->type_name("N");
}

void OutFields::Add(std::string_view text) {
    if (!empty_) line_ += sep_;
    line_ += text;
    empty_ = false;
}

void OutFields::AddFixed(double value, int decimals) {
    char buf[400];
    Add(std::string_view(buf, FixedDigits(buf, value, decimals)));
}

std::string Fixed(double value, int decimals) {
    char buf[400];
    return std::string(buf, FixedDigits(buf, value, decimals));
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

std::string Printable(std::string_view text) {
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
                    size_t failedFields, const WorkerFactory &make, int jobs, FilterCount &count,
                    const std::string &comment) {
    std::FILE *in = stdin;
    if (file != "-") {
        struct stat st;
        if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return !Fail("%s is a folder, not a file of points", file.c_str());
        in = std::fopen(file.c_str(), "rb");
        if (!in) return !Fail("cannot open %s: %s", file.c_str(), std::strerror(errno));
    }
    struct Closer {
        std::FILE *f;
        ~Closer() {
            if (f != stdin) std::fclose(f);
        }
    } closer{in};
    const FilterSetup setup{layout, columns, failedFields};
    const ChunkMessages messages;

    // Threads are started as chunks wait for one, each with a worker of its
    // own; a short input never opens more records than it needs.
    std::mutex lock;
    std::condition_variable work, finished;
    std::deque<std::unique_ptr<Chunk>> pending; // read and not yet written, in input order
    std::deque<Chunk *> queue;                  // waiting for a thread
    bool closing = false;
    std::exception_ptr failure;
    std::vector<std::thread> threads;
    auto serve = [&](std::unique_ptr<PointWorker> worker) {
        std::unique_lock<std::mutex> hold(lock);
        while (true) {
            work.wait(hold, [&] { return closing || !queue.empty(); });
            if (queue.empty()) return;
            Chunk *c = queue.front();
            queue.pop_front();
            hold.unlock();
            try {
                ComputeChunk(*c, setup, *worker);
            } catch (...) {
                hold.lock();
                if (!failure) failure = std::current_exception();
                hold.unlock();
            }
            hold.lock();
            c->done = true;
            finished.notify_all();
        }
    };
    std::unique_ptr<PointWorker> inlineWorker;
    struct Joiner {
        std::mutex &lock;
        std::condition_variable &work;
        bool &closing;
        std::vector<std::thread> &threads;
        ~Joiner() {
            {
                std::lock_guard<std::mutex> hold(lock);
                closing = true;
            }
            work.notify_all();
            for (std::thread &t : threads) t.join();
        }
    } joiner{lock, work, closing, threads};

    // Each output line ends as its input line did (CR LF or LF); the
    // comment takes the first line's end.
    bool commentPrinted = comment.empty();
    auto emit = [&](Chunk &c) {
        if (!commentPrinted) {
            size_t next;
            const char *end = "\n";
            if (!c.text.empty()) NextLine(c.text, 0, next, end);
            std::printf("# %s%s", comment.c_str(), end);
            commentPrinted = true;
        }
        std::fwrite(c.err.data(), 1, c.err.size(), stderr);
        std::fwrite(c.out.data(), 1, c.out.size(), stdout);
        count.points += c.count.points;
        count.failed += c.count.failed;
    };

    std::string carry;
    long lineNo = 1;
    bool pointSeen = false, more = true, ok = true;
    LineParts parts;
    while (more && ok && !std::ferror(stdout)) {
        auto c = std::make_unique<Chunk>();
        more = ReadChunk(in, carry, *c);
        if (c->text.empty()) break;
        c->firstLine = lineNo;
        lineNo += static_cast<long>(std::count(c->text.begin(), c->text.end(), '\n')) + (c->text.back() != '\n');
        // The header is the first line with fields and no number, when no
        // point came before it.
        c->pointBefore = pointSeen;
        size_t next;
        const char *end;
        for (size_t at = 0; !pointSeen && at < c->text.size(); at = next) {
            const LineKind kind = Classify(NextLine(c->text, at, next, end), layout, parts);
            if (kind == LineKind::Point || kind == LineKind::Wordy) {
                pointSeen = true;
                c->firstPoint = at;
            }
        }
        // One thread computes an input of one chunk, and every input with jobs 1.
        if (jobs <= 1 || (!more && threads.empty())) {
            if (!inlineWorker && !(inlineWorker = make())) return false;
            ComputeChunk(*c, setup, *inlineWorker);
            emit(*c);
            continue;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            queue.push_back(c.get());
            // Another thread when every one has a chunk to compute.
            const size_t busy = 1 + static_cast<size_t>(std::count_if(
                                        pending.begin(), pending.end(), [](const auto &p) { return !p->done; }));
            if (static_cast<int>(threads.size()) < jobs && busy > threads.size()) {
                if (std::unique_ptr<PointWorker> w = make()) {
                    threads.emplace_back(serve, std::move(w));
                } else if (threads.empty()) {
                    queue.clear();
                    return false;
                } else {
                    jobs = static_cast<int>(threads.size());
                }
            }
        }
        work.notify_one();
        pending.push_back(std::move(c));
        // Written in order as they are done; a few chunks a thread ahead at most.
        std::unique_lock<std::mutex> hold(lock);
        while (!pending.empty() &&
               (pending.front()->done || pending.size() > static_cast<size_t>(2 * threads.size() + 1))) {
            finished.wait(hold, [&] { return pending.front()->done; });
            hold.unlock();
            emit(*pending.front());
            pending.pop_front();
            hold.lock();
            if (failure) std::rethrow_exception(failure);
        }
    }
    {
        std::unique_lock<std::mutex> hold(lock);
        while (!pending.empty()) {
            finished.wait(hold, [&] { return pending.front()->done; });
            hold.unlock();
            if (!std::ferror(stdout)) emit(*pending.front()); // FinishOutput reports a write error
            pending.pop_front();
            hold.lock();
        }
        if (failure) std::rethrow_exception(failure);
    }
    if (!commentPrinted) std::printf("# %s\n", comment.c_str());
    if (std::ferror(in)) ok = !Fail("cannot read %s: %s", file == "-" ? "the standard input" : file.c_str(),
                                    std::strerror(errno));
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
              size_t failedFields, const WorkerFactory &make, int jobs, const std::string &comment) {
    if (source.single) {
        std::unique_ptr<PointWorker> worker = make();
        if (!worker) return 1;
        std::string line, why;
        OutFields out(line, ' ', false);
        if (!worker->Point(source.point, out, why)) return Fail("%s", why.c_str());
        std::printf("%s\n", line.c_str());
        return 0;
    }
    FilterCount count;
    if (!RunPointFilter(source.file, layout, columns, failedFields, make, jobs, count, comment)) return 1;
    return FilterStatus(count);
}
