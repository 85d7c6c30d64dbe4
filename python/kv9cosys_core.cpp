// kv9cosys._core: the library for Python, a host of the public header like
// cosys. Array loops run without the GIL and under one lock of the module's
// own, since the library is called from one thread at a time (see the
// header's opening); texts cross the edge as UTF-8 (Python str) on this side
// and Windows-1252 on the library's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <thread>
#include <utility>
#include <vector>

#include "kv9cosys.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Exposes catalogue lookups, projections, sheet names, transformations, parameter estimates and
// PROJ operations to Python as classes over library records. A CatalogueCore holds two folder
// paths and hands a copy of them to the objects it opens, which name them again through Session.
// Array calls follow one path: Broadcast shapes the arguments, ForEachPoint or the slices of
// ProjTransformer fill outputs through raw pointers, and Result packs them with the count of
// failed points. In numeric outputs a failed point is NaN rather than an exception. Failures of a
// whole call are thrown as LibraryError, which the translator registered at module load turns into
// the Python error.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Degrees in one radian, 180/pi. Records keep angles in radians while Python sees degrees: a
// latitude of 0.9599311 rad leaves as 55.0.
constexpr double kDegPerRad = 57.29577951308232;

// A failure of the library or of the module, raised as kv9cosys.Error.
struct LibraryError {
    std::string text; // UTF-8
    int code;
};

// ---------------------------------------------------------------------------
// Text at the edge
// ---------------------------------------------------------------------------

std::string ToUtf8(const char *cp1252) {
    // A null text becomes an empty string, so fields and error texts can be passed in without a
    // check of their own.
    if (!cp1252) return std::string();
    // The first call only measures. The buffer then gets one byte more than the measured length
    // for the terminator, and the resize below drops that byte again; a zero or negative length
    // gives an empty string.
    const int n = Kv9Cp1252ToUtf8(cp1252, nullptr, 0);
    std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    Kv9Cp1252ToUtf8(cp1252, out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n > 0 ? n : 0));
    return out;
}

// The user's text in the catalogue's code page; a character it lacks is an
// argument error naming it.
std::string ToCatalogue(const std::string &utf8) {
    const int n = Kv9Utf8ToCp1252(utf8.c_str(), nullptr, 0);
    // A negative length means the text cannot be converted. An empty text gives 0 and passes
    // through as an empty string.
    if (n < 0) {
        const std::string why = Kv9LastErrorText(); // the conversion below clears it
        throw LibraryError{ToUtf8(why.c_str()), KV9_ERR_ARGUMENT};
    }
    std::string out(static_cast<size_t>(n) + 1, '\0');
    Kv9Utf8ToCp1252(utf8.c_str(), out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The calling thread's error state, taken right after the call that failed:
// every later call of the library (a text conversion too) clears it.
struct Failure {
    int code;
    std::string text; // Windows-1252
};

// Copies code and text by value, so the pair survives the ToUtf8 calls that build the message.
// Callers therefore capture first and compose the wording afterwards.
Failure Capture() {
    const int code = Kv9LastErrorCode();
    return {code, Kv9LastErrorText()};
}

// The error to raise: what failed, with the library's reason; fallbackCode
// when the call left no error of its own (a 0 that is no error of the
// library's, such as a missing entry some readers do not report).
LibraryError Raise(const Failure &f, const std::string &what, int fallbackCode = KV9_ERR_NOT_FOUND) {
    // With no library error recorded the message is `what` alone under the fallback code.
    // Otherwise a `what` of "no estimate" and a reason of "too few points" would give "no
    // estimate: too few points" under the library's own code.
    if (f.code == KV9_OK) return {what, fallbackCode};
    const std::string why = ToUtf8(f.text.c_str());
    return {why.empty() ? what : what + ": " + why, f.code};
}

// ---------------------------------------------------------------------------
// The library lock and the folders in use
// ---------------------------------------------------------------------------

struct Folders {
    std::string sys, data; // Windows-1252, absolute
    // Member by member comparison of both paths as text. Two spellings of one folder count as
    // different, which costs Session no more than naming the folders again.
    bool operator==(const Folders &) const = default;
};

// Guards the library's shared state, gNamed included. It is not recursive: code that holds a
// Session must let it go before it calls anything that opens another, such as ForEachPoint or the
// constructor of SystemCore.
std::mutex gLibrary;
Folders gNamed; // the folders last named to the library, under gLibrary

// Holds the library for one call of the module and names the catalogue's
// folders to it when another catalogue named its own since. Never wait for
// the GIL while holding it: array loops take it with the GIL released.
class Session {
public:
    explicit Session(const Folders &folders) : lock_(gLibrary) {
        // gNamed starts empty, so the first session with real folders names them. This shortcut
        // holds as long as folders are named to the library from here and nowhere else.
        if (folders == gNamed) return;
        // The coordinate systems and the transformations keep their folders separately, so both
        // calls must go together. With just one of them, transformations could be read from the
        // previous catalogue.
        CoSysSetPaths(folders.sys.c_str(), folders.data.c_str());
        vTransSetPaths(folders.sys.c_str(), folders.data.c_str());
        gNamed = folders;
    }

private:
    // Held for the life of the Session object, so the enclosing braces decide how long the library
    // is locked.
    std::unique_lock<std::mutex> lock_;
};

// A message box of the library (a failed point of a batch, a refused
// operation) would wait for a person or print a line per point; the module
// raises kv9cosys.Error with the library's text instead, so a box takes its
// default answer silently.
int QuietMessageBox(void *, const char *, const char *, int, int buttons) {
    // The default button is a flag beside the button set. KV9_BUTTONS_YESNO with
    // KV9_BUTTONS_DEFAULT2 answers No, and without the flag Yes.
    const bool second = (buttons & KV9_BUTTONS_DEFAULT2) != 0;
    // The low byte selects the button set; the mask removes flags such as the default button,
    // which would otherwise keep the cases from matching.
    switch (buttons & 0xff) {
    case KV9_BUTTONS_OKCANCEL: return second ? KV9_ANSWER_CANCEL : KV9_ANSWER_OK;
    case KV9_BUTTONS_YESNO:
    case KV9_BUTTONS_YESNOCANCEL: return second ? KV9_ANSWER_NO : KV9_ANSWER_YES;
    default: return KV9_ANSWER_OK;
    }
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The arguments broadcast against each other as contiguous float64 arrays;
// scalar when every argument was a scalar (0-d).
struct Points {
    // Owns the converted arrays. Pointers from at() stay valid while this object lives, so callers
    // keep it in scope through the whole loop.
    std::vector<Array> in;
    std::vector<py::ssize_t> shape;
    size_t size = 0;
    // Decides whether Result returns plain floats. It reflects the arguments as given: one scalar
    // beside an array of three points is not scalar input.
    bool scalar = true;
    const double *at(size_t k) const { return in[k].data(); }
};

// Python objects the calls use again and again, looked up once (and never
// released: they live as long as the interpreter).
py::object &Cached(const char *module, const char *name) {
    // Keyed by the dotted name, such as "numpy.empty". The map has no lock of its own, so calls
    // need the GIL, which importing a module needs anyway.
    static std::map<std::string, py::object *> cache;
    py::object *&slot = cache[std::string(module) + "." + name];
    // A heap object without a delete keeps static destruction from dropping a Python reference
    // after the interpreter has gone.
    if (!slot) slot = new py::object(py::module_::import(module).attr(name));
    return *slot;
}

// Expects at least one argument, since the shape comes from the first array. After it returns, the
// arrays share one shape and index k means the same point in each of them.
Points Broadcast(const std::vector<py::object> &args) {
    Points p;
    bool same = true;
    for (const py::object &a : args) {
        // Converts lists, integers and strided views to contiguous float64. An argument that
        // already has this form is used without a copy, so the loops must treat the inputs as read
        // only.
        Array converted = Array::ensure(a);
        if (!converted) throw py::error_already_set();
        if (converted.ndim() != 0) p.scalar = false;
        // Comparing with the first array is enough to prove all shapes equal. Scalars agree too:
        // they have no dimensions, and the comparison of two empty shapes succeeds.
        if (!p.in.empty() && (converted.ndim() != p.in[0].ndim() ||
                              !std::equal(converted.shape(), converted.shape() + converted.ndim(), p.in[0].shape())))
            same = false;
        p.in.push_back(std::move(converted));
    }
    if (!same) {
        // numpy does the broadcasting and raises for shapes that do not fit. Shapes (3,1) and (4,)
        // both become (3,4), so 12 points follow.
        py::tuple broadcast = Cached("numpy", "broadcast_arrays")(*py::cast(p.in));
        // Broadcast arrays can be views that repeat elements through zero strides. Converting
        // again gives contiguous data, which plain indexing by k depends on.
        for (size_t k = 0; k < p.in.size(); ++k) p.in[k] = Array::ensure(broadcast[k]);
    }
    const py::array &first = p.in.front();
    p.shape.assign(first.shape(), first.shape() + first.ndim());
    // A 0-d array has size 1, so scalar input runs through the same loop as a single point.
    p.size = static_cast<size_t>(first.size());
    return p;
}

// The new array is not initialised, so a loop must write each element, for failed points as well.
Array Output(const Points &p) { return Array(p.shape); }

// kv9cosys.Result (a tuple of named outputs with the failed count) or, for one
// output, kv9cosys.Values (an array with .failed); floats for scalar input.
py::object Result(const Points &p, const std::vector<const char *> &names, std::vector<py::array> outputs,
                  long failed) {
    // A single output has its own return type, while two or more go into a named tuple. The scalar
    // branches read element 0 directly and drop the failed count, leaving NaN as the sign of
    // failure.
    if (outputs.size() == 1)
        return p.scalar ? py::object(py::float_(*static_cast<const double *>(outputs[0].data())))
                        : Cached("kv9cosys._results", "values")(outputs[0], failed);
    py::tuple values(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i)
        values[i] = p.scalar ? py::object(py::float_(*static_cast<const double *>(outputs[i].data())))
                             : py::object(outputs[i]);
    return Cached("kv9cosys._results", "Result")(py::cast(names), values, failed);
}

// Runs body(k) for every point without the GIL, under the library lock;
// body returns false for a failed point. The count of failed points.
template <class Body> long ForEachPoint(const Folders &folders, size_t n, Body body) {
    long failed = 0;
    // The GIL goes first and the lock is taken second. Destruction runs in reverse, so the lock is
    // free before this thread waits for the GIL; swapping the two lines could deadlock with a
    // thread that holds the GIL and wants the lock.
    py::gil_scoped_release unlocked;
    Session session(folders);
    // The body runs without the GIL, so it may touch raw pointers, C++ values and library records,
    // but no Python object.
    for (size_t k = 0; k < n; ++k)
        if (!body(k)) ++failed;
    return failed;
}

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// A horizontal system read from the catalogue; released by close() or when
// the last reference goes.
class SystemCore {
public:
    // The session is opened on the member, because the parameter has been moved from by then.
    SystemCore(Folders folders, const std::string &id) : folders_(std::move(folders)) {
        Session s(folders_);
        cs_ = CoSysCreate();
        if (!cs_) throw LibraryError{"out of memory", KV9_ERR_INTERNAL};
        vCoSysSetID(cs_, id.c_str());
        if (!CoSysRead(cs_)) {
            // The error is captured before the message is built, since the ToUtf8 call inside it
            // would clear the library's error state.
            const Failure f = Capture();
            LibraryError e = Raise(f, "no horizontal system '" + ToUtf8(id.c_str()) + "'");
            // A constructor that throws gets no destructor call, so the record has to be closed by
            // hand here.
            CoSysClose(cs_);
            cs_ = nullptr;
            throw e;
        }
    }
    // Takes the library lock through close(), so dropping the last Python reference may wait for a
    // running array loop.
    ~SystemCore() { close(); }
    SystemCore(const SystemCore &) = delete;
    SystemCore &operator=(const SystemCore &) = delete;

    // Can be called repeatedly: the first call closes the record, later ones, and the destructor
    // after them, find null and return before taking the lock.
    void close() {
        if (!cs_) return;
        Session s(folders_);
        CoSysClose(cs_);
        cs_ = nullptr;
    }
    bool closed() const { return cs_ == nullptr; }
    // Gate for the methods that use the record. They call it before any Session or loop, so a
    // closed system raises at once.
    ZEL_COSYS *get() const {
        if (!cs_) throw LibraryError{"the system is closed", KV9_ERR_ARGUMENT};
        return cs_;
    }
    const Folders &folders() const { return folders_; }

    py::dict fields() const {
        ZEL_COSYS *cs = get();
        Session s(folders_);
        py::dict f;
        // ToUtf8 copies the text, so the dictionary stays usable after the system is closed.
        f["id"] = ToUtf8(cs->Id);
        f["name"] = ToUtf8(cs->Name);
        f["sheet_system"] = ToUtf8(cs->SheetSystem);
        f["zone"] = cs->Zone;
        f["datum_id"] = ToUtf8(cs->Datum.Id);
        f["datum_name"] = ToUtf8(cs->Datum.Name);
        f["datum_epsg"] = cs->Datum.EPSG;
        f["a_major"] = cs->Datum.AMajor;
        f["a_compr"] = cs->Datum.ACompr;
        f["projection_id"] = ToUtf8(cs->Projection.Id);
        f["projection_type"] = cs->Projection.Type;
        f["projection_name"] = ToUtf8(cs->Projection.Name);
        // The reference longitude and latitude are stored in radians and reported in degrees, like
        // the angles of to_geo and convergence.
        f["ref_longitude"] = cs->RefLongitude * kDegPerRad;
        f["ref_latitude"] = cs->RefLatitude * kDegPerRad;
        f["shift_e"] = cs->ShiftE;
        f["shift_n"] = cs->ShiftN;
        f["scale"] = cs->Scale;
        f["refraction_coeff"] = static_cast<double>(cs->RefractionCoeff);
        // Without a valid mean height the field is None, so a caller can tell it from a true
        // height of 0.
        f["mean_z"] = cs->MeanZValid ? py::cast(cs->MeanZ) : py::none();
        f["standard"] = cs->Standard != 0;
        f["default_geoide_h"] = cs->DefaultGeoideH;
        f["user_coord_system"] = ToUtf8(cs->UserCoordSystem);
        f["epsg"] = iCoSysGetEPSG(cs);
        f["national_id"] = ToUtf8(sCoSysGetNationalId(cs));
        return f;
    }

    // Grid to latitude and longitude in degrees on the system's own datum.
    py::object to_geo(py::object e, py::object n) const {
        ZEL_COSYS *cs = get();
        // Checked once for the whole call. An unsupported projection is an error about the system,
        // not a failure of single points, so it raises before any array is converted.
        const int type = cs->Projection.Type;
        if (type != KV9_PROJECTION_TRANSVERSE_MERCATOR && type != KV9_PROJECTION_LAMBERT_CONIC &&
            type != KV9_PROJECTION_STEREOGRAPHIC && type != KV9_PROJECTION_KROVAK && type != KV9_PROJECTION_EOV)
            throw LibraryError{"'" + ToUtf8(cs->Id) + "' has projection type " + std::to_string(type) +
                                   ", which has no inverse",
                               KV9_ERR_ARGUMENT};
        Points p = Broadcast({e, n});
        Array lat = Output(p), lon = Output(p);
        // Raw pointers are fetched while the GIL is held; the loop then writes through them
        // without calling Python.
        double *la = lat.mutable_data(), *lo = lon.mutable_data();
        const double *x = p.at(0), *y = p.at(1);
        const long failed = ForEachPoint(folders_, p.size, [&](size_t k) {
            const ZEL_XY xy{x[k], y[k]};
            // The inverse returns no status, so success is read from its results. Starting from
            // NaN makes a point that was skipped or left unwritten count as failed.
            double phi = kNaN, lambda = kNaN;
            if (Finite(xy.x, xy.y)) vCoSysCalcLatitudeLongitude(cs, &xy, &phi, &lambda);
            // A latitude beyond the pole marks a result that is finite but meaningless: 1.6 rad
            // exceeds pi/2 (about 1.5708), so the point becomes NaN instead of 91.7 degrees.
            const bool ok = Finite(phi, lambda) && std::fabs(phi) <= M_PI / 2;
            la[k] = ok ? phi * kDegPerRad : kNaN;
            lo[k] = ok ? lambda * kDegPerRad : kNaN;
            return ok;
        });
        return Result(p, {"lat", "lon"}, {lat, lon}, failed);
    }

    // EUREF89 latitude and longitude (degrees) and, when given, ellipsoidal
    // height to the grid (and the height on the system's ellipsoid).
    py::object from_geo(py::object lat, py::object lon, py::object h) const {
        ZEL_COSYS *cs = get();
        // The forward direction is limited to transverse Mercator, a narrower set than the five
        // types to_geo accepts, so a system may convert to geographic coordinates but not back.
        if (cs->Projection.Type != KV9_PROJECTION_TRANSVERSE_MERCATOR)
            throw LibraryError{"'" + ToUtf8(cs->Id) + "' has projection type " + std::to_string(cs->Projection.Type) +
                                   ", which has no forward projection",
                               KV9_ERR_ARGUMENT};
        // Decides both the library call used for a point and the number of outputs. Heights take
        // part in broadcasting, so one height can serve a whole array of positions.
        const bool withHeight = !h.is_none();
        Points p = withHeight ? Broadcast({lat, lon, h}) : Broadcast({lat, lon});
        Array e = Output(p), n = Output(p), z = Output(p);
        double *eo = e.mutable_data(), *no = n.mutable_data(), *zo = z.mutable_data();
        const double *phi = p.at(0), *lambda = p.at(1), *height = withHeight ? p.at(2) : nullptr;
        const long failed = ForEachPoint(folders_, p.size, [&](size_t k) {
            ZEL_XYZ g{kNaN, kNaN, kNaN};
            // Limits are in degrees and inclusive. NaN or infinite input is sorted out here and
            // never reaches the library.
            bool ok = Finite(phi[k], lambda[k]) && std::fabs(phi[k]) <= 90 && std::fabs(lambda[k]) <= 180;
            if (ok && height) {
                ok = std::isfinite(height[k]) &&
                     boCoSysFromDecimalLatitudeLongitude3d(cs, phi[k], lambda[k], height[k], &g);
            } else if (ok) {
                ZEL_XY flat{};
                ok = boCoSysFromDecimalLatitudeLongitude(cs, phi[k], lambda[k], &flat);
                // Without heights z is set to 0, so that the finite test below does not reject the
                // point; the z array is filled but not returned.
                g = ZEL_XYZ{flat.x, flat.y, 0};
            }
            // A successful return is not enough: a result with a coordinate that is not finite
            // also counts as failed, and all outputs of the point become NaN together.
            ok = ok && Finite(g.x, g.y) && std::isfinite(g.z);
            eo[k] = ok ? g.x : kNaN;
            no[k] = ok ? g.y : kNaN;
            zo[k] = ok ? g.z : kNaN;
            return ok;
        });
        if (withHeight) return Result(p, {"e", "n", "h"}, {e, n, z}, failed);
        return Result(p, {"e", "n"}, {e, n}, failed);
    }

    // Meridian convergence in degrees, positive east of the central meridian.
    py::object convergence(py::object e, py::object n) const {
        ZEL_COSYS *cs = get();
        Points p = Broadcast({e, n});
        Array gamma = Output(p);
        double *g = gamma.mutable_data();
        const double *x = p.at(0), *y = p.at(1);
        const long failed = ForEachPoint(folders_, p.size, [&](size_t k) {
            const ZEL_XY xy{x[k], y[k]};
            // The library gives radians, and a non-finite value stands for failure: 0.01 rad comes
            // out as about 0.573 degrees, NaN stays NaN and is counted.
            const double v = Finite(xy.x, xy.y) ? dCoSysMeridianConvergence(cs, &xy) : kNaN;
            g[k] = std::isfinite(v) ? v * kDegPerRad : kNaN;
            return std::isfinite(v);
        });
        return Result(p, {"convergence"}, {gamma}, failed);
    }

    // Sheet names at a map scale (a ratio); None for a point no sheet holds.
    py::object sheet_name(double scale, py::object e, py::object n) const {
        ZEL_COSYS *cs = get();
        Points p = Broadcast({e, n});
        // Names are collected as C++ strings because Python objects cannot be made while the GIL
        // is released; they are converted after the loop.
        std::vector<std::string> names(p.size);
        // Keeps a failed point apart from a sheet whose name is empty: the flag, not the text,
        // decides whether None is returned.
        std::vector<char> found(p.size, 0);
        const double *x = p.at(0), *y = p.at(1);
        const long failed = ForEachPoint(folders_, p.size, [&](size_t k) {
            char name[64] = "";
            if (!Finite(x[k], y[k]) || !boCoSysGetSheetName(cs, scale, x[k], y[k], name, sizeof name)) return false;
            names[k] = name;
            found[k] = 1;
            return true;
        });
        py::array out = Cached("numpy", "empty")(py::cast(p.shape), "dtype"_a = "object");
        // A reshaped view of the fresh contiguous array, so assigning to the flat index fills
        // `out` itself whatever its number of dimensions.
        py::object flat = out.attr("reshape")(-1);
        for (size_t k = 0; k < p.size; ++k)
            flat[py::int_(k)] = found[k] ? py::object(py::str(ToUtf8(names[k].c_str()))) : py::object(py::none());
        // Scalar input returns the str or None itself rather than a 0-d object array, and without
        // a failed count.
        if (p.scalar) return out.attr("item")();
        return Cached("kv9cosys._results", "values")(out, failed);
    }

    // Extents (min_e, min_n, max_e, max_n) of sheets by name; NaN for a name
    // that is no sheet of the system.
    py::object sheet_limits(py::object names) const {
        ZEL_COSYS *cs = get();
        // The object type keeps each name as the Python object given. A single string becomes a
        // 0-d array, which makes the result scalar.
        py::array given = Cached("numpy", "asarray")(names, "dtype"_a = "object");
        std::vector<std::string> texts;
        // Conversion needs the GIL, so it is finished before the loop. A name with a character
        // outside the code page raises for the whole call, while a name that is merely unknown
        // fails alone.
        for (py::handle item : given.attr("reshape")(-1)) texts.push_back(ToCatalogue(py::str(item)));
        // Filled by hand because names are not numbers for Broadcast. The list of inputs stays
        // empty, so at() must not be used on this object.
        Points p;
        p.scalar = given.ndim() == 0;
        p.shape.assign(given.shape(), given.shape() + given.ndim());
        p.size = texts.size();
        std::vector<Array> out;
        for (int i = 0; i < 4; ++i) out.push_back(Output(p));
        double *box[4] = {out[0].mutable_data(), out[1].mutable_data(), out[2].mutable_data(), out[3].mutable_data()};
        const long failed = ForEachPoint(folders_, p.size, [&](size_t k) {
            ZEL_BOX b{};
            const bool ok = boCoSysGetSheetLimits(cs, texts[k].c_str(), &b);
            const double v[4] = {b.MinX, b.MinY, b.MaxX, b.MaxY};
            // X is easting and Y is northing, in the order of the output names. The four values
            // succeed or turn to NaN together.
            for (int i = 0; i < 4; ++i) box[i][k] = ok ? v[i] : kNaN;
            return ok;
        });
        return Result(p, {"min_e", "min_n", "max_e", "max_n"}, {out[0], out[1], out[2], out[3]}, failed);
    }

private:
    Folders folders_;
    ZEL_COSYS *cs_ = nullptr;
};

// Copies the fields out, so the record may be closed once this returns. The caller keeps the
// library locked meanwhile.
py::dict VerticalFields(const ZEL_COSYS_VER *v) {
    py::dict f;
    f["id"] = ToUtf8(v->Id);
    f["name"] = ToUtf8(v->Name);
    f["epsg"] = v->EPSG;
    f["national_id"] = ToUtf8(v->NationalId);
    f["ver_datum"] = ToUtf8(v->VerDatum);
    f["geoide_h_calc_method"] = v->GeoideHCalcMethod;
    f["geoide_id"] = ToUtf8(v->Geoide.Id);
    f["geoide_from_ref_sys"] = v->GeoideFromRefSys != 0;
    f["standard"] = v->Standard != 0;
    return f;
}

// Lets a unique_ptr close the record on every way out, a thrown error included.
struct VerCloser {
    void operator()(ZEL_COSYS_VER *v) const { CoSysVerClose(v); }
};
using VerRecord = std::unique_ptr<ZEL_COSYS_VER, VerCloser>;

// Opens no session of its own: the caller must hold one here and again when the returned record is
// closed.
VerRecord ReadVertical(const std::string &id) {
    VerRecord v(CoSysVerCreate());
    vCoSysVerSetID(v.get(), id.c_str());
    if (!CoSysVerRead(v.get())) {
        // Captured before the message is composed, because converting the Id would wipe the reason
        // for the failed read.
        const Failure f = Capture();
        throw Raise(f, "no vertical system '" + ToUtf8(id.c_str()) + "'");
    }
    return v;
}

// ---------------------------------------------------------------------------
// Transformations
// ---------------------------------------------------------------------------

struct TransCloser {
    void operator()(ZEL_TRANS *t) const { vTransClose(t); }
};
using TransRecord = std::unique_ptr<ZEL_TRANS, TransCloser>;

// "Total number of points successfully transformed: %d\nTotal number of
// points failed: %d", as the header fixes it, as (transformed, failed).
std::pair<long, long> ParseStatistics(const char *text) {
    // The counts start at zero, so a null or unexpected text gives (0, 0). A text reporting 98
    // transformed and 2 failed gives (98, 2).
    long ok = 0, bad = 0;
    if (text) std::sscanf(text, "Total number of points successfully transformed: %ld\nTotal number of points failed: %ld", &ok, &bad);
    return {ok, bad};
}

// One output per coordinate, NaN where the transformation failed.
py::object TransformPoints(const Folders &folders, ZEL_TRANS *t, py::object x, py::object y, py::object h,
                           bool inverse) {
    const bool withHeight = !h.is_none();
    bool height;
    {
        // This session is confined to its braces. ForEachPoint below takes the same lock, and
        // holding it here would block the thread on itself.
        Session s(folders);
        height = boTransIsHeightTransformation(t);
    }
    // A height transformation without heights is refused before any work. Otherwise each point
    // would be computed from the 0 that stands in for a missing height.
    if (height && !withHeight)
        throw LibraryError{"the height transformation '" + ToUtf8(t->Id) + "' needs heights (h)", KV9_ERR_ARGUMENT};
    Points p = withHeight ? Broadcast({x, y, h}) : Broadcast({x, y});
    Array ox = Output(p), oy = Output(p), oh = Output(p);
    double *out[3] = {ox.mutable_data(), oy.mutable_data(), oh.mutable_data()};
    const double *xi = p.at(0), *yi = p.at(1), *hi = withHeight ? p.at(2) : nullptr;
    const long failed = ForEachPoint(folders, p.size, [&](size_t k) {
        // Set under the lock, next to the use it governs. An estimate uses one record for both
        // directions, so the direction left by an earlier call cannot be relied on.
        vTransSetDirection(t, inverse ? 1 : 0);
        double v[3], status;
        // The conditions run from left to right: bad input skips the library call, and the
        // contents of v are examined only after the call has reported success.
        bool ok = Finite(xi[k], yi[k]) && (!hi || std::isfinite(hi[k])) &&
                  boTransTransformCoords(t, "", xi[k], yi[k], hi ? hi[k] : 0, &v[0], &v[1], &v[2], &status) &&
                  Finite(v[0], v[1]) && std::isfinite(v[2]);
        for (int i = 0; i < 3; ++i) out[i][k] = ok ? v[i] : kNaN;
        return ok;
    });
    if (withHeight) return Result(p, {"x", "y", "h"}, {ox, oy, oh}, failed);
    return Result(p, {"x", "y"}, {ox, oy}, failed);
}

// A transformation read once per direction: an external engine sets itself
// up for the direction of its first point (a Gtrans record keeps the TF file
// of that direction), so the inverse gets a record of its own.
class TransformationCore {
public:
    TransformationCore(Folders folders, const std::string &id, bool height, const std::string &horizontal)
        : folders_(std::move(folders)), id_(id), height_(height), horizontal_(horizontal) {
        Session s(folders_);
        // Only the forward record is read here. The other members are already initialised at this
        // point, which Read() needs for the Id, the height flag and the horizontal system.
        t_[0] = Read();
    }

    void close() {
        // The forward record exists for as long as the object is open, so it alone tells open from
        // closed; the inverse one may be empty in an open object.
        if (!t_[0]) return;
        Session s(folders_);
        t_[0].reset();
        t_[1].reset();
    }
    bool closed() const { return !t_[0]; }
    ZEL_TRANS *get() const {
        if (!t_[0]) throw LibraryError{"the transformation is closed", KV9_ERR_ARGUMENT};
        return t_[0].get();
    }

    py::dict fields() const {
        ZEL_TRANS *t = get();
        Session s(folders_);
        py::dict f;
        f["id"] = ToUtf8(t->Id);
        f["from_system"] = ToUtf8(t->FromCoSys);
        f["to_system"] = ToUtf8(t->ToCoSys);
        f["description"] = ToUtf8(t->Description);
        f["calc_date"] = ToUtf8(t->CalcDate);
        f["type"] = Kv9TransGetType(t);
        f["type_name"] = ToUtf8(Kv9TransTypeName(Kv9TransGetType(t)));
        f["reversible"] = Kv9TransIsReversible(t) != 0;
        f["default"] = t->Default != 0;
        f["height"] = boTransIsHeightTransformation(t) != 0;
        return f;
    }

    py::object transform(py::object x, py::object y, py::object h, bool inverse) {
        get();
        // The inverse record is read on first use and kept. If that read throws, the slot stays
        // empty and the next inverse call tries again.
        if (inverse && !t_[1]) {
            Session s(folders_);
            t_[1] = Read();
            // The direction is set before the record sees its first point, since that is when an
            // external engine fixes its setup.
            vTransSetDirection(t_[1].get(), 1);
        }
        // The session above has ended by now, as TransformPoints opens its own.
        return TransformPoints(folders_, t_[inverse ? 1 : 0].get(), std::move(x), std::move(y), std::move(h),
                               inverse);
    }

    // Both directions' points together.
    std::pair<long, long> statistics() const {
        get();
        Session s(folders_);
        std::pair<long, long> sum{0, 0};
        // The inverse slot is skipped while it has not been used. Forward counts of 100 and 0 with
        // inverse counts of 48 and 2 add up to (148, 2).
        for (const TransRecord &t : t_)
            if (t) {
                auto [ok, bad] = ParseStatistics(sTransGetStatistics(t.get()));
                sum.first += ok;
                sum.second += bad;
            }
        return sum;
    }

    std::string documentation() const {
        ZEL_TRANS *t = get();
        Session s(folders_);
        // The text is copied while the session is held; dropping the carriage returns then turns
        // CRLF line ends into the plain newlines usual in Python.
        std::string text = ToUtf8(sTransGetDocumentation(t)), out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }

private:
    // Under a session.
    TransRecord Read() const {
        TransRecord t(pTransCreate());
        vTransSetId(t.get(), id_.c_str());
        // Height and plane transformations are read by different calls, so the caller's height
        // flag has to match the kind of the entry.
        if (!(height_ ? boTransReadHeight(t.get()) : boTransRead(t.get()))) {
            // Must come before the existence check below, which is a library call of its own and
            // would clear the error being reported.
            const Failure f = Capture();
            std::string hint;
            // An Id missing among the plane transformations but known as a height one gets a hint
            // about the arguments to pass, instead of a bare "not found".
            if (f.code == KV9_ERR_NOT_FOUND && !height_ && Kv9TransExistsHeightId(id_.c_str()))
                hint = " (a height transformation: pass height=True and horizontal=)";
            throw Raise(f, "cannot read the transformation '" + ToUtf8(id_.c_str()) + "'" + hint);
        }
        // Tested after the read, so a wrong Id is reported ahead of a missing horizontal system.
        if (height_ && horizontal_.empty())
            throw LibraryError{"the height transformation '" + ToUtf8(id_.c_str()) +
                                   "' needs the horizontal system of the points (horizontal=)",
                               KV9_ERR_ARGUMENT};
        if (!horizontal_.empty()) vTransSetCoSysHorIdForHeightTrans(t.get(), horizontal_.c_str());
        return t;
    }

    Folders folders_;
    std::string id_;
    bool height_;
    std::string horizontal_;
    // Index 0 is forward and index 1 inverse, the same numbers transform() picks with. Index 1
    // stays empty until an inverse is asked for.
    TransRecord t_[2];
};

// An estimate of Helmert or affine parameters, held until saved or closed.
class EstimateCore {
public:
    EstimateCore(Folders folders, int type, const std::string &fromFile, const std::string &toFile,
                 const std::string &report)
        : folders_(std::move(folders)) {
        Session s(folders_);
        t_.reset(pTransCreate());
        // The report file is optional: an empty name is handed on as a null pointer. The reason
        // for a failure is captured as the argument of Raise, before any conversion can clear it.
        if (!boTransCalculateTransParams(t_.get(), type, fromFile.c_str(), toFile.c_str(),
                                         report.empty() ? nullptr : report.c_str()))
            throw Raise(Capture(), "no estimate", KV9_ERR_POINT);
    }

    ZEL_TRANS *get() const {
        if (!t_) throw LibraryError{"the estimate is closed", KV9_ERR_ARGUMENT};
        return t_.get();
    }
    void close() {
        if (!t_) return;
        Session s(folders_);
        t_.reset();
    }
    bool closed() const { return !t_; }

    py::dict fields() const {
        ZEL_TRANS *t = get();
        Session s(folders_);
        py::dict f;
        f["from_system"] = ToUtf8(sTransGetFromCoSysId(t));
        f["to_system"] = ToUtf8(sTransGetToCoSysId(t));
        f["calc_date"] = ToUtf8(t->CalcDate);
        f["common_points"] = Kv9TransEstimateCommonPoints(t);
        // The axis is a character code; 0 means none is recorded and is shown as "E".
        f["first_axis"] = std::string(1, static_cast<char>(Kv9TransShownFirstAxis(t) ? Kv9TransShownFirstAxis(t) : 'E'));
        py::dict parameters;
        const char *name;
        double value;
        // The number of parameters depends on the estimate, so the loop asks by index until the
        // library returns 0. Name and value are read only after a successful call.
        for (int i = 0; Kv9TransEstimateParam(t, i, &name, &value); ++i) parameters[py::str(name)] = value;
        f["parameters"] = parameters;
        double meanError = 0;
        f["mean_error"] = Kv9TransEstimateMeanError(t, &meanError) ? py::cast(meanError) : py::none();
        const int count = Kv9TransResidualCount(t);
        py::list ids;
        // The braces make a shape with one entry, a vector of `count` elements, not a shape with
        // `count` dimensions.
        Array x(std::vector<py::ssize_t>{count}), y(std::vector<py::ssize_t>{count});
        Array de(std::vector<py::ssize_t>{count}), dn(std::vector<py::ssize_t>{count});
        for (int i = 0; i < count; ++i) {
            const char *id = "";
            // Element i of the four arrays and entry i of the Id list describe the same common
            // point, so they must be filled in step.
            Kv9TransResidual(t, i, &id, x.mutable_data() + i, y.mutable_data() + i, de.mutable_data() + i,
                             dn.mutable_data() + i);
            ids.append(ToUtf8(id));
        }
        f["residual_ids"] = ids;
        f["residual_x"] = x;
        f["residual_y"] = y;
        f["residual_de"] = de;
        f["residual_dn"] = dn;
        return f;
    }

    // A new entry of the Data trans.ini; never replaces one.
    std::string save(const std::string &id, const std::string &from, const std::string &to) {
        ZEL_TRANS *t = get();
        Session s(folders_);
        // An empty system name keeps the one the estimate already carries; a given name overwrites
        // it in the held record, not just in the saved entry.
        if (!from.empty()) vTransSetFromCoSysId(t, from.c_str());
        if (!to.empty()) vTransSetToCoSysId(t, to.c_str());
        vTransSetId(t, id.c_str());
        std::error_code ec;
        // The Data folder may not exist yet, since the catalogue does not require it. An error
        // here is not raised; the save below reports a folder that could not be made.
        std::filesystem::create_directories(folders_.data, ec);
        if (!Kv9TransSaveNew(t, 0)) {
            const Failure f = Capture();
            throw Raise(f, "could not save '" + ToUtf8(sTransGetId(t)) + "'", KV9_ERR_FILE);
        }
        // Returns the Id as the record holds it, which is what a later lookup should use.
        return ToUtf8(sTransGetId(t));
    }

    py::object transform(py::object x, py::object y, bool inverse) {
        // get() raises for a closed estimate. Heights are passed as None, so the result has just x
        // and y.
        return TransformPoints(folders_, get(), std::move(x), std::move(y), py::none(), inverse);
    }

private:
    Folders folders_;
    TransRecord t_;
};

// ---------------------------------------------------------------------------
// PROJ between two systems
// ---------------------------------------------------------------------------

std::string LastProjError(PJ_CONTEXT *ctx) {
    // Callers need the returned copy: the text belongs to PROJ, and the context is destroyed
    // before the error is thrown.
    const char *text = proj_context_errno_string(ctx, proj_context_errno(ctx));
    return text && *text ? text : "unknown error";
}

// "EPSG:n" as it is; a catalogue Id (horizontal, else vertical) as its EPSG
// code or, without one, its WKT.
std::string ProjDefinition(const Folders *folders, const std::string &sys) {
    // Matches any letter case and needs at least one character after the colon: "epsg:25832"
    // passes as it is, while a bare "EPSG:" is looked up as a catalogue Id.
    if (sys.size() > 5 && strncasecmp(sys.c_str(), "EPSG:", 5) == 0) return sys;
    if (!folders)
        throw LibraryError{"'" + ToUtf8(sys.c_str()) + "' is no EPSG:n: a catalogue Id needs a catalogue",
                           KV9_ERR_ARGUMENT};
    Session s(*folders);
    std::string definition;
    ZEL_COSYS *cs = CoSysCreate();
    vCoSysSetID(cs, sys.c_str());
    // Horizontal systems are tried first, so an Id present in both lists means the horizontal one.
    const bool horizontal = CoSysRead(cs);
    if (horizontal) {
        // An EPSG code is preferred and the WKT is the fallback. A code of 0 or less counts as
        // having none.
        if (int code = iCoSysGetEPSG(cs); code > 0) {
            definition = "EPSG:" + std::to_string(code);
        } else {
            std::vector<char> wkt(65536);
            if (boCoSysGetEsriWKT(cs, wkt.data(), static_cast<int>(wkt.size()))) definition = wkt.data();
        }
    }
    // Closed before the checks below, because they may throw and this raw pointer has no owner to
    // clean up after it.
    CoSysClose(cs);
    if (horizontal) {
        if (definition.empty())
            throw LibraryError{"the system '" + ToUtf8(sys.c_str()) + "' has neither an EPSG code nor a WKT definition",
                               KV9_ERR_NOT_FOUND};
        return definition;
    }
    VerRecord v(CoSysVerCreate());
    vCoSysVerSetID(v.get(), sys.c_str());
    if (!CoSysVerRead(v.get()))
        throw LibraryError{"'" + ToUtf8(sys.c_str()) + "' is neither a system of the catalogue nor EPSG:n",
                           KV9_ERR_NOT_FOUND};
    if (int code = iCoSysVerGetEPSG(v.get()); code > 0) return "EPSG:" + std::to_string(code);
    throw LibraryError{"the vertical system '" + ToUtf8(sys.c_str()) + "' has no EPSG code", KV9_ERR_NOT_FOUND};
}

class ProjTransformer {
public:
    ProjTransformer(const Folders *folders, const std::string &from, const std::string &to, bool allowBallpark)
        : source_(from), target_(to) {
        // Both definitions are resolved before mutex_ is taken. Each lookup takes and releases the
        // library lock, so the two locks are not held together.
        const std::string a = ProjDefinition(folders, from), b = ProjDefinition(folders, to);
        std::lock_guard<std::mutex> lock(mutex_);
        ctx_ = proj_context_create();
        // Keeps PROJ from printing messages; a failure is reported through the exception text
        // instead.
        proj_log_level(ctx_, PJ_LOG_NONE);
        PJ *raw = proj_create_crs_to_crs(ctx_, a.c_str(), b.c_str(), nullptr);
        if (!raw) {
            const std::string why = LastProjError(ctx_);
            // The destructor does not run when a constructor throws, so the context is released
            // here, after the reason has been copied out of it.
            Release();
            throw LibraryError{"PROJ has no transformation from " + ToUtf8(from.c_str()) + " to " +
                                   ToUtf8(to.c_str()) + ": " + why,
                               KV9_ERR_ENGINE};
        }
        const char *name = proj_get_name(raw);
        // Evaluated while `raw` still exists, since the name belongs to it. Searching for
        // "allpark" finds the word with a capital or a small b.
        const bool ballpark = proj_coordoperation_has_ballpark_transformation(ctx_, raw) ||
                              (name && std::strstr(name, "allpark"));
        // Gives coordinates in easting or longitude first order, whatever the axis order of the
        // definitions. For EPSG:4326, x is therefore longitude and y latitude.
        op_ = proj_normalize_for_visualization(ctx_, raw);
        proj_destroy(raw);
        if (!op_ || (ballpark && !allowBallpark)) {
            Release();
            throw LibraryError{"PROJ offers only a ballpark operation from " + ToUtf8(from.c_str()) + " to " +
                                   ToUtf8(to.c_str()) +
                                   " (values passed on unchanged; a grid it needs may be missing): pass "
                                   "allow_ballpark=True to accept it",
                               KV9_ERR_ENGINE};
        }
        description_ = proj_get_name(op_) ? proj_get_name(op_) : "";
    }
    ~ProjTransformer() { Release(); }
    ProjTransformer(const ProjTransformer &) = delete;
    ProjTransformer &operator=(const ProjTransformer &) = delete;

    // Waits for a running transform, which holds the same mutex, so the PROJ objects are not
    // destroyed under its threads.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        Release();
    }
    bool closed() const { return op_ == nullptr; }

    // The points in slices, one thread each on a copy of the operation with a
    // context of its own (PROJ objects serve one thread at a time); each
    // point is computed alone, so the slicing changes no bit of a result.
    py::object transform(py::object x, py::object y, py::object h, bool inverse) {
        if (!op_) throw LibraryError{"the transformer is closed", KV9_ERR_ARGUMENT};
        const bool withHeight = !h.is_none();
        Points p = withHeight ? Broadcast({x, y, h}) : Broadcast({x, y});
        Array ox = Output(p), oy = Output(p), oh = Output(p);
        double *out[3] = {ox.mutable_data(), oy.mutable_data(), oh.mutable_data()};
        const int dims = withHeight ? 3 : 2;
        const size_t n = p.size;
        long failed = 0;
        {
            // Same order as in ForEachPoint: the GIL is dropped before the mutex is taken, and the
            // mutex is released before the GIL is asked for again.
            py::gil_scoped_release unlocked;
            std::lock_guard<std::mutex> lock(mutex_);
            // PROJ transforms in place, so the inputs are copied into the outputs first and the
            // caller's arrays stay as they were.
            for (int i = 0; i < dims; ++i) std::memcpy(out[i], p.at(i), n * sizeof(double));
            // Below 50000 points the quotient is 0 and clamps to one slice on this thread. 120000
            // points give 120000 / 50000 = 2 slices, if the machine has two threads.
            const size_t slices = std::clamp<size_t>(n / kPointsPerThread, 1, Threads());
            std::vector<long> sliceFailed(slices, 0);
            auto run = [&](size_t slice, PJ *op) {
                // Bounds come from the running product, so slices meet without gap or overlap even
                // when n does not divide: 100001 points in 2 slices give 50000 from 0 and 50001
                // from 50000.
                const size_t first = n * slice / slices, count = n * (slice + 1) / slices - first;
                // Strides are in bytes. Without heights, z is a null pointer with stride and count
                // 0; the time coordinate is not used in either case.
                proj_trans_generic(op, inverse ? PJ_INV : PJ_FWD, out[0] + first, sizeof(double), count,
                                   out[1] + first, sizeof(double), count, withHeight ? out[2] + first : nullptr,
                                   withHeight ? sizeof(double) : 0, withHeight ? count : 0, nullptr, 0, 0);
                for (size_t k = first; k < first + count; ++k) {
                    bool ok = true;
                    // PROJ marks a failed point with HUGE_VAL in its coordinates. One bad
                    // coordinate is enough to turn the whole point into NaN.
                    for (int i = 0; i < dims; ++i) ok = ok && out[i][k] != HUGE_VAL && std::isfinite(out[i][k]);
                    if (ok) continue;
                    for (int i = 0; i < dims; ++i) out[i][k] = kNaN;
                    // Each thread counts in its own element, so no lock is needed; the sums are
                    // taken after the joins.
                    ++sliceFailed[slice];
                }
            };
            std::vector<std::thread> threads;
            // Copies are made on this thread, and op_ itself starts work only after the loop, so
            // it is not cloned while in use. Slice 1 uses copy 0, as slice 0 runs on op_.
            for (size_t slice = 1; slice < slices; ++slice) threads.emplace_back(run, slice, Copy(slice - 1));
            run(0, op_);
            for (std::thread &t : threads) t.join();
            for (long f : sliceFailed) failed += f;
            // Running totals over the calls in both directions, updated while the mutex is held.
            transformed_ += static_cast<long>(n) - failed;
            failed_ += failed;
        }
        if (withHeight) return Result(p, {"x", "y", "h"}, {ox, oy, oh}, failed);
        return Result(p, {"x", "y"}, {ox, oy}, failed);
    }

    std::pair<long, long> statistics() const { return {transformed_, failed_}; }
    const std::string &description() const { return description_; }
    const std::string &source() const { return source_; }
    const std::string &target() const { return target_; }

private:
    // Fewer points than this a thread are not worth one.
    static constexpr size_t kPointsPerThread = 50000;
    // The system may report 0 when the number is unknown. At least 1 keeps the upper limit of the
    // clamp from falling below its lower one.
    static size_t Threads() { return std::max(1u, std::thread::hardware_concurrency()); }

    // The operation for the slice thread `index`, made at first need.
    PJ *Copy(size_t index) {
        // Copies stay for later calls, so a larger batch adds just the ones it lacks. The caller
        // holds mutex_, which also protects this vector.
        while (copies_.size() <= index) {
            PJ_CONTEXT *ctx = proj_context_create();
            proj_log_level(ctx, PJ_LOG_NONE);
            copies_.push_back({ctx, proj_clone(ctx, op_)});
        }
        return copies_[index].second;
    }

    // Each operation goes before the context it was made in. Clearing the pointers and the list
    // makes a second call harmless, as when the destructor follows close().
    void Release() {
        for (auto &[ctx, op] : copies_) {
            if (op) proj_destroy(op);
            proj_context_destroy(ctx);
        }
        copies_.clear();
        if (op_) proj_destroy(op_);
        if (ctx_) proj_context_destroy(ctx_);
        op_ = nullptr;
        ctx_ = nullptr;
    }
    std::mutex mutex_; // a PROJ object serves one thread at a time
    PJ_CONTEXT *ctx_ = nullptr;
    PJ *op_ = nullptr;
    std::vector<std::pair<PJ_CONTEXT *, PJ *>> copies_;
    std::string source_, target_, description_;
    long transformed_ = 0, failed_ = 0;
};

// ---------------------------------------------------------------------------
// The catalogue
// ---------------------------------------------------------------------------

using Listing = std::vector<std::pair<std::string, std::string>>;

// Holds paths and no library record. Objects opened from it carry their own copy of the folders
// and do not depend on its lifetime.
struct CatalogueCore {
    Folders folders;

    CatalogueCore(const std::string &sys, const std::string &data) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Paths go to the file system as they are, not through the code page.
        auto absolute = [&](const std::string &p) {
            // Absolute paths keep a later change of working directory from moving the catalogue.
            // The normal form also folds "/a/b/../c" to "/a/c" as text; if the path cannot be
            // resolved, it is kept as given.
            auto a = fs::absolute(p, ec);
            return ec ? p : a.lexically_normal().string();
        };
        folders = Folders{absolute(sys), absolute(data)};
        // Only the system folder has to exist. The data folder may be absent, as saving an
        // estimate creates it.
        if (!fs::is_directory(sys, ec))
            throw LibraryError{"the catalogue folder " + sys + " is not a folder", KV9_ERR_NO_FOLDERS};
    }

    Listing systems(bool vertical) const {
        Session s(folders);
        Listing out;
        char id[64], name[128];
        // The vertical and horizontal readers have the same signatures, so one loop serves both
        // lists.
        auto first = vertical ? boCoSysVerFirst : boCoSysFirst;
        auto next = vertical ? boCoSysVerNext : boCoSysNext;
        // The position in the list is kept inside the library, as next() takes no handle. The
        // session therefore spans the whole walk, or another caller could restart it midway.
        for (int ok = first(id, sizeof id, name, sizeof name); ok; ok = next(id, sizeof id, name, sizeof name))
            out.emplace_back(ToUtf8(id), ToUtf8(name));
        return out;
    }

    Listing transformations(bool height) const {
        Session s(folders);
        const int n = Kv9TransCount(height);
        // A negative count means the file could not be read, which differs from an empty list with
        // a count of 0.
        if (n < 0) throw Raise(Capture(), "trans.ini cannot be read", KV9_ERR_FILE);
        Listing out;
        TransRecord t(pTransCreate());
        for (int i = 0; i < n; ++i) {
            // Copied into a string, so the Id does not depend on library memory through the calls
            // that follow.
            const std::string id = Kv9TransIdAt(height, i);
            vTransSetId(t.get(), id.c_str());
            const bool read = height ? boTransReadHeight(t.get()) : boTransRead(t.get());
            // An entry that cannot be read is still listed, with an empty description, so one bad
            // entry does not hide the others.
            out.emplace_back(ToUtf8(id.c_str()), read ? ToUtf8(t->Description) : std::string());
        }
        return out;
    }

    // The Id of the system with that EPSG or national code, or None.
    py::object find(const std::string &epsg, const std::string &national, bool vertical) const {
        Session s(folders);
        char id[64] = "";
        int found;
        // A non-empty EPSG code decides the search and the national code is then ignored. Finding
        // nothing returns None and raises no error.
        if (!epsg.empty())
            found = vertical ? boCoSysVerFindIdByEPSGId(epsg.c_str(), id, sizeof id)
                             : boCoSysFindIdByEPSGId(epsg.c_str(), id, sizeof id);
        else
            found = vertical ? boCoSysVerFindIdByNationalId(national.c_str(), id, sizeof id)
                             : boCoSysFindIdByNationalId(national.c_str(), id, sizeof id);
        if (!found) return py::none();
        return py::str(ToUtf8(id));
    }

    py::dict vertical_fields(const std::string &id) const {
        Session s(folders);
        VerRecord v = ReadVertical(id);
        return VerticalFields(v.get());
    }

    py::object geoid_height(const std::string &verId, const std::string &horId, py::object e, py::object n) const {
        VerRecord ver;
        {
            // The block ends the session before SystemCore takes the lock in its constructor; the
            // record is declared outside it to outlive the block.
            Session s(folders);
            ver = ReadVertical(verId);
        }
        SystemCore hor(folders, horId);
        ZEL_COSYS *cs = hor.get();
        Points p = Broadcast({e, n});
        Array out = Output(p);
        double *o = out.mutable_data();
        const double *x = p.at(0), *y = p.at(1);
        const long failed = ForEachPoint(folders, p.size, [&](size_t k) {
            double height = kNaN;
            // A point fails for bad input, a refused calculation or a height that is not finite;
            // the short circuit keeps bad input away from the library.
            const bool ok = Finite(x[k], y[k]) &&
                            boCoSysVerGeoideCalculateHeight(ver.get(), cs, "", x[k], y[k], &height) &&
                            std::isfinite(height);
            o[k] = ok ? height : kNaN;
            return ok;
        });
        {
            // Closing the vertical record is a library call as well, so it is done under a session
            // of its own after the loop has released the lock.
            Session s(folders);
            ver.reset();
        }
        return Result(p, {"geoid_height"}, {out}, failed);
    }
};

// The folder that holds PROJ's database, for a catalogue shipped to a
// machine: its ProjData link points there.
std::string ProjDataFolder() {
    PJ_CONTEXT *ctx = proj_context_create();
    const char *db = proj_context_get_database_path(ctx);
    // The path is copied before its context is destroyed. Without a known database the result is
    // an empty string.
    std::string folder = db ? std::filesystem::path(db).parent_path().string() : std::string();
    proj_context_destroy(ctx);
    return folder;
}

// The binding of a class that holds a record or object of the library.
template <class Holder> py::class_<Holder> Held(py::module_ &m, const char *name) {
    // Requires Holder to offer close() and closed(), and returns the class object so that each
    // binding can chain its own methods on.
    return py::class_<Holder>(m, name).def("close", &Holder::close).def_property_readonly("closed", &Holder::closed);
}

} // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "kv9cosys's library for Python (use the package kv9cosys)";
    // Exceptions other than LibraryError leave this function again, and pybind11 passes them on to
    // its other translators.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const LibraryError &e) {
            // Looked up when an error is first raised, not at load, so this module can be imported
            // before kv9cosys._results is ready.
            py::object &error = Cached("kv9cosys._results", "Error");
            py::object instance = error(e.text, e.code);
            PyErr_SetObject(error.ptr(), instance.ptr());
        }
    });
    {
        std::lock_guard<std::mutex> lock(gLibrary);
        KV9_UI_BACKEND backend{};
        // The struct starts zeroed and carries its own size; the message box is the one callback
        // filled in here.
        backend.size = sizeof backend;
        backend.messageBox = QuietMessageBox;
        Kv9SetUiBackend(&backend);
    }

    py::class_<CatalogueCore>(m, "CatalogueCore")
        .def(py::init<std::string, std::string>())
        .def_property_readonly("sys", [](const CatalogueCore &c) { return c.folders.sys; })
        .def_property_readonly("data", [](const CatalogueCore &c) { return c.folders.data; })
        .def("systems", &CatalogueCore::systems)
        .def("transformations", &CatalogueCore::transformations)
        .def("find", [](const CatalogueCore &c, const std::string &epsg, const std::string &national, bool vertical) {
            // Text arguments change code page in these lambdas, so the C++ classes behind them
            // receive catalogue text and do not convert it a second time.
            return c.find(ToCatalogue(epsg), ToCatalogue(national), vertical);
        })
        .def("vertical_fields", [](const CatalogueCore &c, const std::string &id) {
            return c.vertical_fields(ToCatalogue(id));
        })
        .def("geoid_height", [](const CatalogueCore &c, const std::string &ver, const std::string &hor, py::object e,
                                py::object n) { return c.geoid_height(ToCatalogue(ver), ToCatalogue(hor), e, n); })
        .def("system", [](const CatalogueCore &c, const std::string &id) {
            // Ownership passes to the Python object, whose end runs the destructor and so closes
            // the record.
            return std::make_unique<SystemCore>(c.folders, ToCatalogue(id));
        })
        .def("transformation", [](const CatalogueCore &c, const std::string &id, bool height, const std::string &hor) {
            return std::make_unique<TransformationCore>(c.folders, ToCatalogue(id), height, ToCatalogue(hor));
        })
        .def("estimate", [](const CatalogueCore &c, int type, const std::string &from, const std::string &to,
                            const std::string &report) {
            // The point files and the report are file system paths, so they are passed on
            // unconverted, unlike the Ids of the neighbouring bindings.
            return std::make_unique<EstimateCore>(c.folders, type, from, to, report);
        });

    Held<SystemCore>(m, "SystemCore")
        .def("fields", &SystemCore::fields)
        .def("to_geo", &SystemCore::to_geo)
        .def("from_geo", &SystemCore::from_geo)
        .def("convergence", &SystemCore::convergence)
        .def("sheet_name", &SystemCore::sheet_name)
        .def("sheet_limits", &SystemCore::sheet_limits);

    Held<TransformationCore>(m, "TransformationCore")
        .def("fields", &TransformationCore::fields)
        .def("transform", &TransformationCore::transform)
        .def("statistics", &TransformationCore::statistics)
        .def("documentation", &TransformationCore::documentation);

    Held<EstimateCore>(m, "EstimateCore")
        .def("fields", &EstimateCore::fields)
        .def("transform", &EstimateCore::transform)
        .def("save", [](EstimateCore &e, const std::string &id, const std::string &from, const std::string &to) {
            return e.save(ToCatalogue(id), ToCatalogue(from), ToCatalogue(to));
        });

    Held<ProjTransformer>(m, "ProjTransformer")
        .def("transform", &ProjTransformer::transform)
        .def("statistics", &ProjTransformer::statistics)
        .def_property_readonly("description", &ProjTransformer::description)
        .def_property_readonly("source", [](const ProjTransformer &t) { return ToUtf8(t.source().c_str()); })
        .def_property_readonly("target", [](const ProjTransformer &t) { return ToUtf8(t.target().c_str()); });

    m.def("transformer", [](const CatalogueCore *c, const std::string &from, const std::string &to, bool ballpark) {
        // None from Python arrives as a null catalogue. Systems must then be given as EPSG:n,
        // since a catalogue Id cannot be looked up.
        return std::make_unique<ProjTransformer>(c ? &c->folders : nullptr, ToCatalogue(from), ToCatalogue(to),
                                                 ballpark);
    });
    m.def("proj_data_folder", &ProjDataFolder);
    // Returned as bytes because pybind11 would decode a std::string as UTF-8: "é" is the single
    // byte E9 in Windows-1252, which is not valid UTF-8 alone.
    m.def("to_catalogue_text", [](const std::string &utf8) { return py::bytes(ToCatalogue(utf8)); });
}
