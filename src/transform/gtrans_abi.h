// The Gtrans TF transformation helper as the library sees it: the class
// GTransTF::GTransTFHelper of the library "GTransTF" (which works with
// "CoreGTrans"), created and destroyed through two C factory symbols. Every
// member the library calls is virtual, so the library reaches them through
// the object alone and needs no link-time symbol of the helper library.
#pragma once

#include <string>

namespace GTransTF {

class GTransTFHelper {
public:
    GTransTFHelper();
    virtual ~GTransTFHelper();
    GTransTFHelper(const GTransTFHelper &) = delete;
    GTransTFHelper &operator=(const GTransTFHelper &) = delete;
    // Loads a TF file (or its inverse, a TFI file); true when it was loaded.
    virtual bool SetNewTFFile(std::string path);
    // One point, northing before easting; true when it was transformed.
    virtual bool ExecuteTransformation(double northing, double easting, double height, double &northingOut,
                                       double &eastingOut, double &heightOut);
    // The last error: a short text and a detail.
    virtual void getLatestError(std::string &error, std::string &detail);

private:
    struct Impl;
    Impl *impl_;
};

} // namespace GTransTF

extern "C" {
// Factory symbols of the helper library.
typedef GTransTF::GTransTFHelper *(*GTransTFCreateFn)(void);
typedef void (*GTransTFDestroyFn)(GTransTF::GTransTFHelper *);
}
inline constexpr const char *kGTransTFCreateSymbol = "GTransTFCreateHelper";
inline constexpr const char *kGTransTFDestroySymbol = "GTransTFDestroyHelper";
