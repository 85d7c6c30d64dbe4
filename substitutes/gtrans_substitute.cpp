// Substitute for the Gtrans TF transformation helper (library "GTransTF",
// working with the marker library "CoreGTrans").
//
// A TF file (and its inverse, the TFI file) is a text file of our own:
//
//   kv9cosys-gtrans-tf 1
//   # comment lines and blank lines are ignored
//   affine N0 E0 NN NE EN EE     N' = N0 + NN*N + NE*E,  E' = E0 + EN*N + EE*E
//   height DH                    H' = H + DH             (optional, default 0)
//   area NMIN EMIN NMAX EMAX     points outside are refused (optional)
//
// The first line is required; "affine" is required once. Numbers use a
// decimal point. A TFI file has the same form and holds the inverse.
#include <cmath>
#include <fstream>
#include <sstream>

#include "transform/gtrans_abi.h"

#define GTRANS_EXPORT __attribute__((visibility("default")))

extern "C" GTRANS_EXPORT int CoreGTransVersion(void); // from CoreGTrans
extern "C" GTRANS_EXPORT GTransTF::GTransTFHelper *GTransTFCreateHelper(void);
extern "C" GTRANS_EXPORT void GTransTFDestroyHelper(GTransTF::GTransTFHelper *helper);

namespace GTransTF {

struct GTransTFHelper::Impl {
    bool loaded = false;
    double n0 = 0, e0 = 0, nn = 1, ne = 0, en = 0, ee = 1, dh = 0;
    bool hasArea = false;
    double nMin = 0, eMin = 0, nMax = 0, eMax = 0;
    std::string error, detail;
};

namespace {

// Reads numbers with a decimal point whatever the process locale.
bool Numbers(std::istringstream &in, double *out, int count) {
    in.imbue(std::locale::classic());
    for (int i = 0; i < count; ++i)
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    std::string rest;
    return !(in >> rest);
}

} // namespace

GTRANS_EXPORT GTransTFHelper::GTransTFHelper() : impl_(new Impl) {}
GTRANS_EXPORT GTransTFHelper::~GTransTFHelper() { delete impl_; }

GTRANS_EXPORT bool GTransTFHelper::SetNewTFFile(std::string path) {
    Impl next;
    std::ifstream in(path);
    auto fail = [&](const std::string &detail) {
        impl_->loaded = false;
        impl_->error = "could not load TF file";
        impl_->detail = path + ": " + detail;
        return false;
    };
    if (!in) return fail("cannot be opened");
    std::string line;
    if (!std::getline(in, line) || line.rfind("kv9cosys-gtrans-tf 1", 0) != 0) return fail("not a TF file");
    bool affine = false;
    for (int number = 2; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        double v[6];
        if (key == "affine" && Numbers(words, v, 6)) {
            next.n0 = v[0], next.e0 = v[1], next.nn = v[2], next.ne = v[3], next.en = v[4], next.ee = v[5];
            affine = true;
        } else if (key == "height" && Numbers(words, v, 1)) {
            next.dh = v[0];
        } else if (key == "area" && Numbers(words, v, 4)) {
            next.hasArea = true;
            next.nMin = v[0], next.eMin = v[1], next.nMax = v[2], next.eMax = v[3];
        } else {
            return fail("line " + std::to_string(number) + " is not understood");
        }
    }
    if (!affine) return fail("no affine line");
    next.loaded = true;
    *impl_ = next;
    return true;
}

GTRANS_EXPORT bool GTransTFHelper::ExecuteTransformation(double northing, double easting, double height,
                                                         double &northingOut, double &eastingOut,
                                                         double &heightOut) {
    const Impl &t = *impl_;
    if (!t.loaded) {
        impl_->error = "no TF file loaded";
        return false;
    }
    if (t.hasArea && !(northing >= t.nMin && northing <= t.nMax && easting >= t.eMin && easting <= t.eMax)) {
        impl_->error = "point outside the area of the TF file";
        return false;
    }
    northingOut = t.n0 + t.nn * northing + t.ne * easting;
    eastingOut = t.e0 + t.en * northing + t.ee * easting;
    heightOut = height + t.dh;
    return true;
}

GTRANS_EXPORT void GTransTFHelper::getLatestError(std::string &error, std::string &detail) {
    error = impl_->error;
    detail = impl_->detail;
}

} // namespace GTransTF

extern "C" GTRANS_EXPORT GTransTF::GTransTFHelper *GTransTFCreateHelper(void) {
    if (CoreGTransVersion() != 1) return nullptr;
    try {
        return new GTransTF::GTransTFHelper();
    } catch (...) {
        return nullptr;
    }
}

extern "C" GTRANS_EXPORT void GTransTFDestroyHelper(GTransTF::GTransTFHelper *helper) { delete helper; }
