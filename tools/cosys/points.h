// Points for the commands that work as filters: from the command line, or
// one point a line from a file or standard input.
//
// Input lines: the fields separated by blanks or tabs, or by commas (a line
// with a comma is split at commas only, blanks around them allowed). One rule
// for every filter: a first field that is not a number is the point's id,
// else the line holds coordinates only; with --id the first field is the id
// whatever it holds ("1 60 9" is point 1 at 60, 9). '#' comments and blank
// lines are copied to the output; the first line that is no point, when it
// comes before any point, is a header (CSV) and gives way to the output's
// column names. Numbers are read with a decimal point whatever the locale.
//
// Output: one line per input line in the same order (whatever the number of
// threads), ending as the input line does (CR LF or LF), the id first, the
// fields joined by the line's separator (a comma, a tab, or one blank). A
// point that fails prints '*' for each field and is counted; the reason goes
// to standard error with the line number; a line that is no point keeps
// its first field when that is no number ("p1 * *").
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct InputPoint {
    std::string id; // empty when the line has none
    double v[3] = {0, 0, 0};
    int decimals[3] = {0, 0, 0}; // decimals written in each input field
    size_t count = 0;            // values given
};

struct PointLayout {
    size_t minValues, maxValues; // coordinates a point has
    const char *expected = "";   // the line's fields for messages ("[id] x y [h]")
};

// --id of the filter commands: the first field of every point line is its id.
void AddIdOption(CLI::App &cmd);

// --jobs of the filter commands: how many threads compute the points of a
// file (default: the machine's cores).
void AddJobsOption(CLI::App &cmd, int &jobs);
int DefaultJobs();

// The output fields of one point, appended to its line with the line's
// separator (before the first one too when the line has an id).
class OutFields {
public:
    OutFields(std::string &line, char sep, bool afterId) : line_(line), sep_(sep), empty_(!afterId) {}
    void Add(std::string_view text);
    // A number with a fixed count of decimals, as Fixed formats it.
    void AddFixed(double value, int decimals);

private:
    std::string &line_;
    char sep_;
    bool empty_;
};

// Computes the output fields of points with records of its own; Point is
// false (after setting why) when the point fails, and the fields it added
// are then replaced by '*'.
class PointWorker {
public:
    virtual ~PointWorker() = default;
    virtual bool Point(const InputPoint &p, OutFields &out, std::string &why) = 0;
};

template <class F> std::unique_ptr<PointWorker> MakeWorker(F fn) {
    struct Worker final : PointWorker {
        explicit Worker(F f) : fn(std::move(f)) {}
        bool Point(const InputPoint &p, OutFields &out, std::string &why) override { return fn(p, out, why); }
        F fn;
    };
    return std::make_unique<Worker>(std::move(fn));
}

// Makes the worker of one thread, on the calling thread, when the run needs
// another one; null (after saying why) when it cannot. Each worker opens the
// records it computes with, so that threads never share one.
using WorkerFactory = std::function<std::unique_ptr<PointWorker>()>;

// One worker on the records the command already holds, for runs on one
// thread (jobs 1).
template <class F> WorkerFactory OneWorker(F &fn) {
    return [&fn] {
        return MakeWorker([&fn](const InputPoint &p, OutFields &out, std::string &why) { return fn(p, out, why); });
    };
}

struct FilterCount {
    long points = 0; // point lines and lines that should have been one
    long failed = 0;
};

// Runs a filter over a file ("-": standard input) with up to jobs threads:
// the input is read in chunks of lines, each computed by one thread, and
// written in input order, the same as one thread writes it. columns names
// the output fields (for a CSV header) and failedFields is how many '*' a
// failed point prints (0: as many as the point has values). False when the
// input cannot be read or no worker can be made (after saying why).
// comment, when not empty, is printed first as a '#' line (units, datum).
bool RunPointFilter(const std::string &file, const PointLayout &layout, const std::vector<std::string> &columns,
                    size_t failedFields, const WorkerFactory &make, int jobs, FilterCount &count,
                    const std::string &comment = "");

// The arguments after a command's fixed ones: the coordinates of one point
// (single is true and point holds them), or nothing or one file name (the
// input of a filter). A lone number that names no file, a non-number among
// coordinates and a wrong count are usage errors (thrown).
struct PointSource {
    bool single = false;
    InputPoint point;
    std::string file = "-";
};
PointSource ResolvePoints(const std::vector<std::string> &args, const PointLayout &layout, const char *what);

// Formats a number with a fixed count of decimals ("-0.000" becomes "0.000").
std::string Fixed(double value, int decimals);

// Angles of an output in a unit of the user's choice.
enum class AngleUnit { Degrees, Gon, Dms };
// An angle in degrees in that unit; a DMS text carries the hemisphere
// letter (pos for positive, neg for negative; none when both are 0).
std::string FormatAngle(double degrees, AngleUnit unit, int decimals, char pos = 0, char neg = 0);

// Text safe to print: control and non-ASCII bytes as \xNN, cut after 80 characters.
std::string Printable(std::string_view text);

// Why a point without a height fails a height transformation.
extern const char *const kNoHeight;

// Exit status of a filter run: 1 when a point failed.
int FilterStatus(const FilterCount &count);

// The counts of a run on standard error.
void PrintCounts(const FilterCount &count);

// The one point of the command line (its fields joined by blanks, or the
// reason it failed on standard error) or the filter over the source's file;
// the exit status.
int RunPoints(const PointSource &source, const PointLayout &layout, const std::vector<std::string> &columns,
              size_t failedFields, const WorkerFactory &make, int jobs, const std::string &comment = "");
