// libFuzzer target: arbitrary bytes as a Gtrans TF (or TFI) file, loaded by
// the transformation helper and asked for points. Property: every load starts
// afresh. The same file loaded after another one gives the same answers as
// when it was loaded first (nothing of the earlier file carries over), and
// after a refused load no point is transformed.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "transform/gtrans_abi.h"

namespace {

constexpr const char kOther[] =
    "kv9cosys-gtrans-tf 1\naffine 1 2 3 4 5 6\nheight 7\narea -1e9 -1e9 1e9 1e9\n";
constexpr double kPoints[][3] = {{0, 0, 0}, {6600000, 600000, 100}, {200000, -1000, 5}};

struct Answer {
    bool loaded = false;
    bool ok[3] = {};
    double out[3][3] = {};
    bool operator==(const Answer &o) const {
        return loaded == o.loaded && std::memcmp(ok, o.ok, sizeof ok) == 0 && std::memcmp(out, o.out, sizeof out) == 0;
    }
};

Answer Ask(GTransTF::GTransTFHelper &h, const std::string &path) {
    Answer a;
    a.loaded = h.SetNewTFFile(path);
    for (int i = 0; i < 3; ++i) {
        double n = 0, e = 0, z = 0;
        a.ok[i] = h.ExecuteTransformation(kPoints[i][0], kPoints[i][1], kPoints[i][2], n, e, z);
        if (a.ok[i]) a.out[i][0] = n, a.out[i][1] = e, a.out[i][2] = z;
    }
    std::string error, detail;
    h.getLatestError(error, detail);
    return a;
}

std::string Describe(const Answer &a) {
    std::string s = a.loaded ? "loaded" : "refused";
    for (int i = 0; i < 3; ++i)
        s += a.ok[i] ? " (" + std::to_string(a.out[i][0]) + " " + std::to_string(a.out[i][1]) + " " +
                           std::to_string(a.out[i][2]) + ")"
                     : " -";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    std::string path = fuzz::WriteInput("input.tf", data, size);
    std::string other = fuzz::WriteInput("other.tf", reinterpret_cast<const uint8_t *>(kOther), sizeof kOther - 1);
    GTransTF::GTransTFHelper h;
    Answer first = Ask(h, path);
    if (!first.loaded && (first.ok[0] || first.ok[1] || first.ok[2]))
        fuzz::PropertyBroken("a refused TF file transforms points", Describe(first), "");
    if (!h.SetNewTFFile(other)) fuzz::PropertyBroken("the reference TF file is refused", kOther, "");
    Answer again = Ask(h, path);
    if (!(first == again)) fuzz::PropertyBroken("a TF file answers differently after another one", Describe(first),
                                                Describe(again));
    return 0;
}
